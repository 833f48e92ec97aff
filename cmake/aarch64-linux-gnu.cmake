# SPDX-License-Identifier: MIT
# Cross build for 64-bit ARM Linux with Debian's aarch64 compiler: a processor without an x87 unit,
# where the extended arithmetic runs in software. The tests run under qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(_triplet aarch64-linux-gnu)

set(CMAKE_C_COMPILER ${_triplet}-gcc)
set(CMAKE_CXX_COMPILER ${_triplet}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${_triplet})
# GCC notes that passing some pairs changed in GCC 10; nothing here crosses that boundary.
set(CMAKE_CXX_FLAGS_INIT "-Wno-psabi")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Debian ships no GoogleTest for this architecture unless arm64 packages are installed beside the
# host's; its sources (package googletest) are built with the cross compiler instead.
set(TEILWERK_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources to build")

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/${_triplet}
    CACHE STRING "runs the tests' aarch64 programs")
# List the tests when CTest runs, not after each link.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
