#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The 32-bit Windows build, cross-compiled, with its tests under Wine on a virtual display.
set -euo pipefail
cd "$(dirname "$0")/.."
echo "win32: not built yet"
