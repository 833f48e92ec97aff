# SPDX-License-Identifier: MIT
# The guards Debian builds its own packages with (dpkg-buildflags with hardening=+all), for the
# builds that users run: scripts/run.sh, the Debian package and the release (presets release,
# win32 and win64 turn TEILWERK_HARDEN on). The program reads what is typed, pasted and taken from
# the regional settings, so an overrun there should end the process, not run on. The test builds
# keep their sanitizers instead: fortified functions would check before ASan sees the access.
# Everything that the build compiles and links takes the flags, Qt's generated code included.
include(CheckCXXCompilerFlag)

# _FORTIFY_SOURCE needs the optimiser (glibc warns without it, and -Werror makes that an error),
# so it goes only into the optimised configurations.
set(_optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")

if(WIN32)
    # mingw-w64 has the stack protector and the checked string functions in libssp, which gcc
    # links when it links with -fstack-protector-*; the toolchain links statically, so they end up
    # inside the .exe, not in a libssp-0.dll beside it. The guard's random value comes from
    # advapi32, a DLL of every Windows. mingw fortifies at level 2 at most.
    add_compile_options(-fstack-protector-strong "$<${_optimised}:-D_FORTIFY_SOURCE=2>")
    add_link_options(-fstack-protector-strong)
    # Loaded at a random address, data not executable; 64-bit: the address drawn from the whole
    # 64-bit space. Today's binutils set these by default; named here so that they stay.
    add_link_options(LINKER:--dynamicbase LINKER:--nxcompat)
    if(CMAKE_SIZEOF_VOID_P EQUAL 8)
        add_link_options(LINKER:--high-entropy-va)
    endif()
    return()
endif()

# Stack clash protection is for Linux's growing stacks, the control-flow markers are x86's (CET):
# each only where the compiler offers it for the target.
set(_hardening -fstack-protector-strong -Wformat -Werror=format-security)
foreach(flag -fstack-clash-protection -fcf-protection)
    string(MAKE_C_IDENTIFIER "TEILWERK_HAS${flag}" var)
    check_cxx_compiler_flag(${flag} ${var})
    if(${var})
        list(APPEND _hardening ${flag})
    endif()
endforeach()
add_compile_options(${_hardening})
# Level 3 also checks buffers whose size is only known at run time; glibc gives level 2 to a
# compiler that cannot do that. Undefined first, for compilers that define a level of their own.
add_compile_options("$<${_optimised}:-U_FORTIFY_SOURCE>" "$<${_optimised}:-D_FORTIFY_SOURCE=3>")
# Relocations read-only after start-up, and all of them resolved then (immediate binding), so no
# writable table of function addresses remains. Position independence is Debian's compiler's
# default.
add_link_options(LINKER:-z,relro LINKER:-z,now)
