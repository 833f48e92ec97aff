// SPDX-License-Identifier: MIT
#include "teilwerk/fpu.h"

namespace teilwerk {

#if defined(TEILWERK_HAVE_X87_EXTENDED)

namespace {
// All six exceptions masked (bits 0-5), precision control 64-bit (bits 8-9 = 3), round to
// nearest (bits 10-11 = 0). Bit 6 is reserved and reads as one.
constexpr std::uint16_t extendedPrecisionWord = 0x037F;
} // namespace

std::uint16_t x87ControlWord() {
    std::uint16_t word = 0;
    asm volatile("fnstcw %0" : "=m"(word));
    return word;
}

void setX87ControlWord(std::uint16_t word) {
    asm volatile("fldcw %0" : : "m"(word));
}

void useExtendedPrecision() {
    setX87ControlWord(extendedPrecisionWord);
}

#else

void useExtendedPrecision() {}

#endif

} // namespace teilwerk
