# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# A virtual X display for the scripts that show windows. Source it, then call
#   start_xvfb WIDTHxHEIGHTxDEPTH [more Xvfb options]
# after setting the script's own EXIT trap, if any. It starts Xvfb on a display number that Xvfb
# picks itself (-displayfd, so parallel runs never collide), waits until the server answers,
# exports DISPLAY and adds stop_xvfb to the EXIT trap, after the script's own cleanup. When Xvfb
# does not start it prints Xvfb's messages and returns 1.
# The server runs with -noreset: without it Xvfb resets whenever its last client leaves, and a
# program started just then finds no display.

xvfb_pid=
xvfb_dir=

start_xvfb() {
  local screen=$1
  shift
  xvfb_dir=$(mktemp -d)
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset "$@" \
    3>"$xvfb_dir/display" 2>"$xvfb_dir/log" &
  xvfb_pid=$!
  local previous
  previous=$(trap -p EXIT)
  previous=${previous#"trap -- "}
  previous=${previous%" EXIT"}
  eval "previous=${previous:-''}"
  # shellcheck disable=SC2064 # the script's cleanup as it stands now, then ours
  trap "${previous:+$previous
}stop_xvfb" EXIT

  # Xvfb writes the display number once it accepts connections.
  for _ in $(seq 300); do
    [[ -s "$xvfb_dir/display" ]] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [[ ! -s "$xvfb_dir/display" ]]; then
    echo "Xvfb did not start:" >&2
    cat "$xvfb_dir/log" >&2
    return 1
  fi
  DISPLAY=":$(head -n1 "$xvfb_dir/display")"
  export DISPLAY
}

stop_xvfb() {
  if [[ -n "$xvfb_pid" ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
  fi
  if [[ -n "$xvfb_dir" ]]; then
    rm -rf "$xvfb_dir"
    xvfb_dir=
  fi
}
