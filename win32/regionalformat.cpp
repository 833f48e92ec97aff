// SPDX-License-Identifier: MIT
#include "regionalformat.h"

#include <teilwerk/numbertext.h>

#include <string_view>

namespace teilwerk::win32 {

void readFormatSettings(LCID locale) {
    static_assert(sizeof(wchar_t) == sizeof(char16_t));
    wchar_t symbol[2] = {};
    const int n = GetLocaleInfoW(locale, LOCALE_SDECIMAL, symbol, 2);
    formatSettings().decimalSeparator =
        n > 0 ? decimalSeparatorFor(std::u16string_view(reinterpret_cast<const char16_t*>(symbol),
                                                        static_cast<std::size_t>(n - 1)))
              : u'.';
}

void refreshFormatSettings() {
    SetThreadLocale(LOCALE_USER_DEFAULT);
    readFormatSettings(GetThreadLocale());
}

} // namespace teilwerk::win32
