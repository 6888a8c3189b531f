# The Windows program: a windowed executable (no console of its own) with its icon and the
# version information Explorer shows. The icon is made from the same drawing as the Linux ones.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(ICOTOOL icotool REQUIRED)
set(icon_svg ${CMAKE_SOURCE_DIR}/res/icons/tomeshel.svg)
set(icon_dir ${CMAKE_BINARY_DIR}/icons)
set(icon_ico ${icon_dir}/tomeshel.ico)
set(icon_pngs)
set(icon_commands)
foreach(size 16 24 32 48 64 128 256)
  list(APPEND icon_pngs ${icon_dir}/tomeshel-${size}.png)
  list(APPEND icon_commands
       COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${icon_dir}/tomeshel-${size}.png ${icon_svg})
endforeach()
# The largest size is kept as PNG inside the icon file, as Windows expects.
list(POP_BACK icon_pngs largest_png)
add_custom_command(OUTPUT ${icon_ico}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_dir}
  ${icon_commands}
  COMMAND ${ICOTOOL} -c -o ${icon_ico} ${icon_pngs} --raw=${largest_png}
  DEPENDS ${icon_svg} VERBATIM)

set(TOMESHEL_ICO ${icon_ico})
set(TOMESHEL_MANIFEST ${CMAKE_CURRENT_LIST_DIR}/tomeshel.exe.manifest)
configure_file(${CMAKE_CURRENT_LIST_DIR}/tomeshel.rc.in ${CMAKE_CURRENT_BINARY_DIR}/tomeshel.rc
               @ONLY)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/tomeshel.rc PROPERTIES
                            OBJECT_DEPENDS "${icon_ico};${TOMESHEL_MANIFEST}")
target_sources(tomeshel PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/tomeshel.rc)
set_target_properties(tomeshel PROPERTIES WIN32_EXECUTABLE ON)
