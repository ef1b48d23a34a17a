# Installing: the program, its launcher, icons, AppStream data, the user
# manual and the manual page, under the usual folders of a prefix. And the
# Debian package of the same files under /usr, made with `cpack -G DEB`.
include(GNUInstallDirs)

set(TICKWELL_APP_ID org.example.tickwell)
# The package is always installed under /usr, whatever prefix this build
# folder was configured with.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

# Where the installed program finds its manual, relative to its own folder.
file(RELATIVE_PATH TICKWELL_MANUAL_FROM_BINDIR
  ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/tickwell)
target_compile_definitions(tickwell_platform PRIVATE
  TICKWELL_MANUAL_FROM_BINDIR="${TICKWELL_MANUAL_FROM_BINDIR}")
# The bin folders an installation puts the program into: it keeps no data
# there. Only the unit that picks the data folder depends on them.
set_property(SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/common/Common.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  TICKWELL_INSTALL_BINDIR="${CMAKE_INSTALL_FULL_BINDIR}"
  TICKWELL_PACKAGE_BINDIR="${CPACK_PACKAGING_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}")

install(TARGETS tickwell RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${MANUAL_CHM} DESTINATION ${CMAKE_INSTALL_DATADIR}/tickwell)
install(FILES resources/tickwell.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES resources/${TICKWELL_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES resources/tickwell.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES resources/completions/tickwell.bash
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME tickwell)
install(FILES resources/completions/_tickwell
  DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
foreach(size 16 22 32 48 128)
  install(FILES resources/icons/tickwell-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    RENAME tickwell.png)
endforeach()
install(FILES resources/icons/tickwell.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tickwell)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Tickwell)
set(CPACK_PACKAGE_CONTACT "Tickwell <support@tickwell.example.org>")
set(CPACK_PACKAGE_HOMEPAGE_URL https://tickwell.example.org/)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "to-do list in a note on the desktop")
# CPack puts the summary first and indents these lines itself.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Tickwell shows your to-do list in one borderless, semi-transparent note
window on the desktop and keeps an icon in the system tray. Items have a
title, a category, a priority, a progress bar and a deadline; the list can
be filtered by deadline, sorted by any field and saved to exchange files.

The three data files are plain text and are saved within seconds of a
change. Tickwell runs on X11, and through XWayland in a Wayland session.")
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
