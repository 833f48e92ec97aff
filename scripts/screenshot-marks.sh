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
command -v xdotool >/dev/null || { echo "xdotool is missing: apt-get install xdotool" >&2; exit 1; }

work=$(mktemp -d)
app_pid=
cleanup() {
  if [[ -n "$app_pid" ]]; then
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# A German regional format, for the decimal comma.
env=(XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb LC_ALL=de_DE.UTF-8)
if [[ -n "$scheme" ]]; then
  colors=/usr/share/qt6ct/colors/$scheme.conf
  [[ -f "$colors" ]] || { echo "no qt6ct colour scheme $colors (apt-get install qt6ct)" >&2; exit 1; }
  mkdir -p "$work/config/qt6ct"
  cat >"$work/config/qt6ct/qt6ct.conf" <<EOF
[Appearance]
color_scheme_path=$colors
custom_palette=true
style=Fusion
EOF
  env+=(HOME="$work" XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORMTHEME=qt6ct)
fi

source "$(dirname "$0")/xvfb.sh"
source "$(dirname "$0")/type-marks.sh"
start_xvfb 800x600x24

mkdir -m 700 "$work/runtime"
env "${env[@]}" "$exe" >"$work/app.log" 2>&1 &
app_pid=$!

window=
for _ in $(seq 150); do
  if ! kill -0 "$app_pid" 2>/dev/null; then
    echo "$exe ended before it showed a window:" >&2
    cat "$work/app.log" >&2
    exit 1
  fi
  window=$(xdotool search --onlyvisible --name '^Teilwerk$' 2>/dev/null | head -n1) &&
    [[ -n "$window" ]] && break
  sleep 0.2
done
[[ -n "$window" ]] || { echo "no window of $exe appeared" >&2; exit 1; }
sleep 1 # the first paint

type_marks "$window" "100 mm"
import -window "$window" "$out"
echo "$out: $(identify -format '%wx%h' "$out")"
