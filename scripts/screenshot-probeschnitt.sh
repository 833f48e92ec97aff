#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The help window with the test cut section filled in, on a virtual X display: the main window at
# 45°, height 20, width 100, "nach links", thickness 3,0; F1; the measures 38,10 and 57,30, and
# optionally the top face.
# Usage: scripts/screenshot-probeschnitt.sh OUTPUT.png EXECUTABLE [TOP-FACE]
# DIRECTION=rechts picks "nach rechts"; MEASURES="..." types those measures instead, each into the
# next field (MEASURES= types none, and the first field keeps the focus and its mark):
#   DIRECTION=rechts MEASURES= scripts/screenshot-probeschnitt.sh docs/teilwerk-help-rechts.png \
#     build/asan/app/teilwerk
# SCREEN=1366x768 takes it on a screen of that size (1280x1024 without); KEYS="Tab Tab" presses
# those keys at the end, here from the second field to the button, which scrolls into view where
# the screen is short:
#   SCREEN=1366x768 KEYS="Tab Tab" scripts/screenshot-probeschnitt.sh \
#     docs/teilwerk-help-1366x768.png build/asan/app/teilwerk
# Without a window manager the picture is the window's client area, without frame or title bar.
set -euo pipefail
if [[ $# -lt 2 || $# -gt 3 ]]; then
  echo "usage: $0 OUTPUT.png EXECUTABLE [TOP-FACE]" >&2
  exit 2
fi
out=$1
exe=$2
top=${3:-}
direction=${DIRECTION:-links}
measures=${MEASURES-38,10 57,30}
screen=${SCREEN:-1280x1024}
keys=${KEYS:-}

source "$(dirname "$0")/xapp.sh"
# A German regional format: the decimal comma.
start_app "${screen}x24" "$exe" LC_ALL=de_DE.UTF-8

main=$(window_named 'Teilwerk')
sleep 1
# Without a window manager nothing gives the focus: the main window takes it when asked.
xdotool windowfocus --sync "$main"
# "nach links" has the focus; Down checks "nach rechts". Tab to the thickness, then height and width.
[[ "$direction" == links ]] || xdotool key Down
xdotool key Tab Tab
xdotool type --delay 50 '20'
xdotool key Tab
xdotool type --delay 50 '100'
xdotool key F1
help=$(window_named 'Teilwerk.*Hilfe')
sleep 1
xdotool windowfocus --sync "$help"
first=1
for measure in $measures; do
  [[ -n "$first" ]] || xdotool key Tab
  first=
  xdotool type --delay 50 "$measure"
done
if [[ -n "$top" ]]; then
  xdotool key Tab
  xdotool type --delay 50 "$top"
fi
# shellcheck disable=SC2086 # one key per word
[[ -z "$keys" ]] || xdotool key $keys
sleep 1 # let the paint finish
import -window "$help" "$out"
echo "$out: $(xwininfo -id "$help" | awk '/Width:|Height:/ {printf "%s%s ", $1, $2}')"
exit 0
