#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A bounded libFuzzer run over both number text conversions.
set -euo pipefail
cd "$(dirname "$0")/.."
echo "fuzzing: not built yet"
