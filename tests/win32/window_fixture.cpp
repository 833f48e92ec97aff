// SPDX-License-Identifier: MIT
#include "window_fixture.h"

#include <commctrl.h>

#include <cstring>

void WindowTest::SetUp() {
    static const bool commonControls = [] {
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
        return InitCommonControlsEx(&icc) != FALSE;
    }();
    ASSERT_TRUE(commonControls);
    teilwerk::formatSettings().decimalSeparator = u',';
    teilwerk::calcState() = {};
    window = std::make_unique<TfrmMain>(GetModuleHandleW(nullptr), 96);
    window->form().setRecalculationObserver([this](const teilwerk::CalcInputs& in) {
        runs.push_back({std::wstring(in.Winkel.begin(), in.Winkel.end()),
                        std::wstring(in.Dicke.begin(), in.Dicke.end()),
                        std::wstring(in.Hoehe.begin(), in.Hoehe.end()),
                        std::wstring(in.Breite.begin(), in.Breite.end()), in.ItemIndex});
    });
    frmMain = window.get();
    SetWindowPos(window->Handle(), nullptr, 40, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(window->Handle(), SW_SHOWNORMAL);
    SetForegroundWindow(window->Handle());
    ASSERT_TRUE(pumpUntil([this] {
        const HWND focus = GetFocus();
        return GetForegroundWindow() == window->Handle() && focus &&
               IsChild(window->Handle(), focus);
    })) << "the window comes to the foreground with the focus on one of its controls";
}

void WindowTest::TearDown() {
    frmMain = nullptr;
    window.reset();
    pump(0);
    teilwerk::formatSettings().decimalSeparator = u',';
}

namespace {

bool isInputMessage(UINT message) {
    switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONUP:
    case WM_NCLBUTTONDBLCLK:
        return true;
    default:
        return false;
    }
}

} // namespace

void WindowTest::deliverWaitingMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (isInputMessage(msg.message))
            ++m_inputMessages;
        if (msg.message == WM_QUIT)
            continue;
        if (window && window->preTranslateMessage(msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void WindowTest::pump(DWORD ms) {
    const DWORD end = GetTickCount() + ms;
    for (;;) {
        deliverWaitingMessages();
        const DWORD now = GetTickCount();
        if (static_cast<LONG>(end - now) <= 0)
            return;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, end - now, QS_ALLINPUT);
    }
}

bool WindowTest::pumpUntil(const std::function<bool()>& done, DWORD deadlineMs) {
    const DWORD end = GetTickCount() + deadlineMs;
    for (;;) {
        deliverWaitingMessages();
        if (done())
            return true;
        const DWORD now = GetTickCount();
        if (static_cast<LONG>(end - now) <= 0)
            return false;
        // Wakes for the next message, and at least every 10 ms for a condition that changes
        // without one.
        const DWORD left = end - now;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, left < 10 ? left : 10, QS_ALLINPUT);
    }
}

void WindowTest::sendInput(std::vector<INPUT> input) {
    const std::size_t expected = m_inputMessages + input.size();
    SendInput(static_cast<UINT>(input.size()), input.data(), sizeof(INPUT));
    EXPECT_TRUE(pumpUntil([&] { return m_inputMessages >= expected; }))
        << "the window did not receive all the input";
}

namespace {

INPUT keyInput(WORD vk, WORD scan, DWORD flags) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.wScan = scan;
    in.ki.dwFlags = flags;
    return in;
}

} // namespace

void WindowTest::key(WORD vk, bool shift, bool ctrl) {
    std::vector<INPUT> in;
    if (shift)
        in.push_back(keyInput(VK_SHIFT, 0, 0));
    if (ctrl)
        in.push_back(keyInput(VK_CONTROL, 0, 0));
    in.push_back(keyInput(vk, 0, 0));
    in.push_back(keyInput(vk, 0, KEYEVENTF_KEYUP));
    if (ctrl)
        in.push_back(keyInput(VK_CONTROL, 0, KEYEVENTF_KEYUP));
    if (shift)
        in.push_back(keyInput(VK_SHIFT, 0, KEYEVENTF_KEYUP));
    sendInput(in);
}

void WindowTest::type(const std::wstring& chars) {
    for (wchar_t c : chars)
        sendInput({keyInput(0, c, KEYEVENTF_UNICODE),
                   keyInput(0, c, KEYEVENTF_UNICODE | KEYEVENTF_KEYUP)});
}

void WindowTest::hover(HWND control, int x, int y) {
    POINT p{x, y};
    ClientToScreen(control, &p);
    // A real move of the pointer, which the window sees as WM_MOUSEMOVE.
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dx = MulDiv(p.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    in.mi.dy = MulDiv(p.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &in, sizeof(INPUT));
    pump(0);
}

void WindowTest::click(HWND control, int x, int y) {
    POINT p{x, y};
    ClientToScreen(control, &p);
    SetCursorPos(p.x, p.y);
    pump(0);
    std::vector<INPUT> in(2);
    in[0].type = in[1].type = INPUT_MOUSE;
    in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    sendInput(in);
}

std::wstring WindowTest::text(HWND control) {
    wchar_t buffer[256] = {};
    SendMessageW(control, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(buffer));
    return buffer;
}

bool WindowTest::isChecked(HWND item) {
    return SendMessageW(item, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

std::pair<DWORD, DWORD> WindowTest::selection(HWND edit) {
    DWORD start = 0, end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
}

void WindowTest::setClipboard(const std::wstring& chars) {
    ASSERT_TRUE(OpenClipboard(window->Handle()));
    EmptyClipboard();
    const std::size_t bytes = (chars.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    std::memcpy(GlobalLock(memory), chars.c_str(), bytes);
    GlobalUnlock(memory);
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
}
