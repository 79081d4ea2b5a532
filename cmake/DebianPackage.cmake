# `cpack -G DEB` in the build folder packages what `cmake --install` installs, for /usr.
set(CPACK_PACKAGE_NAME pelmor)
set(CPACK_PACKAGE_VENDOR Pelmor)
set(CPACK_PACKAGE_CONTACT "Pelmor <pelmor@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small media player for RealMedia and MP3 files")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "small media player for RealMedia and MP3 files\n"
    "Pelmor plays RealMedia clips, MP3 files and playlists and http streams with a Japanese "
    "interface, and plays the folder of the clip you open one file after another.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://pelmor.example.org/)
# The libraries the program links come from dpkg-shlibdeps; Qt's X11 platform plugin and
# its SVG picture plugin are loaded at run time, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# The help viewer, the desktop's opener, Japanese fonts and ALSA's way to the sound server.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xchm, xdg-utils, fonts-noto-cjk, libasound2-plugins")
include(CPack)
