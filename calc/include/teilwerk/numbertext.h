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

#include <cfloat>
#include <stdexcept>
#include <string>
#include <string_view>

// Every digit the program shows is computed in the x87 80-bit extended format.
static_assert(LDBL_MANT_DIG == 64, "long double must be the x87 80-bit extended format");

namespace teilwerk {

// A text that the reading rules reject. The message names the text.
class EConvertError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The user's regional number format, as far as number texts use it.
struct FormatSettings {
    char16_t decimalSeparator = u'.';
};

// The process-wide record; the front ends fill it at start-up and on every settings change.
FormatSettings& formatSettings();

// The separator that a regional decimal symbol gives: the symbol itself when it is exactly one
// UTF-16 character, "." otherwise ("," -> ',', "" -> '.', ",," -> '.').
char16_t decimalSeparatorFor(std::u16string_view symbol);

// Reads a number text with the current decimal separator. Throws EConvertError for a text that
// the rules reject, including one whose value is beyond the extended range. Leaves the caller's
// floating-point control word and exception flags as they were.
long double textToNumber(std::u16string_view text);

// Writes a double in the fixed-point form with precision 6 and 2 decimals, with the current
// decimal separator. Never fails.
std::u16string numberToText(double value);

} // namespace teilwerk
