# `cpack -G DEB` in the build folder packages what `cmake --install` installs, for /usr,
# with what Debian asks of a package: its copyright and changelog in /usr/share/doc/pelmor.
set(debian_dir ${CMAKE_SOURCE_DIR}/resources/debian)

# The package's version is the newest entry of its changelog, which must be this version
# of the program followed by the package's own revision.
file(STRINGS ${debian_dir}/changelog newest_entry LIMIT_COUNT 1)
if(NOT newest_entry MATCHES "^pelmor \\(${PROJECT_VERSION}-([0-9]+)\\) ")
    message(FATAL_ERROR "resources/debian/changelog starts with \"${newest_entry}\"; its "
        "newest entry must be pelmor (${PROJECT_VERSION}-<revision>)")
endif()
set(CPACK_DEBIAN_PACKAGE_RELEASE ${CMAKE_MATCH_1})

# Only the package carries them: copyright and changelog in /usr/share/doc/pelmor, and
# lintian's overrides.
find_program(GZIP gzip REQUIRED)
set(package_files ${CMAKE_BINARY_DIR}/debian)
configure_file(${debian_dir}/copyright ${package_files}/doc/copyright COPYONLY)
configure_file(${debian_dir}/lintian-overrides ${package_files}/overrides/pelmor COPYONLY)
# -n keeps the name and time out of the file, so the same changelog gives the same bytes.
add_custom_command(OUTPUT ${package_files}/doc/changelog.Debian.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${debian_dir}/changelog ${package_files}/doc/changelog.Debian
    COMMAND ${GZIP} -9nf ${package_files}/doc/changelog.Debian
    DEPENDS ${debian_dir}/changelog
    VERBATIM)
add_custom_target(pelmor_debian_files ALL DEPENDS ${package_files}/doc/changelog.Debian.gz)
set(CPACK_INSTALLED_DIRECTORIES
    ${package_files}/doc usr/share/doc/pelmor
    ${package_files}/overrides usr/share/lintian/overrides)

set(CPACK_PACKAGE_NAME pelmor)
set(CPACK_PACKAGE_VENDOR Pelmor)
set(CPACK_PACKAGE_CONTACT "Pelmor <pelmor@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small media player for RealMedia and MP3 files")
# The lines of the long description, as Debian shows them (at most 80 characters).
string(JOIN "\n" CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Pelmor plays RealMedia clips, MP3 files and playlists and http, https, rtsp"
    "and mms streams in a window with a Japanese interface. It lists the folder"
    "of the clip you open and plays its files one after another, with repeat one"
    "and repeat all, fast forward and rewind, zoom factors and full screen.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://pelmor.example.org/)
# The dependencies are the libraries the program links, from dpkg-shlibdeps, and the package
# of the plug-ins Qt loads at run time that none of them brings: the X11 platform plug-in
# comes with libqt6gui6; the SVG icon and picture plug-ins (the chooser's pictures at a
# fractional device pixel ratio, the desktop theme's SVG icons) with libqt6svg6, which the
# program no longer links, since its own pictures are rendered when it is built.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6 (>= ${Qt6Svg_VERSION})")
# The help viewer, the desktop's opener, Japanese fonts and ALSA's way to the sound server.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xchm, xdg-utils, fonts-noto-cjk, libasound2-plugins")
include(CPack)
