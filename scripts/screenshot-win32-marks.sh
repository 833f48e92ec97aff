#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A picture of teilwerk.exe under Wine with a rejected width and the fence out of date: starts the
# program on a virtual display in a German locale, types height 20 and width "100mm" into it with
# xdotool, as a user would, and saves the window's client area (there is no window manager, so no
# frame). With "high-contrast" the scratch prefix has the system colours of Windows' high-contrast
# black theme, set in the registry as the control panel sets them, and no visual style. It shows
# the build that the Windows test stage runs on this machine (scripts/wineprefix.sh). Not part of
# any test run.
# Usage: scripts/screenshot-win32-marks.sh [OUTPUT.png [high-contrast]]
#        (default docs/teilwerk-win32-marks.png, the default colours)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/teilwerk-win32-marks.png}
scheme=${2:-}
command -v xdotool >/dev/null || { echo "xdotool is missing: apt-get install xdotool" >&2; exit 1; }

source scripts/wineprefix.sh
new_wine_prefix
source scripts/xvfb.sh
source scripts/type-marks.sh
start_xvfb 800x600x24
choose_windows_build
cmake --preset "$windows_preset" >/dev/null
cmake --build --preset "$windows_preset" --target teilwerk -j2 >/dev/null
exe=build/$windows_preset/win32/teilwerk.exe
boot_wine_prefix "$wine"
if [[ "$scheme" == high-contrast ]]; then
  # Windows' "High Contrast Black": white text on black, greyed text in green.
  colours=(Window "0 0 0" WindowText "255 255 255" ButtonFace "0 0 0" ButtonText "255 255 255"
           GrayText "63 242 63" Hilight "26 235 255" HilightText "0 0 0" InfoWindow "0 0 0"
           InfoText "255 255 255" Background "0 0 0")
  for ((i = 0; i < ${#colours[@]}; i += 2)); do
    "$wine" reg add 'HKCU\Control Panel\Colors' /v "${colours[i]}" /t REG_SZ \
      /d "${colours[i + 1]}" /f >/dev/null 2>&1
  done
  "$wine" reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\ThemeManager' \
    /v ThemeActive /t REG_SZ /d 0 /f >/dev/null 2>&1
  wineserver -w
elif [[ -n "$scheme" ]]; then
  echo "unknown colour scheme $scheme (only high-contrast)" >&2
  exit 2
fi
# Wine takes the user's locale, and with it the decimal comma, from the environment.
LC_ALL=de_DE.UTF-8 "$wine" "$exe" >/dev/null 2>&1 &

window=
for _ in $(seq 150); do
  window=$(xdotool search --name '^Teilwerk$' 2>/dev/null | head -n1) && [[ -n "$window" ]] && break
  sleep 0.2
done
[[ -n "$window" ]] || { echo "no window of $exe appeared" >&2; exit 1; }
sleep 2 # the first paint

type_marks "$window" 100mm
import -window "$window" "$out"
echo "$out: $(identify -format '%wx%h' "$out")"
