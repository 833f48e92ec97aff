#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Linux build with AddressSanitizer and UndefinedBehaviorSanitizer, and all its tests; the core
# and the form once more with the extended arithmetic in software, as processors without an x87
# unit compute it; then the release package as a user gets it, checked by lintian, unpacked and
# started.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset asan >/dev/null
cmake --build --preset asan
ctest --preset asan

cmake --preset soft >/dev/null
cmake --build --preset soft
ctest --preset soft

bash scripts/build-package.sh build/package
