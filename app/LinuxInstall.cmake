# Installed under a prefix: the program in bin/, what it ships in share/tomeshel/ (by which
# it knows it is installed and keeps its files in the user's data folder), the menu entry
# and the icon in the hicolor sizes.
install(TARGETS tomeshel RUNTIME DESTINATION bin)
install(FILES ${CMAKE_SOURCE_DIR}/res/image/newicon.png ${CMAKE_SOURCE_DIR}/res/image/splash.png
        DESTINATION share/tomeshel/image)
install(FILES ${CMAKE_SOURCE_DIR}/res/tomeshel.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/res/icons/tomeshel.svg
        DESTINATION share/icons/hicolor/scalable/apps)

find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(icon_svg ${CMAKE_SOURCE_DIR}/res/icons/tomeshel.svg)
set(icon_pngs)
foreach(size 16 24 32 48 64 128 256)
  set(png ${CMAKE_BINARY_DIR}/icons/hicolor/${size}x${size}/apps/tomeshel.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/hicolor/${size}x${size}/apps
    COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${icon_svg}
    DEPENDS ${icon_svg} VERBATIM)
  list(APPEND icon_pngs ${png})
  install(FILES ${png} DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(tomeshel_icons ALL DEPENDS ${icon_pngs})
