// SPDX-License-Identifier: MIT
// Placeholder until the number text rules land.
#include "teilwerk/numbertext.h"

namespace teilwerk {
FormatSettings& formatSettings() {
    static FormatSettings settings;
    return settings;
}
char16_t decimalSeparatorFor(std::u16string_view symbol) {
    return symbol.size() == 1 ? symbol[0] : u'.';
}
long double textToNumber(std::u16string_view) { throw EConvertError("not yet"); }
std::u16string numberToText(double) { return u"0,00"; }
} // namespace teilwerk
