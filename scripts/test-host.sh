#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Linux build with AddressSanitizer and UndefinedBehaviorSanitizer, and all its tests; then the
# release package as a user gets it, checked by lintian, unpacked and started.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset asan >/dev/null
cmake --build --preset asan
ctest --preset asan

# Only the program, optimised: no tests and no benchmarks to build for the package.
cmake --preset release -B build/package -DBUILD_TESTING=OFF -DTEILWERK_BENCH=OFF >/dev/null
cmake --build build/package -j2
rm -rf build/package/deb
cpack --config build/package/CPackConfig.cmake -B build/package/deb >/dev/null
bash tests/app/package-test.sh build/package/deb/teilwerk_*_amd64.deb
