#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The 32-bit Windows build, cross-compiled, with its tests under Wine on a virtual display.
#
# Wine runs 32-bit Windows programs as 32-bit Linux processes. On a machine whose kernel runs no
# 32-bit x86 code (it answers "Exec format error"), the same sources are also built for 64-bit
# Windows and the Windows tests run on that build under 64-bit Wine; the 32-bit program is still
# built and its executable checked. TEILWERK_WINE=1 forces the 32-bit run anyway, for instance
# through a qemu-i386 binfmt handler (correct, but far too slow for every run).
set -euo pipefail
cd "$(dirname "$0")/.."
start=$SECONDS

cmake --preset win32 >/dev/null
cmake --build --preset win32 -j2
bash tests/win32/check-executable.sh build/win32/win32/teilwerk.exe

runs_i386_natively() {
  local entry
  for entry in /proc/sys/fs/binfmt_misc/*; do
    if grep -qs '^interpreter .*qemu-i386' "$entry" && grep -qsx enabled "$entry"; then
      return 1 # an emulator would answer in place of the kernel
    fi
  done
  timeout 60 /usr/lib/wine/wine --version >/dev/null 2>&1
}

if [[ "${TEILWERK_WINE:-}" == 1 ]] || runs_i386_natively; then
  preset=win32 wine=wine
  export WINEARCH=win32
else
  echo "win32: this machine's kernel runs no 32-bit x86 programs; the Windows tests run on the" \
       "64-bit build of the same sources under 64-bit Wine."
  preset=win64 wine=/usr/lib/wine/wine64
  export WINEARCH=win64
  cmake --preset win64 >/dev/null
  cmake --build --preset win64 -j2
fi

source scripts/wineprefix.sh
new_wine_prefix
source scripts/xvfb.sh
start_xvfb 1280x1024x24
boot_wine_prefix "$wine"
# One server for the whole run saves each test's Wine start about 2.7 s. Its output must not go
# to a pipe, or it keeps the pipe open and the run never ends.
wineserver -p >/dev/null 2>&1
# The first program starts Wine's background services, which inherit its output and outlive it;
# start them here, away from the pipes that CTest reads until they close.
"$wine" cmd.exe /c exit >/dev/null 2>&1 </dev/null

ctest --preset "$preset" -j2
echo "win32: $preset tests done in $((SECONDS - start)) s"
