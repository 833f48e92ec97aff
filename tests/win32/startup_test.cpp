// SPDX-License-Identifier: MIT
// What the start-up puts in place before anything computes.
#include "application.h"

#include <teilwerk/calculation.h>
#include <teilwerk/fpu.h>
#include <teilwerk/numbertext.h>

#include <gtest/gtest.h>

// Windows starts a 32-bit program with 53-bit x87 precision; the start-up switches to 64 bits.
TEST(StartUp, SwitchesTheX87UnitFrom53To64BitPrecision) {
    teilwerk::setX87ControlWord(0x027F);
    teilwerk::win32::prepareProcess();
    EXPECT_EQ(teilwerk::x87ControlWord() & 0x0F3F, 0x033F);

    // 1 + 2^-60 exists only with a 64-bit significand.
    volatile long double one = 1.0L;
    volatile long double tiny = 0x1p-60L;
    EXPECT_NE(one + tiny, one);
}

TEST(StartUp, TheFirstShowCommandIsMaximizedMinimizedOrNormal) {
    const struct {
        DWORD flags;
        WORD show;
        int expected;
    } cases[] = {
        {STARTF_USESHOWWINDOW, SW_SHOWMAXIMIZED, SW_SHOWMAXIMIZED},
        {STARTF_USESHOWWINDOW, SW_SHOWMINNOACTIVE, SW_SHOWMINNOACTIVE},
        {STARTF_USESHOWWINDOW, SW_HIDE, SW_SHOWNORMAL},
        {STARTF_USESHOWWINDOW, SW_MINIMIZE, SW_SHOWNORMAL},
        {0, SW_SHOWMAXIMIZED, SW_SHOWNORMAL},
    };
    for (const auto& c : cases) {
        STARTUPINFOW si{};
        si.cb = sizeof si;
        si.dwFlags = c.flags;
        si.wShowWindow = c.show;
        EXPECT_EQ(teilwerk::win32::firstShowCommand(si), c.expected) << c.show;
    }
}
