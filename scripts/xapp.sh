# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# A program on a virtual X display of its own, for the scripts that take pictures of its windows.
# Source it, then call
#   start_app SCREEN EXECUTABLE [NAME=VALUE ...]
# which makes the scratch folder $work (with a private runtime folder), starts Xvfb with the screen
# WIDTHxHEIGHTxDEPTH, and starts the program on the xcb platform with the variables given, its
# output in $work/app.log; at exit the program ends and the folder and display go. A script that
# puts files for the program into $work calls app_work first, which makes the folder alone. Then
#   window_named REGEX
# prints the id of the first visible window whose whole name matches, waiting up to 20 s for it;
# when none appears, or the program has ended, it prints the program's output and returns 1.
# Without a window manager a picture of a window is its client area, without frame or title bar.

source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"

work=
app_pid=

stop_app() {
  if [[ -n "$app_pid" ]]; then
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
    app_pid=
  fi
  [[ -z "$work" ]] || rm -rf "$work"
}

app_work() {
  if [[ -z "$work" ]]; then
    work=$(mktemp -d)
    trap stop_app EXIT
  fi
}

start_app() {
  local screen=$1 exe=$2
  shift 2
  command -v xdotool >/dev/null || { echo "xdotool is missing: apt-get install xdotool" >&2; return 1; }
  app_work
  start_xvfb "$screen"
  mkdir -m 700 "$work/runtime"
  env XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb "$@" "$exe" >"$work/app.log" 2>&1 &
  app_pid=$!
}

window_named() {
  local id
  for _ in $(seq 200); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1 || true)
    if [[ -n "$id" ]]; then
      echo "$id"
      return 0
    fi
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$app_pid" 2>/dev/null; then
    echo "no window \"$1\" appeared:" >&2
  else
    echo "the program ended before it showed a window \"$1\":" >&2
  fi
  cat "$work/app.log" >&2
  return 1
}
