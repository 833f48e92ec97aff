#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Linux build with AddressSanitizer and UndefinedBehaviorSanitizer, and all its tests; then the
# release package as a user gets it, checked by lintian, unpacked and started.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset asan >/dev/null
cmake --build --preset asan
ctest --preset asan

bash scripts/build-package.sh build/package
