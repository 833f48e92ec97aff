// SPDX-License-Identifier: MIT
#pragma once

// Extended values in test messages, and their comparison down to the last bit.

#include "teilwerk/extended.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>

namespace teilwerk::testing {

// The value as glibc's printf("%La") writes an x87 long double: "0xc.90fdaa22168c235p-2",
// "-0x0p+0", "inf", "nan" (here with the significand's bits, "nan:c000000000000000").
template <class E> std::string hexOf(E value) {
    const std::uint64_t significand = value.significand();
    const unsigned exponent = value.signExponent() & 0x7FFFu;
    const std::string sign = value.signBit() ? "-" : "";
    char buffer[64];
    if (exponent == 0x7FFF) {
        if ((significand << 1) == 0)
            return sign + "inf";
        std::snprintf(buffer, sizeof buffer, "nan:%016llx",
                      static_cast<unsigned long long>(significand));
        return sign + buffer;
    }
    if (significand == 0)
        return sign + "0x0p+0";
    // The leading hexadecimal digit holds the top four bits; a subnormal counts from -16382.
    const int power = (exponent == 0 ? 1 : static_cast<int>(exponent)) - 16383 - 3;
    std::uint64_t fraction = significand & 0x0FFFFFFFFFFFFFFF;
    int digits = 15;
    while (digits > 0 && (fraction & 0xF) == 0) {
        fraction >>= 4;
        --digits;
    }
    if (digits == 0)
        std::snprintf(buffer, sizeof buffer, "0x%xp%+d", static_cast<unsigned>(significand >> 60),
                      power);
    else
        std::snprintf(buffer, sizeof buffer, "0x%x.%0*llxp%+d",
                      static_cast<unsigned>(significand >> 60), digits,
                      static_cast<unsigned long long>(fraction), power);
    return sign + buffer;
}

// The same bits: equal, with the same sign of zero, the same NaN.
template <class E>::testing::AssertionResult sameExtended(E actual, E expected) {
    if (actual.significand() == expected.significand() &&
        actual.signExponent() == expected.signExponent())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << hexOf(actual) << " instead of " << hexOf(expected);
}

template <class E> E infinity() {
    return E::fromBits(std::uint64_t{1} << 63, 0x7FFF);
}
template <class E> E quietNaN() {
    return E::fromBits(std::uint64_t{3} << 62, 0x7FFF);
}

} // namespace teilwerk::testing

namespace teilwerk {

// How GoogleTest prints the values in a failed EXPECT_EQ.
#if defined(TEILWERK_HAVE_X87_EXTENDED)
inline void PrintTo(X87Extended value, std::ostream* out) {
    *out << testing::hexOf(value);
}
#endif
#if defined(TEILWERK_HAVE_SOFT_EXTENDED)
inline void PrintTo(SoftExtended value, std::ostream* out) {
    *out << testing::hexOf(value);
}
#endif

} // namespace teilwerk
