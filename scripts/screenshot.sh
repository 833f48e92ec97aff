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
app_pid=
cleanup() {
  if [[ -n "$app_pid" ]]; then
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "$0")/xvfb.sh"
start_xvfb 800x600x24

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
