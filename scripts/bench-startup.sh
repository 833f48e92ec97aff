#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Measures, in one run, the time from start to the first shown window and the resident memory of
# teilwerk against a minimal Qt Widgets window (target: within 1.25 times on both). Runs on a
# virtual X display of its own. Not part of the test run: the figures depend on the machine.
# Usage: scripts/bench-startup.sh [BUILD_DIR]   (default: the release preset's build directory)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
if [[ $# -eq 0 ]]; then
  cmake --preset release >/dev/null
fi
cmake --build "$build" --target teilwerk_startup_bench

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  if [[ -n "$xvfb_pid" ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb chooses a free display number itself and writes it to the descriptor. Without -noreset
# it resets whenever its last client leaves, and the next start finds no display.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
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
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
"$build/bench/startup/teilwerk_startup_bench"
