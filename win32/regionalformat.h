// SPDX-License-Identifier: MIT
#pragma once

// The decimal symbol of the user's regional settings, read into teilwerk::formatSettings().
// GetLocaleInfoW gets a buffer of two characters, so a symbol of two or more characters fails
// the call and gives ".", as does any other failure.

#include <windows.h>

namespace teilwerk::win32 {

// Reads the settings of the given locale: at start-up the thread's (GetThreadLocale).
void readFormatSettings(LCID locale);

// What every WM_SETTINGCHANGE does, whatever it announces: the thread takes the user's default
// locale again and the settings are read anew. The fields keep their texts; the next
// recalculation reads and writes with the new symbol.
void refreshFormatSettings();

} // namespace teilwerk::win32
