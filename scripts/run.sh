#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds Teilwerk and opens its window. Without a display it shows the window on a virtual one,
# saves a screenshot and prints where.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target teilwerk
exe=build/release/app/teilwerk
if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
  exec "$exe"
fi
shot="$PWD/build/release/teilwerk-screenshot.png"
bash scripts/screenshot.sh "$shot" "$exe"
echo "no display: the window was shown on a virtual display; screenshot saved to $shot"
