# SPDX-License-Identifier: MIT
# Cross build for 32-bit Windows with Debian's mingw-w64: the program we ship.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(_triplet i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)

# double arithmetic in SSE2 registers, so that only the code that asks for long double computes
# in the x87 unit, exactly as on x86-64 Linux.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")

# Test programs run under Wine; scripts/test-win32.sh sets up the prefix and display around it,
# and sets the loader: 32-bit Wine, or 64-bit Wine in its WoW64 mode.
set(CMAKE_CROSSCOMPILING_EMULATOR wine CACHE STRING "the Wine loader that runs the tests")
