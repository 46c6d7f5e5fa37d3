# The .deb: `cpack -G DEB` in the build folder. Library dependencies come from dpkg-shlibdeps,
# so they always match what the program really links; the fonts are added by hand because
# nothing links them, yet without them the interface shows boxes instead of Chinese.
set(CPACK_PACKAGE_NAME tavlo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Tavlo)
set(CPACK_PACKAGE_CONTACT "Tavlo <tavlo@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Classroom roll-caller for teachers")
set(CPACK_PACKAGE_DESCRIPTION
    "Tavlo calls students at random from class rosters, fairly and without repeats, with
classroom tools, a history with CSV export, a stage window for the projector and an
always-on-top mini capsule. The interface is in Simplified Chinese.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${TAVLO_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(TAVLO_DEB_DEPENDS fonts-noto-cjk)
get_target_property(TAVLO_LINKED tavlo_shell LINK_LIBRARIES)  # what tavlo links comes through its objects
string(TOLOWER "${TAVLO_LINKED}" TAVLO_LINKED)
if(TAVLO_LINKED MATCHES "tavlo_speech")  # espeak-ng, through the speech library
  list(APPEND TAVLO_DEB_DEPENDS espeak-ng-data)  # the voices are data, not a linked library
endif()
list(JOIN TAVLO_DEB_DEPENDS ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
# The rock-paper-scissors keys are emoji; without a colour emoji font they show as boxes.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-noto-color-emoji)

set(CPACK_GENERATOR DEB)
include(CPack)
