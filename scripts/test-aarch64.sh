#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The core and the form cross-built for 64-bit ARM Linux, a processor without an x87 unit where the
# extended arithmetic runs in software, and their tests under qemu-user: the same digits as on x86.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset aarch64 >/dev/null
cmake --build --preset aarch64
ctest --preset aarch64 -j2
