// SPDX-License-Identifier: MIT
// The window under the user's hands: presets, what starts a recalculation, keyboard and focus.
#include "window_fixture.h"

#include <commctrl.h>

#include <functional>

TEST_F(WindowTest, ShowsThePresetsAndHasComputedNothing) {
    EXPECT_EQ(text(window->edDicke), L"3,0");
    EXPECT_EQ(text(window->edWinkel), L"45");
    EXPECT_EQ(text(window->edSchnitt), L"4,24");
    for (HWND empty : {window->edHoehe, window->edBreite, window->edAnschlag})
        EXPECT_EQ(text(empty), L"");
    ASSERT_EQ(window->rgRichtung.Items.size(), 2u);
    EXPECT_TRUE(isChecked(window->rgRichtung.Items[0]));
    EXPECT_FALSE(isChecked(window->rgRichtung.Items[1]));
    EXPECT_EQ(GetFocus(), window->rgRichtung.Items[0]);
    EXPECT_TRUE(runs.empty());

    const teilwerk::CalcState& s = teilwerk::calcState();
    EXPECT_EQ(s.Richtung, -1);
    EXPECT_EQ(s.Dicke, 3.0);
    EXPECT_EQ(s.Winkel, 45.0);
    EXPECT_EQ(s.Schnitt, 4.24);
}

TEST_F(WindowTest, TypingHeightAndWidthFollowsTheRoadOfOneEvent) {
    click(window->edHoehe);
    type(L"2");
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].hoehe, L"2");
    EXPECT_EQ(runs[0].breite, L"");
    EXPECT_EQ(runs[0].winkel, L"45");
    EXPECT_EQ(runs[0].dicke, L"3,0");
    EXPECT_EQ(runs[0].itemIndex, 0);
    EXPECT_EQ(teilwerk::calcState().Schnitt, 4.242640687119285);
    EXPECT_EQ(text(window->edSchnitt), L"4,24");
    EXPECT_EQ(text(window->edAnschlag), L"");

    click(window->edBreite);
    const std::wstring expected[] = {L"-2,62", L"1,88", L"46,88"};
    for (int i = 0; i < 3; ++i) {
        type(std::wstring(1, L"100"[i]));
        EXPECT_EQ(text(window->edAnschlag), expected[i]);
    }
    // One run per character; writing the results started none.
    EXPECT_EQ(runs.size(), 4u);
}

// Every user change of an input text is one recalculation that already sees the new text; keys
// that only move the caret or the selection, and entering a field, are none.
TEST_F(WindowTest, EachUserEditOfAnInputIsOneRecalculation) {
    struct Case {
        const char* name;
        HWND TfrmMain::*field;
        std::function<void(WindowTest&)> act;
        const wchar_t* after;
        std::size_t recalculations;
    };
    const Case cases[] = {
        {"typing a character", &TfrmMain::edHoehe, [](WindowTest& t) { t.type(L"7"); }, L"7", 1},
        {"Backspace", &TfrmMain::edDicke,
         [](WindowTest& t) {
             t.key(VK_END);
             t.key(VK_BACK);
         },
         L"3,", 1},
        {"caret keys", &TfrmMain::edWinkel,
         [](WindowTest& t) {
             t.key(VK_HOME);
             t.key(VK_RIGHT);
             t.key(VK_END, true);
         },
         L"45", 0},
        {"Delete of a selection", &TfrmMain::edWinkel,
         [](WindowTest& t) {
             t.key(VK_HOME);
             t.key(VK_END, true);
             t.key(VK_DELETE);
         },
         L"", 1},
        {"cut", &TfrmMain::edDicke,
         [](WindowTest& t) {
             t.key(VK_HOME);
             t.key(VK_END, true);
             t.key('X', false, true);
         },
         L"", 1},
        {"paste over a selection", &TfrmMain::edDicke,
         [](WindowTest& t) {
             t.setClipboard(L"12,5");
             t.key(VK_HOME);
             t.key(VK_END, true);
             t.key('V', false, true);
         },
         L"12,5", 1},
        {"the same character typed over a selected one", &TfrmMain::edDicke,
         [](WindowTest& t) {
             t.key(VK_HOME);
             t.key(VK_RIGHT, true);
             t.type(L"3");
         },
         L"3,0", 1},
        // Wine reports an undo twice; the user made one change.
        {"undo", &TfrmMain::edDicke,
         [](WindowTest& t) {
             t.key(VK_END);
             t.type(L"5");
             t.key('Z', false, true);
         },
         L"3,0", 2},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!first) {
            TearDown();
            SetUp();
        }
        first = false;
        HWND field = (*window).*(c.field);
        click(field, 2, 4);
        runs.clear();
        c.act(*this);
        EXPECT_EQ(text(field), c.after);
        EXPECT_EQ(runs.size(), c.recalculations);
        if (!runs.empty()) {
            const Recalculation& last = runs.back();
            const std::wstring seen = field == window->edDicke    ? last.dicke
                                      : field == window->edWinkel ? last.winkel
                                      : field == window->edHoehe  ? last.hoehe
                                                                  : last.breite;
            EXPECT_EQ(seen, c.after);
        }
    }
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

