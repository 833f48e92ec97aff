#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds and runs every test: the Linux build under ASan+UBSan, a bounded fuzzing run of the number
# texts, and the 32-bit Windows build under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh
for stage in host fuzz win32; do
  echo "=== $stage ==="
  bash "scripts/test-$stage.sh"
done
