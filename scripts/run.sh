#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds Teilwerk and opens its window. Without a display it shows the window on a virtual one,
# saves a screenshot and prints where.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh run
# The optimised build without the tests and benchmarks, which need packages of their own.
cmake --preset release -B build/run -DBUILD_TESTING=OFF -DTEILWERK_BENCH=OFF >/dev/null
cmake --build build/run --target teilwerk
exe=build/run/app/teilwerk
if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
  exec "$exe"
fi
shot="$PWD/build/run/teilwerk-screenshot.png"
bash scripts/screenshot.sh "$shot" "$exe"
echo "no display: the window was shown on a virtual display; screenshot saved to $shot"