TEST_F(WindowTest, ChangingTheDirectionIsOneRecalculationWithTheNewItemIndex) {
    HWND links = window->rgRichtung.Items[0];
    HWND rechts = window->rgRichtung.Items[1];
    click(rechts);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].itemIndex, 1);
    EXPECT_EQ(teilwerk::calcState().Richtung, 1);
    click(rechts);
    EXPECT_EQ(runs.size(), 1u) << "a click on the checked item changes nothing";
    click(window->rgRichtung.Handle, 40, 2);
    EXPECT_EQ(runs.size(), 1u) << "a click on the group's caption changes nothing";
    click(links);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1].itemIndex, 0);
}

TEST_F(WindowTest, ArrowKeysMoveTheCheckBetweenTheItemsOneRecalculationPerMove) {
    HWND links = window->rgRichtung.Items[0];
    HWND rechts = window->rgRichtung.Items[1];
    ASSERT_EQ(GetFocus(), links);
    const struct {
        WORD vk;
        HWND lands;
        int itemIndex;
    } moves[] = {{VK_DOWN, rechts, 1}, {VK_DOWN, links, 0}, {VK_RIGHT, rechts, 1},
                 {VK_UP, links, 0},    {VK_UP, rechts, 1},  {VK_LEFT, links, 0}};
    std::size_t expected = 0;
    for (const auto& m : moves) {
        key(m.vk);
        ++expected;
        EXPECT_EQ(GetFocus(), m.lands);
        EXPECT_TRUE(isChecked(m.lands));
        ASSERT_EQ(runs.size(), expected);
        EXPECT_EQ(runs.back().itemIndex, m.itemIndex);
    }
    key(VK_SPACE);
    EXPECT_EQ(runs.size(), expected) << "space on the checked item changes nothing";
}

TEST_F(WindowTest, TabCyclesThroughTheInputsInTabOrderAndSkipsTheResults) {
    HWND links = window->rgRichtung.Items[0];
    const HWND forward[] = {window->edDicke, window->edHoehe, window->edBreite, window->edWinkel,
                            links};
    for (HWND expected : forward) {
        key(VK_TAB);
        EXPECT_EQ(GetFocus(), expected);
    }
    const HWND backward[] = {window->edWinkel, window->edBreite, window->edHoehe, window->edDicke,
                             links};
    for (HWND expected : backward) {
        key(VK_TAB, true);
        EXPECT_EQ(GetFocus(), expected);
    }
    EXPECT_TRUE(runs.empty());

    // With "nach rechts" checked, that item is the group's tab stop.
    HWND rechts = window->rgRichtung.Items[1];
    key(VK_DOWN);
    key(VK_TAB);
    key(VK_TAB, true);
    EXPECT_EQ(GetFocus(), rechts);
}

TEST_F(WindowTest, CtrlTabMovesTheFocusNowhere) {
    const HWND start[] = {window->rgRichtung.Items[0], window->edDicke};
    for (HWND focus : start) {
        SetFocus(focus);
        key(VK_TAB, false, true);
        EXPECT_EQ(GetFocus(), focus);
        key(VK_TAB, true, true);
        EXPECT_EQ(GetFocus(), focus);
    }
    EXPECT_EQ(text(window->edDicke), L"3,0");
    EXPECT_TRUE(runs.empty());
}

