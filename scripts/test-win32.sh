#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The 32-bit Windows build, cross-compiled, with its tests under Wine on a virtual display.
#
# Wine runs 32-bit Windows programs as 32-bit Linux processes. On a machine whose kernel runs no
# 32-bit x86 code (it answers "Exec format error"), the stage builds everything, checks the
# executable and says plainly that the Wine tests did not run. TEILWERK_WINE=1 runs them anyway,
# for instance through a qemu-i386 binfmt handler (correct, but far too slow for every run).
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

if [[ "${TEILWERK_WINE:-}" != 1 ]] && ! runs_i386_natively; then
  echo "win32: SKIPPED the tests under Wine: this machine's kernel runs no 32-bit x86 programs."
  echo "win32: built teilwerk.exe, calc_tests.exe and win32_tests.exe; executable checked" \
       "($((SECONDS - start)) s)."
  exit 0
fi

export WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
WINEPREFIX=$(mktemp -d /tmp/teilwerk-wine.XXXXXX)
export WINEPREFIX
xvfb_pid=""
cleanup() {
  wineserver -k 2>/dev/null || true
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT

display=90
while [[ -e /tmp/.X${display}-lock || -e /tmp/.X11-unix/X${display} ]]; do
  display=$((display + 1))
done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=":$display"
for _ in $(seq 50); do
  [[ -e /tmp/.X11-unix/X${display} ]] && break
  sleep 0.1
done

wineboot -i >/dev/null 2>&1
wineserver -w
# Wine does not look in its own font folder for "Tahoma"; without the copy it draws DejaVu Sans.
cp /usr/share/wine/fonts/tahoma*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
# One server for the whole run saves each test's Wine start about 2.7 s. Its output must not go
# to a pipe, or it keeps the pipe open and the run never ends.
wineserver -p >/dev/null 2>&1

ctest --preset win32 -j2
echo "win32: done in $((SECONDS - start)) s"
