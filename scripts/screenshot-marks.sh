#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A picture of the Linux window with a rejected width and the fence out of date: starts the program
# on a virtual display, types height 20 and width "100 mm" into it with xdotool, as a user would,
# and saves the window's client area (there is no window manager, so no frame). With a scheme name
# the program runs under the qt6ct platform theme with that colour scheme of qt6ct's
# (/usr/share/qt6ct/colors/NAME.conf, e.g. "darker"), set up in a scratch configuration folder.
# Not part of any test run.
# Usage: scripts/screenshot-marks.sh OUTPUT.png EXECUTABLE [SCHEME]
set -euo pipefail
if [[ $# -lt 2 || $# -gt 3 ]]; then
  echo "usage: $0 OUTPUT.png EXECUTABLE [SCHEME]" >&2
  exit 2
fi
out=$1
exe=$2
scheme=${3:-}
source "$(dirname "$0")/xapp.sh"
source "$(dirname "$0")/type-marks.sh"
# A German regional format, for the decimal comma.
env=(LC_ALL=de_DE.UTF-8)
if [[ -n "$scheme" ]]; then
  colors=/usr/share/qt6ct/colors/$scheme.conf
  [[ -f "$colors" ]] || { echo "no qt6ct colour scheme $colors (apt-get install qt6ct)" >&2; exit 1; }
  app_work
  mkdir -p "$work/config/qt6ct"
  cat >"$work/config/qt6ct/qt6ct.conf" <<EOF
[Appearance]
color_scheme_path=$colors
custom_palette=true
style=Fusion
EOF
  env+=(HOME="$work" XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORMTHEME=qt6ct)
fi
start_app 800x600x24 "$exe" "${env[@]}"
window=$(window_named 'Teilwerk')
sleep 1 # the first paint

type_marks "$window" "100 mm"
import -window "$window" "$out"
echo "$out: $(identify -format '%wx%h' "$out")"
