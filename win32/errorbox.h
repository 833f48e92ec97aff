// SPDX-License-Identifier: MIT
#pragma once

// The box that shows an error which ended the start-up or escaped a message handler. Its text and
// caption, and which errors show none, are the form's rules (teilwerk/form/rules.h).

#include <windows.h>

namespace teilwerk::win32 {

// Shows the box for the exception being handled (call only inside a catch block), owned by the
// active window, with the error icon and one OK button; nothing for an EAbort. A message that is
// not UTF-8 is shown as the system's code page reads it. extraFlags adds e.g. MB_TASKMODAL for a
// box shown while no window exists.
void showCurrentError(UINT extraFlags = 0);

} // namespace teilwerk::win32
