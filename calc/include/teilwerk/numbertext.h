// SPDX-License-Identifier: MIT
#pragma once

// Number texts: how a field's text becomes a number and how a number becomes a field's text.
//
// Reading, with the separator ',':
//   "3,0" -> 3      " 45 " -> 45      "+,5" -> 0.5     "-," -> -0.0     "1e-" -> 1
//   "1e400" -> 1e400 (an extended value that no double holds)
//   "1.5", "", " ", "-", "1 000", "12,5 mm", "INF", "1E5000", "1e4999" -> EConvertError
// Writing (fixed-point form, 6 significant digits, 2 decimals), with the separator ',':
//   3.0 -> "3,00"   2.675 -> "2,67"   99.995 -> "100,00"   -0.004 -> "0,00"
//   123456.78 -> "123457,00"   1234567.8 -> "1,23457E06"   -1.2e20 -> "-1,2E20"   NaN -> "NAN"

#include <stdexcept>
#include <string>
#include <string_view>

#include "teilwerk/extended.h"

namespace teilwerk {

// A text that the reading rules reject. The message names the text.
class EConvertError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The separator that a regional decimal symbol gives: the symbol itself when it is exactly one
// UTF-16 character, "." otherwise ("," -> ',', "" -> '.', ",," -> '.').
char16_t decimalSeparatorFor(std::u16string_view symbol);

// Reads a number text with the given decimal separator:
//   [blanks] [+|-] digits [separator digits] [(E|e) [+|-] digits] [blanks]
// where only U+0020 is a blank, either digit run of the mantissa may be empty but not the whole
// mantissa, and an empty exponent is 0 ("1E" -> 1). The exponent stops at the digit that makes it
// 500 or more, so "1E5000" has a digit left over and is rejected. Characters outside ASCII are
// rejected unless they are the separator itself.
// The digits are accumulated in extended precision, each step rounded, then scaled by powers of
// ten, each the extended value nearest to it; so after narrowing, "4,24" gives the double nearest
// to 4.24 while "2031,170299" gives the one just below it.
// Throws EConvertError, whose message names the text in UTF-8, for a rejected text and for a value
// beyond the extended range ("1e4999"); a value too small becomes subnormal or zero ("1e-4940").
// Computes in 64-bit precision rounding to nearest whatever the caller's x87 mode, and leaves the
// caller's control word and exception flags as it found them (on the software type: its flags).
Extended textToNumber(std::u16string_view text, char16_t separator);

// Writes a double in the fixed-point form with precision 6 and 2 decimals, with the given
// decimal separator: the value is first rounded to 18 significant digits (ties to even), then half
// away from zero at the kept place, so 1011.005 (stored a little below) -> "1011,01" and 0.015
// (stored a little below) -> "0,01". Up to six integer digits it writes exactly two decimals,
// beyond that the scientific form ("1E06", "1,2E20"); a value that keeps no digit is "0,00" with
// no sign; NaN -> "NAN", infinities -> "INF" and "-INF".
// Never fails, allocates nothing but the result, and leaves the floating-point state as it was.
std::u16string numberToText(double value, char16_t separator);

} // namespace teilwerk
