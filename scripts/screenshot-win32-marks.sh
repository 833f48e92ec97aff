#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A picture of teilwerk.exe under Wine with a rejected width and the fence out of date: starts the
# program on a virtual display in a German locale, types height 20 and width "100mm" into it with
# xdotool, as a user would, and saves the window's client area (there is no window manager, so no
# frame). It shows the build that the Windows test stage runs on this machine: the shipped 32-bit
# program wherever Wine runs it (scripts/wineprefix.sh). Not part of any test run.
# Usage: scripts/screenshot-win32-marks.sh [OUTPUT.png]   (default docs/teilwerk-win32-marks.png)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/teilwerk-win32-marks.png}
command -v xdotool >/dev/null || { echo "xdotool is missing: apt-get install xdotool" >&2; exit 1; }

source scripts/wineprefix.sh
new_wine_prefix
source scripts/xvfb.sh
start_xvfb 800x600x24
choose_windows_build
cmake --preset "$windows_preset" >/dev/null
cmake --build --preset "$windows_preset" --target teilwerk -j2 >/dev/null
exe=build/$windows_preset/win32/teilwerk.exe
# Wine takes the user's locale, and with it the decimal comma, from the environment.
LC_ALL=de_DE.UTF-8 "$wine" "$exe" >/dev/null 2>&1 &

window=
for _ in $(seq 150); do
  window=$(xdotool search --name '^Teilwerk$' 2>/dev/null | head -n1) && [[ -n "$window" ]] && break
  sleep 0.2
done
[[ -n "$window" ]] || { echo "no window of $exe appeared" >&2; exit 1; }
sleep 2 # the first paint

# A click into a field and the keys, at the fields' places in Unit1.ui (96 dpi on Xvfb).
enter() {
  xdotool mousemove --window "$window" "$1" "$2" click 1
  sleep 0.5
  xdotool type --delay 100 "$3"
  sleep 0.5
}
enter 180 145 20     # edHoehe
enter 180 180 100mm  # edBreite: rejected, the fence stays at the value for 100
xdotool key Home     # the start of the rejected text in view
sleep 0.5
# The focus back on the checked direction item, as at the start, so that no caret blinks in the
# picture; a click on the checked item changes nothing. Then the pointer off every tool.
xdotool mousemove --window "$window" 60 75 click 1
xdotool mousemove --window "$window" 340 235
sleep 1
import -window "$window" "$out"
echo "$out: $(identify -format '%wx%h' "$out")"
