# Installs Tavlo like a desktop application: the program, its desktop entry and AppStream
# metainfo, and the hicolor icons rendered from the one SVG source at build time.
include(GNUInstallDirs)

# The application id, version and release date come from CMakeLists.txt, like the program's own,
# so the desktop entry, the metainfo, the icon names and the window class can never disagree.
if(NOT TAVLO_APP_ID MATCHES "^[a-z][a-z0-9]*(\\.[A-Za-z0-9_-]+)+$")
  message(FATAL_ERROR "TAVLO_APP_ID \"${TAVLO_APP_ID}\" is not a reverse-domain id")
endif()
# io.github.<owner>.<App> is the reverse of the owner's pages site.
string(REGEX REPLACE "^io\\.github\\.([^.]+)\\..*$" "https://\\1.github.io/" TAVLO_HOMEPAGE "${TAVLO_APP_ID}")
set(TAVLO_EXECUTABLE tavlo)

set(DESKTOP_OUT ${CMAKE_BINARY_DIR}/desktop)
configure_file(${CMAKE_SOURCE_DIR}/icons/tavlo.desktop.in ${DESKTOP_OUT}/${TAVLO_APP_ID}.desktop @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/icons/tavlo.metainfo.xml.in ${DESKTOP_OUT}/${TAVLO_APP_ID}.metainfo.xml @ONLY)

# --- hicolor icons ---------------------------------------------------------------------------
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(ICON_SOURCE ${CMAKE_SOURCE_DIR}/web/icon.svg)
set(TAVLO_ICON_SIZES 16 24 32 48 64 128 256 512)
set(ICON_PNGS)
foreach(size IN LISTS TAVLO_ICON_SIZES)
  set(png ${DESKTOP_OUT}/icons/${size}x${size}/${TAVLO_APP_ID}.png)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${DESKTOP_OUT}/icons/${size}x${size}
    COMMAND ${RSVG_CONVERT} --width ${size} --height ${size} --keep-aspect-ratio
            --output ${png} ${ICON_SOURCE}
    DEPENDS ${ICON_SOURCE}
    COMMENT "Rendering the ${size}x${size} icon"
    VERBATIM)
  list(APPEND ICON_PNGS ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(desktop_icons ALL DEPENDS ${ICON_PNGS})

install(FILES ${ICON_SOURCE} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${TAVLO_APP_ID}.svg)

# --- program, desktop entry, metainfo ---------------------------------------------------------------
install(TARGETS tavlo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${DESKTOP_OUT}/${TAVLO_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${DESKTOP_OUT}/${TAVLO_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The shared MIME type of roster files; the .deb's shared-mime-info trigger updates the database.
install(FILES ${CMAKE_SOURCE_DIR}/icons/tavlo-roster.mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME ${TAVLO_APP_ID}.xml)
