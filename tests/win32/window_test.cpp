// SPDX-License-Identifier: MIT
// What is the Win32 window's own: the calculation state it drives, the texts it writes itself, how
// it draws its result fields, its tooltip tools, its frame and its scaling. What the user does and
// sees is in the shared table of window behaviour.
#include "window_fixture.h"

#include <commctrl.h>

#include <functional>

TEST_F(WindowTest, TheCalculationStateFollowsTheWindow) {
    const teilwerk::CalcState& s = window->form().state();
    EXPECT_EQ(s.Richtung, -1);
    EXPECT_EQ(s.Dicke, 3.0);
    EXPECT_EQ(s.Winkel, 45.0);
    EXPECT_EQ(s.Schnitt, 4.24);

    click(window->edHoehe);
    type(L"2");
    EXPECT_EQ(window->form().state().Schnitt, 4.242640687119285);

    click(window->rgRichtung.Items[1]);
    EXPECT_EQ(window->form().state().Richtung, 1);
}

TEST_F(WindowTest, ProgramWrittenTextsStartNoRecalculation) {
    // Texts that the program sets raise EN_CHANGE as well; only the user's count.
    SendMessageW(window->edSchnitt, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"1,00"));
    SendMessageW(window->edAnschlag, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"2,00"));
    EXPECT_TRUE(runs.empty());
    click(window->edWinkel);
    type(L"0");
    EXPECT_EQ(runs.size(), 1u) << "one user change, one run, whatever it writes";
}

TEST_F(WindowTest, ResultFieldsAreDisabledAndGreyedOnSilver) {
    for (HWND result : {window->edSchnitt, window->edAnschlag}) {
        EXPECT_FALSE(IsWindowEnabled(result));
        HDC dc = CreateCompatibleDC(nullptr);
        const LRESULT brush =
            SendMessageW(window->Handle(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                         reinterpret_cast<LPARAM>(result));
        EXPECT_NE(brush, 0);
        EXPECT_EQ(GetBkColor(dc), RGB(192, 192, 192));
        EXPECT_EQ(GetTextColor(dc), GetSysColor(COLOR_GRAYTEXT));
        DeleteDC(dc);
    }
    for (HWND input : {window->edDicke, window->edWinkel, window->edHoehe, window->edBreite})
        EXPECT_TRUE(IsWindowEnabled(input));
}

// The group's frame lets the mouse through to the window, so its tooltip is a tool of the window's
// area that the frame covers, the items included; the items and the inputs are tools of their own.
TEST_F(WindowTest, TheGroupsToolCoversItsWholeFrame) {
    HWND tips = window->toolTips();
    const std::wstring richtung = L"vom Anschlag weg (links) oder zum Anschlag hin";
    TTTOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    ti.hwnd = window->Handle();
    ti.uId = static_cast<UINT_PTR>(GetDlgCtrlID(window->rgRichtung.Handle));
    wchar_t buffer[128] = {};
    ti.lpszText = buffer;
    ASSERT_TRUE(SendMessageW(tips, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&ti)));
    EXPECT_EQ(std::wstring(buffer), richtung);
    RECT group;
    GetWindowRect(window->rgRichtung.Handle, &group);
    MapWindowPoints(nullptr, window->Handle(), reinterpret_cast<POINT*>(&group), 2);
    EXPECT_TRUE(EqualRect(&ti.rect, &group));
    EXPECT_EQ(SendMessageW(tips, TTM_GETTOOLCOUNT, 0, 0), 7);
}

namespace {

// The timer messages the tooltip control has taken from the queue: a tip about to show shows, or
// does not, when the control's timer fires.
HWND timedTips = nullptr;
int tipTimers = 0;
LRESULT CALLBACK countTipTimers(int code, WPARAM remove, LPARAM message) {
    const MSG& m = *reinterpret_cast<const MSG*>(message);
    if (code == HC_ACTION && remove == PM_REMOVE && m.message == WM_TIMER && m.hwnd == timedTips)
        ++tipTimers;
    return CallNextHookEx(nullptr, code, remove, message);
}

} // namespace

