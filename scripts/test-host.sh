#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Linux build with AddressSanitizer and UndefinedBehaviorSanitizer, and all its tests.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset asan >/dev/null
cmake --build --preset asan
ctest --preset asan
