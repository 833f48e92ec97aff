#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds and runs every test: the Linux build under ASan+UBSan, a bounded fuzzing run of the number
# texts and the layout file reader, and the 32-bit Windows build under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh
for stage in host fuzz win32; do
  echo "=== $stage ==="
  start=$SECONDS
  if ! bash "scripts/test-$stage.sh"; then
    echo "=== $stage: failed after $((SECONDS - start)) s ===" >&2
    exit 1
  fi
  echo "=== $stage: $((SECONDS - start)) s ==="
done
