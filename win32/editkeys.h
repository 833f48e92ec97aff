// SPDX-License-Identifier: MIT
#pragma once

// Ctrl+A in an edit field selects its whole text, and that is no change of the text.
//
// Wine's edit control selects all on Ctrl+A but then reports EN_CHANGE as if the text had changed,
// which would run a recalculation the user did not ask for; the edit control of older Windows
// versions does not know the key at all. The windows therefore select all themselves, before the
// control sees the key.

#include <windows.h>

#include <cwchar>

namespace teilwerk::win32 {

// Selects all of the focused edit field's text and returns true when msg is Ctrl+A (without Alt)
// to an edit field; returns false for any other message and leaves it alone.
inline bool selectAllOnCtrlA(const MSG& msg) {
    if (msg.message != WM_KEYDOWN || msg.wParam != 'A' || GetKeyState(VK_CONTROL) >= 0 ||
        GetKeyState(VK_MENU) < 0)
        return false;
    wchar_t className[16] = {};
    if (!GetClassNameW(msg.hwnd, className, 16) || _wcsicmp(className, L"Edit") != 0)
        return false;
    SendMessageW(msg.hwnd, EM_SETSEL, 0, -1);
    return true;
}

} // namespace teilwerk::win32
