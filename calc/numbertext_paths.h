// SPDX-License-Identifier: MIT
#pragma once

// The two ways that each number conversion computes its value, reachable one at a time so that
// tests and the fuzzer can hold them against each other. Not part of the core's interface: the
// front ends call textToNumber and numberToText, which take the integer way wherever it applies
// and the extended way everywhere else.
//
// The integer way covers the common cases with integer arithmetic alone (mantissa digits below
// 2^64 scaled by 10^-27 .. 10^27; magnitudes from about 10^-10 to 10^17 when writing); the
// extended way computes in extended arithmetic (on the x87 unit in a mode of its own) and covers
// everything. Wherever the integer way applies, both must give the same bits.

#include <cstdint>
#include <optional>
#include <string_view>

#include "teilwerk/extended.h"

namespace teilwerk::detail {

// textToNumber by integers: the value with its sign, or nothing where the integer way does not
// apply. Throws EConvertError, as textToNumber does, for a text that the grammar rejects.
std::optional<Extended> textToNumberByIntegers(std::u16string_view text, char16_t separator);

// textToNumber in extended arithmetic, for every accepted text. Throws EConvertError as
// textToNumber does, also for a value beyond the extended range.
Extended textToNumberByExtended(std::u16string_view text, char16_t separator);

// A finite, non-zero magnitude as 0.d1...d18 x 10^exponent: digits holds d1...d18 as an integer
// with 10^17 <= digits < 10^18. numberToText keeps its digits from this form.
struct EighteenDigits {
    std::uint64_t digits;
    int exponent;
};

// The 18-digit form of a finite, positive double by integers, or nothing where the integer way
// does not apply.
std::optional<EighteenDigits> eighteenDigitsByIntegers(double magnitude);

// The 18-digit form of a finite, positive double in extended arithmetic.
EighteenDigits eighteenDigitsByExtended(double magnitude);

} // namespace teilwerk::detail