TEST_F(WindowTest, AKeyPressOrAClickHidesATooltipAndCancelsOneAboutToShow) {
    HWND tips = window->toolTips();
    const auto waitUntil = [this](const std::function<bool()>& done) {
        const DWORD deadline = GetTickCount() + 20000;
        while (!done() && static_cast<LONG>(deadline - GetTickCount()) > 0)
            pump(10);
        return done();
    };
    const auto shows = [tips] { return IsWindowVisible(tips) != FALSE; };
    const auto pointAt = [&](HWND control) {
        hover(window->Label1); // on the window, where no tool is
        hover(control);
    };
    pointAt(window->edDicke);
    ASSERT_TRUE(waitUntil(shows)) << "shows after half a second when nothing cancels it";
    key(VK_SHIFT);
    EXPECT_TRUE(waitUntil([&] { return !shows(); })) << "a modifier alone hides it";

    timedTips = tips;
    HHOOK hook = SetWindowsHookExW(WH_GETMESSAGE, countTipTimers, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    const struct {
        const char* what;
        std::function<void(WindowTest&)> act;
    } cancels[] = {
        {"a modifier alone", [](WindowTest& t) { t.key(VK_CONTROL); }},
        {"a character", [](WindowTest& t) { t.type(L"1"); }},
        {"a click", [](WindowTest& t) { t.click(t.window->edBreite); }},
    };
    for (const auto& c : cancels) {
        SCOPED_TRACE(c.what);
        pointAt(window->edBreite); // the tip is about to show
        c.act(*this);
        const int before = tipTimers;
        // Until the control's timer has fired once more: a tip about to show would show then.
        waitUntil([&] { return tipTimers > before; });
        EXPECT_FALSE(shows());
    }
    UnhookWindowsHookEx(hook);

    pointAt(window->edHoehe);
    EXPECT_TRUE(waitUntil(shows)) << "the next move of the pointer brings the tips back";
}

TEST_F(WindowTest, HasAFixedSizeWithoutMaximizeBox) {
    const LONG style = GetWindowLongW(window->Handle(), GWL_STYLE);
    EXPECT_FALSE(style & WS_THICKFRAME);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_TRUE(style & WS_SYSMENU);
    RECT client;
    GetClientRect(window->Handle(), &client);
    EXPECT_EQ(client.right, 354);
    EXPECT_EQ(client.bottom, 242);
    wchar_t caption[32] = {};
    GetWindowTextW(window->Handle(), caption, 32);
    EXPECT_EQ(std::wstring(caption), L"Teilwerk");
    EXPECT_NE(GetClassLongPtrW(window->Handle(), GCLP_HICON), 0) << "MAINICON";
}

// The layout grows with the text height H of "0" in the window font: edges scale by H / 16.
TEST(WindowScaling, GrowsWithTheTextHeightOfTheWindowFont) {
    for (int dpi : {96, 120, 144}) {
        SCOPED_TRACE(dpi);
        TfrmMain w(GetModuleHandleW(nullptr), u",", dpi);
        const int h = w.textHeight();
        const auto s = [h](int v) { return (v * h + 8) / 16; };
        if (dpi == 96) {
            EXPECT_EQ(h, 16);
        }
        RECT client;
        GetClientRect(w.Handle(), &client);
        EXPECT_EQ(client.right, s(354));
        EXPECT_EQ(client.bottom, s(242));
        RECT dicke;
        GetWindowRect(w.edDicke, &dicke);
        MapWindowPoints(nullptr, w.Handle(), reinterpret_cast<POINT*>(&dicke), 2);
        EXPECT_EQ(dicke.left, s(290));
        EXPECT_EQ(dicke.top, s(45));
        EXPECT_EQ(dicke.right, s(339));
        EXPECT_EQ(dicke.bottom - dicke.top, h + 8);
    }
}
