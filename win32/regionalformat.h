// SPDX-License-Identifier: MIT
#pragma once

// The decimal symbol of the user's regional settings.

#include <windows.h>

#include <string>

namespace teilwerk::win32 {

// The locale's decimal symbol as the system gives it; "" when it cannot be read.
std::u16string decimalSymbol(LCID locale);

// What every WM_SETTINGCHANGE reads, whatever it announces: the thread takes the user's default
// locale again, and this is its decimal symbol.
std::u16string userDecimalSymbol();

} // namespace teilwerk::win32
