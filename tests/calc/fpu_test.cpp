// SPDX-License-Identifier: MIT
#include "teilwerk/fpu.h"

#include <gtest/gtest.h>

#include <cstdint>

// Only where there is an x87 unit; elsewhere the extended arithmetic has no mode to set.
#if defined(TEILWERK_HAVE_X87_EXTENDED)

namespace {

using teilwerk::setX87ControlWord;
using teilwerk::x87ControlWord;

// Puts the caller's control word back however the test ends.
class ControlWordGuard {
  public:
    ControlWordGuard() : m_saved(x87ControlWord()) {}
    ~ControlWordGuard() { setX87ControlWord(m_saved); }
    ControlWordGuard(const ControlWordGuard&) = delete;
    ControlWordGuard& operator=(const ControlWordGuard&) = delete;

  private:
    std::uint16_t m_saved;
};

// 32-bit Windows starts a program with 53-bit significands (0x027F): 1 + 2^-60 then rounds to 1,
// and every extended intermediate of the calculation would silently lose its last 11 bits.
TEST(Fpu, ExtendedPrecisionReplacesThe53BitStartOfWindows) {
    const ControlWordGuard guard;
    setX87ControlWord(0x027F);
    ASSERT_EQ(x87ControlWord(), 0x027F);

    // volatile: each sum is computed and stored while its control word is loaded
    volatile long double one = 1.0L;
    volatile long double tiny = 0x1p-60L;
    volatile long double at53Bits = one + tiny;

    teilwerk::useExtendedPrecision();
    const std::uint16_t word = x87ControlWord();
    volatile long double at64Bits = one + tiny;

    EXPECT_EQ(at53Bits, 1.0L);
    EXPECT_EQ(at64Bits - 1.0L, 0x1p-60L);
    EXPECT_EQ(word & 0x0300, 0x0300); // precision control: 64-bit significand
    EXPECT_EQ(word & 0x0C00, 0x0000); // rounding control: to nearest
    EXPECT_EQ(word & 0x003F, 0x003F); // every exception masked: errors are found by checks
}

} // namespace

#endif
