# SPDX-License-Identifier: MIT
# The Debian package: `cpack -G DEB` in the build directory. It holds what the install rules
# install under /usr; its library dependencies come from dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME teilwerk)
set(CPACK_PACKAGE_VENDOR Teilwerk)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "rip fence setting for symmetric bevel cuts on a table saw")
set(CPACK_PACKAGE_DESCRIPTION
    "Teilwerk computes where to set the rip fence of a saw with a tilted blade so that one\
 bevel cut splits a workpiece into two symmetric halves. The window is German.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Teilwerk developers <dev@teilwerk.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Without them the program still runs: the window then uses the system's sans-serif font, and
# GNOME's region setting is not followed.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wine, gsettings-desktop-schemas")
include(CPack)
