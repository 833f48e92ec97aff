# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# A scratch Wine prefix for the scripts that run teilwerk.exe. Source it, then call
#   new_wine_prefix          before start_xvfb: a fresh WINEPREFIX, quiet Wine, and an EXIT trap
#                            that ends the prefix's wineserver and removes it
#   boot_wine_prefix WINE    once DISPLAY is set: creates the prefix with the given wine loader
#                            and gives it Tahoma
# WINEARCH is the caller's to set.

new_wine_prefix() {
  export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  WINEPREFIX=$(mktemp -d /tmp/teilwerk-wine.XXXXXX)
  export WINEPREFIX
  trap cleanup_wine_prefix EXIT
}

cleanup_wine_prefix() {
  wineserver -k 2>/dev/null || true
  rm -rf "$WINEPREFIX"
}

boot_wine_prefix() {
  "$1" wineboot -i >/dev/null 2>&1
  wineserver -w
  # Wine does not look in its own font folder for "Tahoma"; without the copy it draws DejaVu Sans.
  cp /usr/share/wine/fonts/tahoma*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
}
