#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A picture of teilwerk.exe under Wine with a rejected width and the fence out of date: starts the
# program on a virtual display in a German locale, types height 20 and width "100mm" into it with
# xdotool, as a user would, and saves the window's client area (there is no window manager, so no
# frame). With "dark" or "high-contrast" the scratch prefix has the system colours of the tests'
# dark scheme or of Windows' High Contrast Black, set in the registry as the control panel sets
# them, and no visual style (use_colour_scheme in scripts/wineprefix.sh). It shows
# the build that the Windows test stage runs on this machine (scripts/wineprefix.sh). Not part of
# any test run.
# Usage: scripts/screenshot-win32-marks.sh [OUTPUT.png [dark|high-contrast]]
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
[[ -z "$scheme" ]] || use_colour_scheme "$wine" "$scheme"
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
