#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A bounded libFuzzer run over both number text conversions, starting from the committed seeds.
# Any crash, sanitizer report, escaped floating-point flag or inconsistency fails the script; the
# input that caused it is kept in build/fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${TEILWERK_FUZZ_SECONDS:-60}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target numbertext_fuzz

# New inputs go to a scratch corpus; the committed seeds stay as they are.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
findings=build/fuzz/findings
mkdir -p "$findings"
build/fuzz/fuzz/numbertext_fuzz -max_total_time="$seconds" -max_len=12000 -timeout=10 \
  -print_final_stats=1 -artifact_prefix="$findings/" "$work" fuzz/corpus
