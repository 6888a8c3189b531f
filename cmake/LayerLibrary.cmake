# add_layer_library(name sources...): a static library, or an empty interface library while a
# layer has no sources yet, so that the tree always configures.
function(add_layer_library name)
  if(ARGN)
    add_library(${name} STATIC ${ARGN})
    set(${name}_KIND PUBLIC PARENT_SCOPE)
  else()
    add_library(${name} INTERFACE)
    set(${name}_KIND INTERFACE PARENT_SCOPE)
  endif()
endfunction()