TEST_F(WindowTest, TabSelectsTheWholeTextAClickSelectsNothing) {
    key(VK_TAB);
    ASSERT_EQ(GetFocus(), window->edDicke);
    EXPECT_EQ(selection(window->edDicke), std::make_pair(DWORD{0}, DWORD{3}));
    type(L"4");
    EXPECT_EQ(text(window->edDicke), L"4");
    EXPECT_EQ(runs.size(), 1u);

    click(window->edWinkel, 2, 4);
    ASSERT_EQ(GetFocus(), window->edWinkel);
    const auto [start, end] = selection(window->edWinkel);
    EXPECT_EQ(start, end);
}

TEST_F(WindowTest, EnterAndEscapeDoNothing) {
    key(VK_TAB);
    for (WORD vk : {VK_RETURN, VK_ESCAPE})
        key(vk);
    EXPECT_TRUE(IsWindowVisible(window->Handle()));
    EXPECT_EQ(GetFocus(), window->edDicke);
    EXPECT_EQ(text(window->edDicke), L"3,0");
    EXPECT_TRUE(runs.empty());
}

TEST_F(WindowTest, FocusComesBackToTheLastControlOnActivation) {
    click(window->edBreite);
    HWND other = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
    SetForegroundWindow(other);
    ASSERT_TRUE(pumpUntil([&] { return GetFocus() == other; }));
    SetForegroundWindow(window->Handle());
    EXPECT_TRUE(pumpUntil([&] { return GetFocus() == window->edBreite; }))
        << "the focus goes back to the field that had it";
    DestroyWindow(other);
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

TEST_F(WindowTest, TooltipsShowTheFormsTextsAfterHalfASecondForTwoAndAHalf) {
    HWND tips = window->toolTips();
    EXPECT_EQ(SendMessageW(tips, TTM_GETDELAYTIME, TTDT_INITIAL, 0), 500);
    EXPECT_EQ(SendMessageW(tips, TTM_GETDELAYTIME, TTDT_AUTOPOP, 0), 2500);

    const std::wstring richtung = L"vom Anschlag weg (links) oder zum Anschlag hin";
    const struct {
        HWND control;
        std::wstring text;
    } expected[] = {
        {window->rgRichtung.Items[0], richtung},
        {window->rgRichtung.Items[1], richtung},
        {window->edDicke, L"Schnittdicke des Sägeblatts"},
        {window->edHoehe, L"Höhe des Werkstücks"},
        {window->edBreite, L"Gesamtbreite des Werkstücks"},
        {window->edWinkel, L"Winkel des Sägeblatts"},
    };
    const auto tipOf = [&](HWND control) -> std::wstring {
        wchar_t buffer[128] = {};
        TTTOOLINFOW ti{};
        ti.cbSize = sizeof ti;
        ti.hwnd = window->Handle();
        ti.uId = reinterpret_cast<UINT_PTR>(control);
        ti.lpszText = buffer;
        SendMessageW(tips, TTM_GETTEXTW, 128, reinterpret_cast<LPARAM>(&ti));
        return buffer;
    };
    for (const auto& e : expected)
        EXPECT_EQ(tipOf(e.control), e.text);
    for (HWND none : {window->edSchnitt, window->edAnschlag, window->Label1, window->Label7})
        EXPECT_EQ(tipOf(none), L"");

    // The group's own tool covers its whole frame, the items included.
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

TEST_F(WindowTest, AKeyPressOrAClickHidesATooltipAndCancelsOneAboutToShow) {
    HWND tips = window->toolTips();
    const auto pointAt = [&](HWND control) {
        hover(window->Label1); // on the window, where no tool is
        hover(control);
    };
    pointAt(window->edDicke);
    pump(800);
    ASSERT_TRUE(IsWindowVisible(tips)) << "shows after half a second when nothing cancels it";
    key(VK_SHIFT);
    EXPECT_FALSE(IsWindowVisible(tips)) << "a modifier alone hides it";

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
        pointAt(window->edBreite);
        pump(100);
        c.act(*this);
        pump(800);
        EXPECT_FALSE(IsWindowVisible(tips));
    }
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
        TfrmMain w(GetModuleHandleW(nullptr), dpi);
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
