#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows help window with the test cut section filled in, under Wine on a virtual display:
# the main window at 45°, height 20, width 100, "nach links", thickness 3,0; F1; the measures
# 38,10 and 57,30. With a colour scheme, "dark" or "high-contrast" (use_colour_scheme in
# scripts/wineprefix.sh), the other half is typed as "57.30", which does not read, so that the
# picture shows the mark of an invalid field on those colours.
# Usage: scripts/screenshot-win32-probeschnitt.sh [OUTPUT.png] [win32|win64] [dark|high-contrast]
# win64 is for machines whose kernel runs no 32-bit x86 programs (as scripts/test-win32.sh says).
# DIRECTION=rechts picks "nach rechts"; MEASURES="..." types those measures instead of the two,
# each into the next field (MEASURES= types none, and the first field keeps the focus and its mark):
#   DIRECTION=rechts MEASURES= scripts/screenshot-win32-probeschnitt.sh \
#     docs/teilwerk-win32-help-rechts.png
# SCREEN=1366x768 takes it on a screen of that size (1280x1024 without); KEYS="Tab Tab" presses
# those keys at the end, here from the second field to the button, which scrolls into view where
# the screen is short:
#   SCREEN=1366x768 KEYS="Tab Tab" scripts/screenshot-win32-probeschnitt.sh \
#     docs/teilwerk-win32-help-1366x768.png
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/teilwerk-win32-help-probeschnitt.png}
preset=${2:-win32}
scheme=${3:-}
direction=${DIRECTION:-links}
measures=${MEASURES-38,10 57,30}
screen=${SCREEN:-1280x1024}
keys=${KEYS:-}
command -v xdotool >/dev/null || { echo "xdotool is missing: apt-get install xdotool" >&2; exit 1; }

cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target teilwerk -j2 >/dev/null
exe=build/$preset/win32/teilwerk.exe
if [[ "$preset" == win64 ]]; then
  export WINEARCH=win64
  wine=/usr/lib/wine/wine64
else
  export WINEARCH=win32
  wine=wine
fi

source scripts/wineprefix.sh
new_wine_prefix
source scripts/xvfb.sh
start_xvfb "${screen}x24"
boot_wine_prefix "$wine"
[[ -z "$scheme" ]] || use_colour_scheme "$wine" "$scheme"
LC_ALL=de_DE.UTF-8 "$wine" "$exe" >/dev/null 2>&1 &

find_window() {
  local id=
  for _ in $(seq 150); do
    id=$(xdotool search --name "$1" 2>/dev/null | head -n1) && [[ -n "$id" ]] && break
    sleep 0.2
  done
  [[ -n "$id" ]] || { echo "no window $1 of $exe appeared" >&2; return 1; }
  echo "$id"
}
window=$(find_window '^Teilwerk$')
sleep 2 # the first paint

# A click on the empty surface beside the heading activates the window, with "nach links"
# focused (Down checks "nach rechts"): Tab to the thickness, then height and width.
xdotool mousemove --window "$window" 300 20 click 1
sleep 0.5
[[ "$direction" == links ]] || xdotool key Down
xdotool key Tab Tab
xdotool type --delay 100 '20'
xdotool key Tab
xdotool type --delay 100 '100'
sleep 0.5
xdotool key F1
help=$(find_window 'Hilfe$')
sleep 1
# The help window opens with the focus in the section's first field.
if [[ -n "$scheme" ]]; then
  xdotool type --delay 100 '38,10'
  xdotool key Tab
  xdotool type --delay 100 '57.30'
  # Out of the field, so that no caret stands in the mark.
  xdotool key Tab
else
  first=1
  for measure in $measures; do
    [[ -n "$first" ]] || xdotool key Tab
    first=
    xdotool type --delay 100 "$measure"
  done
fi
# shellcheck disable=SC2086 # one key per word
[[ -z "$keys" ]] || xdotool key $keys
sleep 1
import -window "$help" "$out"
echo "$out: $(identify -format '%wx%h' "$out")"
