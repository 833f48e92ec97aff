// SPDX-License-Identifier: MIT
#include "regionalformat.h"

namespace teilwerk::win32 {

std::u16string decimalSymbol(LCID locale) {
    wchar_t symbol[8] = {}; // the system allows up to three characters and the terminator
    const int n = GetLocaleInfoW(locale, LOCALE_SDECIMAL, symbol, 8);
    return n > 0 ? std::u16string(reinterpret_cast<const char16_t*>(symbol),
                                  static_cast<std::size_t>(n - 1))
                 : std::u16string();
}

std::u16string userDecimalSymbol() {
    SetThreadLocale(LOCALE_USER_DEFAULT);
    return decimalSymbol(GetThreadLocale());
}

} // namespace teilwerk::win32
