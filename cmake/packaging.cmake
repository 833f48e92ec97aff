# SPDX-License-Identifier: MIT
# The Debian package: `cpack -G DEB` in the build directory. It holds what the install rules
# install under /usr; its library dependencies come from dpkg-shlibdeps. lintian finds nothing to
# object to in it (scripts/test-host.sh checks that on every test run).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME teilwerk)
set(CPACK_PACKAGE_VENDOR Teilwerk)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "rip fence setting for symmetric bevel cuts on a table saw")
# One line of the package's description is at most 80 characters wide.
set(CPACK_PACKAGE_DESCRIPTION [[
Teilwerk tells where to set the rip fence of a table saw with a tilted blade
so that one bevel cut splits a workpiece into two symmetric halves. Type the
blade thickness, the tilt angle, the workpiece height and width and the tilt
direction; the window shows the kerf width and the fence distance as you type.

The window is German; numbers use the decimal symbol of the regional settings.]])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Teilwerk developers <dev@teilwerk.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# Qt's own texts (context menus, standard buttons) in German, as the window is.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n")
# Without them the program still runs: the window then uses the system's sans-serif font, and
# GNOME's region setting is not followed.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wine, gsettings-desktop-schemas")

# /usr/share/doc/teilwerk: the copyright file in Debian's machine-readable format, with the
# licence text of LICENSE, and the changelog, whose newest entry carries the project's version
# and release date. A new release adds its entry above the others with these two placeholders
# and writes the version and date of the previous one out.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
string(FIND "${license}" "Permission is hereby granted" start)
string(SUBSTRING "${license}" ${start} -1 license)
string(STRIP "${license}" license)
# The licence's paragraphs as continuation lines: each line indented, an empty one as " .".
string(REPLACE "\n\n" "\n.\n" license "${license}")
string(REPLACE "\n" "\n " TEILWERK_LICENSE_TEXT " ${license}")
execute_process(COMMAND date -u -R -d "${TEILWERK_RELEASE_DATE} 12:00"
                OUTPUT_VARIABLE TEILWERK_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
set(doc ${CMAKE_CURRENT_BINARY_DIR}/doc)
configure_file(${PROJECT_SOURCE_DIR}/app/linux/copyright.in ${doc}/copyright @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/app/linux/changelog.in ${doc}/changelog @ONLY)
# Compressed as Debian wants it: at the highest level, without name and time stamp.
execute_process(COMMAND gzip -9nkf ${doc}/changelog COMMAND_ERROR_IS_FATAL ANY)
install(FILES ${doc}/copyright ${doc}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

include(CPack)
