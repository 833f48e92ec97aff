// SPDX-License-Identifier: MIT
#pragma once

// What the main window and the help window do alike with the system's standard controls.

#include <teilwerk/form/rules.h>

#include <windows.h>

#include <commctrl.h>

#include <cwchar>
#include <string>

namespace teilwerk::win32 {

// A control's text as it stands.
inline std::wstring windowText(HWND control) {
    const int length = GetWindowTextLengthW(control);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(control, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return text;
}

// A tooltip control for owner's tools, with the form's rules for when and how long a tooltip
// shows; null when the system makes none.
inline HWND createToolTipControl(HINSTANCE instance, HWND owner) {
    HWND tips = CreateWindowExW(
        WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
        WS_POPUP | TTS_NOPREFIX | (form::tooltipsWhileInactive ? TTS_ALWAYSTIP : 0), CW_USEDEFAULT,
        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr, instance, nullptr);
    if (tips) {
        SendMessageW(tips, TTM_SETDELAYTIME, TTDT_INITIAL, form::tooltipWakeUpMs);
        SendMessageW(tips, TTM_SETDELAYTIME, TTDT_AUTOPOP, form::tooltipDurationMs);
    }
    return tips;
}

// Ctrl+A in an edit field selects its whole text, and that is no change of the text.
//
// Wine's edit control selects all on Ctrl+A but then reports EN_CHANGE as if the text had changed,
// which would run a recalculation the user did not ask for; the edit control of older Windows
// versions does not know the key at all. The windows therefore select all themselves, before the
// control sees the key: this selects all of the focused edit field's text and returns true when
// msg is Ctrl+A (without Alt) to an edit field, and returns false for any other message.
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
