#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Shows a program's window on a virtual X display and saves a picture of it.
# Usage: scripts/screenshot.sh OUTPUT.png EXECUTABLE
# Without a window manager the picture is the window's client area, without frame or title bar.
set -euo pipefail
if [[ $# -ne 2 ]]; then
  echo "usage: $0 OUTPUT.png EXECUTABLE" >&2
  exit 2
fi
out=$1
exe=$2

source "$(dirname "$0")/xapp.sh"
start_app 800x600x24 "$exe"
# The program's window: the first visible one with a name.
window=$(window_named '.+')
sleep 1 # let the first paint finish
import -window "$window" "$out"
echo "$out: $(xwininfo -id "$window" | awk '/Width:|Height:/ {printf "%s%s ", $1, $2}')"
