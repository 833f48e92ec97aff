// SPDX-License-Identifier: MIT
#pragma once

// The box that shows an error which escaped a message handler, and the guard that keeps every
// C++ exception inside the window procedure it was thrown in (unwinding through the system's
// frames around a window procedure is undefined).

#include <windows.h>

#include <string>
#include <string_view>

namespace teilwerk::win32 {

// The box's text: the message with a full stop appended when its last character comes after
// the full stop in the character table.
//   "Zugriff verweigert" -> "Zugriff verweigert."    "Fertig." -> "Fertig."
//   "Fehler!" -> "Fehler!"    "Wert: 5" -> "Wert: 5."    "" -> ""
std::wstring errorBoxText(std::wstring_view message);

// Shows the box: owned by the active window, caption "Teilwerk", error icon, one OK button.
// extraFlags adds e.g. MB_TASKMODAL for a box shown before any window exists.
void showErrorBox(std::wstring_view message, UINT extraFlags = 0);

// The message of the exception being handled (call only inside a catch block): what() as UTF-8,
// or a general text for something that is no std::exception.
std::wstring currentExceptionMessage();

} // namespace teilwerk::win32
