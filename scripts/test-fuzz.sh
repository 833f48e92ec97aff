#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A bounded libFuzzer run of each target: both number text conversions from the committed seeds,
# the reader of the layout file and its placement from Unit1.ui, the picture of the set-up, the
# test cut's arithmetic from its committed seeds (half as long: it is small), and the software
# extended arithmetic against the x87 unit. Any crash, sanitizer report, escaped floating-point
# flag or inconsistency fails the script; the input that caused it is kept in build/fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
# Seconds for each target (half of it for the test cut); three minutes in all.
seconds=${TEILWERK_FUZZ_SECONDS:-40}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target numbertext_fuzz formreader_fuzz setup_fuzz probeschnitt_fuzz \
  extended_fuzz

# New inputs go to scratch corpora; the committed seeds stay as they are.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/numbers" "$work/form" "$work/form-seeds" "$work/setup" "$work/probeschnitt" \
  "$work/extended"
cp ui/Unit1.ui "$work/form-seeds/"
findings=build/fuzz/findings
mkdir -p "$findings"
build/fuzz/fuzz/numbertext_fuzz -max_total_time="$seconds" -max_len=12000 -timeout=10 \
  -print_final_stats=1 -artifact_prefix="$findings/" "$work/numbers" fuzz/corpus
build/fuzz/fuzz/formreader_fuzz -max_total_time="$seconds" -max_len=20000 -timeout=10 \
  -print_final_stats=1 -artifact_prefix="$findings/" "$work/form" "$work/form-seeds"
build/fuzz/fuzz/setup_fuzz -max_total_time="$seconds" -max_len=64 -timeout=10 \
  -print_final_stats=1 -artifact_prefix="$findings/" "$work/setup"
build/fuzz/fuzz/probeschnitt_fuzz -max_total_time="$((seconds / 2))" -max_len=128 -timeout=10 \
  -print_final_stats=1 -artifact_prefix="$findings/" "$work/probeschnitt" fuzz/corpus-probeschnitt
build/fuzz/fuzz/extended_fuzz -max_total_time="$seconds" -max_len=22 -timeout=10 \
  -print_final_stats=1 -artifact_prefix="$findings/" "$work/extended"
