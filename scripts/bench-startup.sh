#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Measures, in one run, the time from start to the first paint of the window, the processor time
# spent until then and the resident memory of teilwerk against a minimal Qt Widgets window
# (target: within 1.15 times on each). Runs on a virtual X display of its own. Not part of the test run: the figures depend on the machine.
# Usage: scripts/bench-startup.sh [BUILD_DIR]   (default: the release preset's build directory)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
if [[ $# -eq 0 ]]; then
  cmake --preset release >/dev/null
fi
cmake --build "$build" --target teilwerk_startup_bench

unset WAYLAND_DISPLAY QT_QPA_PLATFORM
source scripts/xvfb.sh
start_xvfb 1024x768x24
"$build/bench/startup/teilwerk_startup_bench"
