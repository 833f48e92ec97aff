#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian package as users get it, in the given build directory: only the program, optimised
# and hardened (no tests, no benchmarks), packed into DIR/deb/teilwerk_<version>_amd64.deb and checked by
# tests/app/package-test.sh (lintian, the files, the versions, a start). The host test stage and
# scripts/release.sh both make their package here.
# Usage: scripts/build-package.sh DIR
set -euo pipefail
if [[ $# -ne 1 ]]; then
  echo "usage: $0 DIR" >&2
  exit 2
fi
dir=$1
cd "$(dirname "$0")/.."
cmake --preset release -B "$dir" -DBUILD_TESTING=OFF -DTEILWERK_BENCH=OFF >/dev/null
cmake --build "$dir" -j2
# The binary cannot show that it was fortified (tests/app/package-test.sh says why); its compile
# commands can.
commands=$(grep -c '"command":' "$dir/compile_commands.json")
fortified=$(grep -c '"command":.* -D_FORTIFY_SOURCE=3 ' "$dir/compile_commands.json" || true)
[[ "$fortified" == "$commands" ]] || {
  echo "build-package: $((commands - fortified)) of $commands files compiled without" \
    "-D_FORTIFY_SOURCE=3" >&2
  exit 1
}
rm -rf "$dir/deb"
cpack --config "$dir/CPackConfig.cmake" -B "$dir/deb" >/dev/null
bash tests/app/package-test.sh "$dir"/deb/teilwerk_*_amd64.deb
