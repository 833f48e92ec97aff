// SPDX-License-Identifier: MIT
#include "window_fixture.h"

#include <commctrl.h>
#include <oleacc.h>

#include <cstring>

// Drives a real window inside the test process and restores the system settings that a test
// changes. Synthetic keys and clicks go through the system's input queue. One shared loop then
// takes the messages off, counts the input messages and dispatches the rest, so a call for keys or
// clicks returns once its own input has been counted. Opening comes first, because the other steps
// need the window in the foreground with the focus on a control. Closing clears the global pointer
// before the window is destroyed. The two settings classes save on construction and put back on
// destruction.
void MainWindow::open() {
    static const bool commonControls = [] {
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
        return InitCommonControlsEx(&icc) != FALSE;
    }();
    ASSERT_TRUE(commonControls);
    window = std::make_unique<TfrmMain>(GetModuleHandleW(nullptr), u",", 96);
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

// The last pump takes off what the destroyed window left in the queue, so that the next test's
// window does not start with it. The window pointer is already null by then.
void MainWindow::close() {
    frmMain = nullptr;
    window.reset();
    pump(0);
}

namespace {

// Counts exactly one message per synthetic key or button input. WM_CHAR is absent because
// TranslateMessage derives it from a key already counted. A double click gives down, up, double
// click, up: four messages for four inputs. The non-client variants cover clicks on the frame.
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

void MainWindow::deliverWaitingMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // Counted before preTranslateMessage sees it, since a key consumed there has still arrived
        // and sendInput() waits for it.
        if (isInputMessage(msg.message))
            ++m_inputMessages;
        // WM_QUIT ends no loop here; it is dropped and the remaining messages are still delivered.
        if (msg.message == WM_QUIT)
            continue;
        // The null check is needed because close() pumps after the window is gone.
        if (window && window->preTranslateMessage(msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void MainWindow::pump(DWORD ms) {
    const DWORD end = GetTickCount() + ms;
    for (;;) {
        // Delivery comes before the time check, so pump(0) still makes one full pass over the
        // queue.
        deliverWaitingMessages();
        const DWORD now = GetTickCount();
        // The signed difference survives the wrap of the tick counter. With a start at 0xFFFFFFF0
        // and 50 ms, end is 0x22; at tick 0x30 the difference is -14 and the wait is over.
        if (static_cast<LONG>(end - now) <= 0)
            return;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, end - now, QS_ALLINPUT);
    }
}

bool MainWindow::pumpUntil(const std::function<bool()>& done, DWORD deadlineMs) {
    const DWORD end = GetTickCount() + deadlineMs;
    for (;;) {
        deliverWaitingMessages();
        // Tested before the clock, so a condition that the last batch fulfils counts even when the
        // deadline has passed.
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

void MainWindow::sendInput(std::vector<INPUT> input) {
    // The target is fixed before anything is sent: with 6 messages counted and 4 inputs, the wait
    // ends at 10. Each input must therefore yield a message that isInputMessage() accepts, or the
    // wait runs to its deadline.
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

void MainWindow::key(WORD vk, bool shift, bool ctrl) {
    std::vector<WORD> held;
    if (shift)
        held.push_back(VK_SHIFT);
    if (ctrl)
        held.push_back(VK_CONTROL);
    chord(held, vk);
}

// Releases the held keys in reverse order. Shift and Ctrl held with one key make six inputs: Shift
// down, Ctrl down, key down, key up, Ctrl up, Shift up.
void MainWindow::chord(const std::vector<WORD>& held, WORD vk, DWORD flags) {
    std::vector<INPUT> in;
    for (WORD h : held)
        in.push_back(keyInput(h, 0, 0));
    in.push_back(keyInput(vk, 0, flags));
    in.push_back(keyInput(vk, 0, flags | KEYEVENTF_KEYUP));
    for (auto h = held.rbegin(); h != held.rend(); ++h)
        in.push_back(keyInput(*h, 0, KEYEVENTF_KEYUP));
    sendInput(in);
}

void MainWindow::type(const std::wstring& chars) {
    for (wchar_t c : chars) {
        // KEYEVENTF_UNICODE takes the UTF-16 unit in the scan field with a virtual key of 0, so
        // the text does not depend on the keyboard layout.
        INPUT in[2] = {keyInput(0, c, KEYEVENTF_UNICODE),
                       keyInput(0, c, KEYEVENTF_UNICODE | KEYEVENTF_KEYUP)};
        sendInput({in[0], in[1]});
    }
}

void MainWindow::hover(HWND control, int x, int y) {
    POINT p{x, y};
    ClientToScreen(control, &p);
    // A real move of the pointer, which the window sees as WM_MOUSEMOVE.
    INPUT in{};
    in.type = INPUT_MOUSE;
    // Absolute moves run from 0 to 65535 across the primary screen. At a width of 1920, x = 1919
    // maps to 65535 and x = 960 to 32785; the -1 makes the last pixel reach the end of the range.
    in.mi.dx = MulDiv(p.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    in.mi.dy = MulDiv(p.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    // Sent directly, not through sendInput(), which would wait for a counted message that a move
    // does not produce.
    SendInput(1, &in, sizeof(INPUT));
    pump(0);
}

void MainWindow::click(HWND control, int x, int y, int times) {
    POINT p{x, y};
    ClientToScreen(control, &p);
    // The button inputs below carry no position and act where the pointer is, so it has to be
    // moved first.
    SetCursorPos(p.x, p.y);
    pump(0);
    // Even entries press and odd ones release. With times = 2, all four go out in one SendInput
    // call, close enough together to count as a double click.
    std::vector<INPUT> in(2 * static_cast<std::size_t>(times));
    for (std::size_t i = 0; i < in.size(); ++i) {
        in[i].type = INPUT_MOUSE;
        in[i].mi.dwFlags = i % 2 == 0 ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
    }
    sendInput(in);
}

teilwerk::test::Photo MainWindow::photograph(HWND control) {
    HWND top = GetAncestor(control, GA_ROOT);
    // Without RDW_INVALIDATE this paints only what is already waiting to be painted.
    RedrawWindow(top, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    RECT area;
    GetClientRect(control, &area);
    // Treats the rectangle as two points, which gives the control's position within the top
    // window's client area, the origin of the device context below.
    MapWindowPoints(control, top, reinterpret_cast<POINT*>(&area), 2);
    teilwerk::test::Photo photo;
    photo.width = area.right - area.left;
    photo.height = area.bottom - area.top;
    if (photo.width <= 0 || photo.height <= 0)
        return {};
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = photo.width;
    info.bmiHeader.biHeight = -photo.height; // top down
    info.bmiHeader.biPlanes = 1;
    // At 32 bits a row needs no padding, so the copy loop can walk the bitmap as one run of width
    // * height * 4 bytes.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // The top window's client area with its children in it, as shown: no DCX_CLIPCHILDREN.
    HDC shown = GetDCEx(top, nullptr, DCX_CACHE);
    HDC memory = CreateCompatibleDC(shown);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    EXPECT_TRUE(
        BitBlt(memory, 0, 0, photo.width, photo.height, shown, area.left, area.top, SRCCOPY));
    // GDI may batch its drawing; the flush makes sure the copy is finished before the bits are
    // read directly.
    GdiFlush();
    const auto* bgra = static_cast<const unsigned char*>(bits);
    photo.pixels.reserve(static_cast<std::size_t>(photo.width) *
                         static_cast<std::size_t>(photo.height));
    // The bytes lie in the order blue, green, red, unused, and are turned round to red, green,
    // blue.
    for (int i = 0; i < photo.width * photo.height; ++i, bgra += 4)
        photo.pixels.push_back({bgra[2], bgra[1], bgra[0]});
    // A bitmap cannot be deleted while it is selected into a device context.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(top, shown);
    return photo;
}

bool MainWindow::struckThrough(HWND control) {
    // Zeroed first, so a control without a font of its own reads as not struck through.
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font,
               &font);
    return font.lfStrikeOut != 0;
}

std::wstring MainWindow::accessibleText(HWND control, bool description) {
    // Only a successful call may be balanced with CoUninitialize, and that includes S_FALSE for a
    // thread already initialised.
    const bool com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    std::wstring result;
    IAccessible* object = nullptr;
    if (AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                   reinterpret_cast<void**>(&object)) == S_OK &&
        object) {
        VARIANT self{};
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        BSTR s = nullptr;
        // An object without the requested text answers with something other than S_OK, and the
        // result stays empty.
        if ((description ? object->get_accDescription(self, &s) : object->get_accName(self, &s)) ==
                S_OK &&
            s)
            result = s;
        SysFreeString(s);
        object->Release();
    }
    if (com)
        CoUninitialize();
    return result;
}

std::wstring MainWindow::text(HWND control) {
    // The extra unit holds the terminator. For "45" the buffer has 3 units, GetWindowTextW returns
    // 2, and the resize drops the terminator.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

bool MainWindow::isChecked(HWND item) {
    return SendMessageW(item, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

std::pair<DWORD, DWORD> MainWindow::selection(HWND edit) {
    DWORD start = 0, end = 0;
    // The positions are read through pointers because the message's return value has only 16 bits
    // for each.
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
}

void MainWindow::setClipboard(const std::wstring& chars) {
    ASSERT_TRUE(OpenClipboard(window->Handle()));
    EmptyClipboard();
    const std::size_t bytes = (chars.size() + 1) * sizeof(wchar_t);
    // SetClipboardData needs movable memory and owns it once it succeeds, so it is not freed here.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    std::memcpy(GlobalLock(memory), chars.c_str(), bytes);
    GlobalUnlock(memory);
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
}

SystemColours::SystemColours(const std::vector<Setting>& colours) {
    std::vector<COLORREF> values;
    for (const auto& [element, colour] : colours) {
        m_elements.push_back(element);
        // Every old colour is read before SetSysColors runs, so an element listed twice still
        // saves its original colour both times.
        m_saved.push_back(GetSysColor(element));
        values.push_back(colour);
    }
    EXPECT_TRUE(
        SetSysColors(static_cast<int>(m_elements.size()), m_elements.data(), values.data()));
}

SystemColours::~SystemColours() {
    SetSysColors(static_cast<int>(m_elements.size()), m_elements.data(), m_saved.data());
}

std::vector<SystemColours::Setting> SystemColours::dark() {
    return {{COLOR_WINDOW, RGB(61, 61, 61)},
            {COLOR_WINDOWTEXT, RGB(255, 255, 255)},
            {COLOR_BTNFACE, RGB(34, 32, 32)},
            {COLOR_GRAYTEXT, RGB(128, 128, 128)}};
}

std::vector<SystemColours::Setting> SystemColours::highContrastBlack() {
    return {{COLOR_WINDOW, RGB(0, 0, 0)},         {COLOR_WINDOWTEXT, RGB(255, 255, 255)},
            {COLOR_BTNFACE, RGB(0, 0, 0)},        {COLOR_BTNTEXT, RGB(255, 255, 255)},
            {COLOR_GRAYTEXT, RGB(63, 242, 63)},   {COLOR_HIGHLIGHT, RGB(26, 235, 255)},
            {COLOR_HIGHLIGHTTEXT, RGB(0, 0, 0)},  {COLOR_INFOBK, RGB(0, 0, 0)},
            {COLOR_INFOTEXT, RGB(255, 255, 255)}, {COLOR_BACKGROUND, RGB(0, 0, 0)}};
}

HighContrast::HighContrast() {
    HIGHCONTRASTW before{sizeof before, 0, nullptr};
    SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof before, &before, 0);
    m_savedFlags = before.dwFlags;
    wchar_t scheme[] = L"High Contrast Black";
    // Adds the switch to the flags already set. The scheme name sits in a local array because the
    // structure takes a non-const pointer.
    HIGHCONTRASTW on{sizeof on, before.dwFlags | HCF_HIGHCONTRASTON, scheme};
    m_switched = SystemParametersInfoW(SPI_SETHIGHCONTRAST, sizeof on, &on, SPIF_SENDCHANGE);
}

// Puts the saved flags back rather than clearing the switch, so a mode that was on beforehand
// stays on. Nothing is touched when switching failed.
HighContrast::~HighContrast() {
    if (!m_switched)
        return;
    HIGHCONTRASTW before{sizeof before, m_savedFlags, nullptr};
    SystemParametersInfoW(SPI_SETHIGHCONTRAST, sizeof before, &before, SPIF_SENDCHANGE);
}
