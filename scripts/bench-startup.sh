#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Measures, in one run, the time from start to the first paint of the window, the processor time
# spent until then and the resident memory of teilwerk against a minimal Qt Widgets window
# (target: within 1.15 times on each). Runs on a virtual X display of its own. Not part of the
# test run: the figures depend on the machine.
#
# With --against REV it measures this tree's teilwerk (A) against the one built from the
# committed revision REV (B) instead, say the build before a change, and tells for each figure
# whether the two differ by more than the run-to-run noise. B is built in a scratch work tree of
# its own, which is removed afterwards.
#
# Usage: scripts/bench-startup.sh [--against REV] [BUILD_DIR]
#        (BUILD_DIR: default the release preset's build directory)
set -euo pipefail
cd "$(dirname "$0")/.."
against=
if [[ ${1:-} == --against ]]; then
  [[ $# -ge 2 ]] || { echo "usage: $0 [--against REV] [BUILD_DIR]" >&2; exit 2; }
  against=$(git rev-parse --verify "$2^{commit}")
  shift 2
fi
build=${1:-build/release}
if [[ $# -eq 0 ]]; then
  cmake --preset release >/dev/null
fi
cmake --build "$build" --target teilwerk_startup_bench

programs=()
if [[ -n $against ]]; then
  other=$(mktemp -d /tmp/teilwerk-bench.XXXXXX)
  trap 'git worktree remove --force "$other" 2>/dev/null || rm -rf "$other"' EXIT
  git worktree add --detach "$other" "$against" >/dev/null
  (cd "$other" && cmake --preset release >/dev/null && cmake --build build/release --target teilwerk)
  programs=("$build/app/teilwerk" "$other/build/release/app/teilwerk"
            "this tree ($(git rev-parse --short HEAD)$([[ -z $(git status --porcelain) ]] || echo ' with changes'))"
            "$(git rev-parse --short "$against")")
fi

unset WAYLAND_DISPLAY QT_QPA_PLATFORM
source scripts/xvfb.sh
start_xvfb 1024x768x24
"$build/bench/startup/teilwerk_startup_bench" "${programs[@]}"
