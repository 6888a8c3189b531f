include(GoogleTest)

# Test cases left out of the Windows run, each with its reason: tests/windows-excluded.txt,
# one GoogleTest pattern a line, the reason after "#".
file(STRINGS ${CMAKE_SOURCE_DIR}/tests/windows-excluded.txt excluded_lines)
set(TOMESHEL_WINDOWS_EXCLUDED "")
foreach(line ${excluded_lines})
  string(REGEX REPLACE "#.*" "" pattern "${line}")
  string(STRIP "${pattern}" pattern)
  if(pattern)
    list(APPEND TOMESHEL_WINDOWS_EXCLUDED ${pattern})
  endif()
endforeach()
list(JOIN TOMESHEL_WINDOWS_EXCLUDED ":" TOMESHEL_WINDOWS_FILTER)

# add_gtest_suite(target [ENVIRONMENT var=value...] [DISCOVERY_TIMEOUT seconds]): registers a
# GoogleTest executable. On Linux each case is a test of its own. For Windows, where every
# test program runs under Wine and each start costs a second, the executable is one test,
# less the cases named in the list above.
function(add_gtest_suite target)
  cmake_parse_arguments(arg "" "DISCOVERY_TIMEOUT" "ENVIRONMENT" ${ARGN})
  if(WIN32)
    set(filter "")
    if(TOMESHEL_WINDOWS_FILTER)
      set(filter "--gtest_filter=-${TOMESHEL_WINDOWS_FILTER}")
    endif()
    add_test(NAME ${target} COMMAND ${target} ${filter})
    set_tests_properties(${target} PROPERTIES TIMEOUT 1200)
  else()
    set(options)
    if(arg_ENVIRONMENT)
      list(APPEND options ENVIRONMENT ${arg_ENVIRONMENT})
    endif()
    if(arg_DISCOVERY_TIMEOUT)
      list(APPEND options DISCOVERY_TIMEOUT ${arg_DISCOVERY_TIMEOUT})
    endif()
    gtest_discover_tests(${target} PROPERTIES ${options})
  endif()
endfunction()

# Test files that only make sense on one system end in _posix_test.cpp or _windows_test.cpp;
# keep_sources_of_this_system(list) drops the other system's from list.
function(keep_sources_of_this_system list_var)
  if(WIN32)
    list(FILTER ${list_var} EXCLUDE REGEX "_posix_test\\.cpp$")
  else()
    list(FILTER ${list_var} EXCLUDE REGEX "_windows_test\\.cpp$")
  endif()
  set(${list_var} ${${list_var}} PARENT_SCOPE)
endfunction()
