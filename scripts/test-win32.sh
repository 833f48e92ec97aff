#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows build, cross-compiled, with its tests under Wine on a virtual display.
#
# The shipped program is the 32-bit build: it is always built and its executable checked. Its
# tests run under 32-bit Wine where the kernel runs 32-bit programs, else in Wine's WoW64 mode
# where that runs 32-bit code, else on the 64-bit build of the same sources under 64-bit Wine
# (scripts/wineprefix.sh chooses, and the stage says which way it took and why).
set -euo pipefail
cd "$(dirname "$0")/.."
start=$SECONDS

cmake --preset win32 >/dev/null
cmake --build --preset win32 -j2
bash tests/win32/check-executable.sh build/win32/win32/teilwerk.exe

source scripts/wineprefix.sh
new_wine_prefix
source scripts/xvfb.sh
start_xvfb 1280x1024x24
choose_windows_build
# The tests run under the loader chosen, whichever build they belong to.
cmake --preset "$windows_preset" -DCMAKE_CROSSCOMPILING_EMULATOR="$wine" >/dev/null
cmake --build --preset "$windows_preset" -j2
# One server for the whole run saves each test's Wine start about 2.7 s. Its output must not go
# to a pipe, or it keeps the pipe open and the run never ends. The server that choosing the build
# started must be gone first, or this one refuses to start.
wineserver -w
wineserver -p >/dev/null 2>&1
# The first program starts Wine's background services, which inherit its output and outlive it;
# start them here, away from the pipes that CTest reads until they close.
"$wine" cmd.exe /c exit >/dev/null 2>&1 </dev/null

ctest --preset "$windows_preset" -j2
# The help on a laptop's screen, on Wine's virtual desktops of 1366 x 768 and 1280 x 720. Wine
# keeps a virtual desktop's size as the screen's for the rest of its session: so after the other
# tests, in a session of its own.
wineserver -k
wineserver -w
TEILWERK_SHORT_SCREENS=1 "$wine" "build/$windows_preset/tests/win32/win32_tests.exe" \
  --gtest_filter='HelpOnAShortScreen.*' </dev/null
echo "win32: $windows_preset tests done in $((SECONDS - start)) s"
