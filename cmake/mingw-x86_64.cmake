# SPDX-License-Identifier: MIT
# The same Windows sources built for 64-bit Windows. We ship the 32-bit program; this build exists
# so that the Windows tests can run under Wine on machines where Wine runs no 32-bit code.
# long double is the x87 extended format here too, and double arithmetic is SSE2 already.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(_triplet x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)

set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine64 CACHE STRING "the Wine loader that runs the tests")
