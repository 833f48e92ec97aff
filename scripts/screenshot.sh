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

work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
  local pid
  for pid in $app_pid $xvfb_pid; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb chooses a free display number itself and writes it to the descriptor.
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [[ -s "$work/display" ]] && break
  sleep 0.1
done
if [[ ! -s "$work/display" ]]; then
  echo "Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$(head -n1 "$work/display")"

mkdir -m 700 "$work/runtime"
XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb "$exe" >"$work/app.log" 2>&1 &
app_pid=$!

# The program's window is the first top-level window with a name that is mapped and viewable.
window=
for _ in $(seq 200); do
  if ! kill -0 "$app_pid" 2>/dev/null; then
    echo "$exe ended before it showed a window:" >&2
    cat "$work/app.log" >&2
    exit 1
  fi
  for id in $(xwininfo -root -children 2>/dev/null | awk '/^ +0x[0-9a-f]+ "/ {print $1}'); do
    if xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then
      window=$id
      break
    fi
  done
  [[ -n "$window" ]] && break
  sleep 0.1
done
if [[ -z "$window" ]]; then
  echo "no window of $exe appeared" >&2
  exit 1
fi

sleep 1 # let the first paint finish
import -window "$window" "$out"
echo "$out: $(xwininfo -id "$window" | awk '/Width:|Height:/ {printf "%s%s ", $1, $2}')"
exit 0
