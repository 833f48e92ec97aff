# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# How the scripts that run teilwerk.exe run it: which build, under which Wine, in a scratch Wine
# prefix. Source it, then call
#   new_wine_prefix        before start_xvfb: a fresh WINEPREFIX, quiet Wine, and an EXIT trap
#                          that ends the prefix's wineserver and removes it
#   use_colour_scheme WINE SCHEME   after the prefix is booted: the system colours of "dark" (those
#                          of the tests' dark scheme) or "high-contrast" (Windows' High Contrast
#                          Black), set in the registry as the control panel sets them, and no
#                          visual style
#   choose_windows_build   once DISPLAY is set: finds the way to run the Windows program on this
#                          machine, creates the prefix for it with Tahoma, and prints the way and
#                          why in one line. Sets windows_preset (win32, the shipped 32-bit build,
#                          or win64, its 64-bit twin) and wine (the loader that runs it).
# The ways, the first that works here:
#   1. 32-bit Wine, where the kernel runs 32-bit x86 programs. TEILWERK_WINE=1 takes this way
#      without asking, for instance through a qemu-i386 binfmt handler (correct, but far too slow
#      for every run).
#   2. Wine's WoW64 mode (Wine 9 and later): the 32-bit program inside a 64-bit Wine process. It
#      needs no 32-bit programs from the kernel, only 32-bit code inside a 64-bit process.
#   3. The same sources built for 64-bit Windows under 64-bit Wine, where neither runs: Debian
#      12's Wine 8 has no WoW64 mode, and some kernels run no 32-bit code at all.
# A prefix is about 1.4 GB under Wine 10 (its DLLs are copied in unstripped): one per run.

wine32_loader=/usr/lib/wine/wine
wine64_loader=/usr/lib/wine/wine64
# Debian's amd64 Wine carries the 32-bit Windows DLLs of its WoW64 mode in libwine:i386.
wine_i386_dlls=/usr/lib/i386-linux-gnu/wine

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

use_colour_scheme() {
  local wine=$1 scheme=$2 colours i
  case "$scheme" in
    dark)
      colours=(Window "61 61 61" WindowText "255 255 255" ButtonFace "34 32 32"
               ButtonText "255 255 255" GrayText "128 128 128")
      ;;
    high-contrast)
      # White text on black, greyed text in green.
      colours=(Window "0 0 0" WindowText "255 255 255" ButtonFace "0 0 0" ButtonText "255 255 255"
               GrayText "63 242 63" Hilight "26 235 255" HilightText "0 0 0" InfoWindow "0 0 0"
               InfoText "255 255 255" Background "0 0 0")
      # The mode itself: HCF_HIGHCONTRASTON with the defaults' flags (126), and its theme.
      "$wine" reg add 'HKCU\Control Panel\Accessibility\HighContrast' /v Flags /t REG_SZ \
        /d 127 /f >/dev/null 2>&1
      "$wine" reg add 'HKCU\Control Panel\Accessibility\HighContrast' \
        /v 'High Contrast Scheme' /t REG_SZ /d 'High Contrast Black' /f >/dev/null 2>&1
      ;;
    *)
      echo "unknown colour scheme $scheme (dark or high-contrast)" >&2
      return 2
      ;;
  esac
  for ((i = 0; i < ${#colours[@]}; i += 2)); do
    "$wine" reg add 'HKCU\Control Panel\Colors' /v "${colours[i]}" /t REG_SZ \
      /d "${colours[i + 1]}" /f >/dev/null 2>&1
  done
  "$wine" reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\ThemeManager' \
    /v ThemeActive /t REG_SZ /d 0 /f >/dev/null 2>&1
  wineserver -w
}

# Whether the kernel itself runs the 32-bit Wine loader; an emulator answering for it does not
# count.
runs_32bit_wine() {
  local entry
  for entry in /proc/sys/fs/binfmt_misc/*; do
    if grep -qs '^interpreter .*qemu-i386' "$entry" && grep -qsx enabled "$entry"; then
      return 1
    fi
  done
  timeout 60 "$wine32_loader" --version >/dev/null 2>&1
}

# shellcheck disable=SC2034 # windows_preset is for the scripts that source this file
choose_windows_build() {
  local version why
  version=$("$wine64_loader" --version 2>/dev/null | sed -n 's/^wine-\([0-9.]*\).*/\1/p')
  if [[ "${TEILWERK_WINE:-}" == 1 ]] || runs_32bit_wine; then
    windows_preset=win32 wine=wine
    if [[ "${TEILWERK_WINE:-}" == 1 ]]; then
      why="TEILWERK_WINE=1 asks for it"
    else
      why="this kernel runs 32-bit programs"
    fi
    export WINEARCH=win32
    boot_wine_prefix "$wine"
    echo "Windows tests: the 32-bit build under 32-bit Wine $version: $why"
    return
  fi

  export WINEARCH=win64
  [[ -d "$wine_i386_dlls/i386-windows" ]] && export WINEDLLPATH=$wine_i386_dlls
  boot_wine_prefix "$wine64_loader"
  # The prefix's 32-bit command interpreter, run to its exit code, shows whether WoW64 works.
  local status=0
  timeout 300 "$wine64_loader" 'C:\windows\syswow64\cmd.exe' /c exit 7 >/dev/null 2>&1 </dev/null ||
    status=$?
  if [[ $status -eq 7 ]]; then
    windows_preset=win32 wine=$wine64_loader
    echo "Windows tests: the 32-bit build under Wine $version in WoW64 mode:" \
      "this kernel runs no 32-bit programs"
    return
  fi
  unset WINEDLLPATH
  windows_preset=win64 wine=$wine64_loader
  if [[ "${version%%.*}" -lt 9 ]]; then
    why="this kernel runs no 32-bit programs, and Wine $version has no WoW64 mode"
  else
    why="this kernel runs no 32-bit code at all, not even in Wine's WoW64 mode"
  fi
  echo "Windows tests: the 64-bit build of the same sources under Wine $version: $why"
}
