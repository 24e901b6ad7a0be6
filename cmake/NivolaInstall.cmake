# What `cmake --install` puts in the prefix: the program, its desktop entry and its icon in the
# hicolor theme, as the SVG and as PNGs rendered from it at build time.
set(NIVOLA_ICON ${PROJECT_SOURCE_DIR}/resources/icons/nivola.svg)
set(NIVOLA_ICON_SIZES 16 22 24 32 48 64 128 256)

add_executable(nivola_render_icon ${PROJECT_SOURCE_DIR}/cmake/render_icon.cpp)
target_link_libraries(nivola_render_icon PRIVATE Qt6::Gui Qt6::Svg nivola_warnings)

set(icon_folder ${CMAKE_BINARY_DIR}/icons)
set(icon_pngs "")
foreach(size ${NIVOLA_ICON_SIZES})
  list(APPEND icon_pngs ${icon_folder}/${size}x${size}/apps/nivola.png)
endforeach()
add_custom_command(
  OUTPUT ${icon_pngs}
  COMMAND nivola_render_icon ${NIVOLA_ICON} ${icon_folder} ${NIVOLA_ICON_SIZES}
  DEPENDS nivola_render_icon ${NIVOLA_ICON}
  COMMENT "Rendering the program's icon"
  VERBATIM)
add_custom_target(nivola_icons DEPENDS ${icon_pngs})
# Building the program makes everything the install needs.
add_dependencies(nivola nivola_icons)

configure_file(${PROJECT_SOURCE_DIR}/resources/nivola.desktop.in ${CMAKE_BINARY_DIR}/nivola.desktop @ONLY)

install(TARGETS nivola RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_BINARY_DIR}/nivola.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${NIVOLA_ICON} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(DIRECTORY ${icon_folder}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
# The program's own wallpapers with the catalogue listing them (src/wallpapers).
add_dependencies(nivola nivola_shipped_wallpapers)
install(DIRECTORY ${NIVOLA_SHIPPED_WALLPAPERS}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/nivola/wallpapers)
# The release's own version, which the self-updater checks an unpacked release against.
file(WRITE ${CMAKE_BINARY_DIR}/version "${PROJECT_VERSION}\n")
install(FILES ${CMAKE_BINARY_DIR}/version DESTINATION ${CMAKE_INSTALL_DATADIR}/nivola)
