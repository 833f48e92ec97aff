// SPDX-License-Identifier: MIT
// How the Win32 window draws the marks of a rejected input and of an out-of-date result, and how
// the system's accessible objects read its fields. When a mark shows and what a screen reader is
// told are in the shared table of window behaviour.
#include "window_fixture.h"

#include <teilwerk/form/colours.h>

#include <oleacc.h>

#include <array>
#include <string>

class MarksTest : public WindowTest {
  public:
    // A pixel of the control as drawn on the screen: its top right corner inside the border, where
    // no text reaches.
    static COLORREF pixelOf(HWND control) {
        UpdateWindow(control);
        RECT client;
        GetClientRect(control, &client);
        HDC dc = GetDC(control);
        const COLORREF pixel = GetPixel(dc, client.right - 2, 1);
        ReleaseDC(control, dc);
        return pixel;
    }

    void expectInvalid(HWND input, bool invalid) {
        const Colours c = coloursOf(input);
        const COLORREF background = invalid ? RGB(255, 224, 224) : GetSysColor(COLOR_WINDOW);
        EXPECT_EQ(c.background, background);
        EXPECT_EQ(c.brush, background);
        EXPECT_EQ(c.text, GetSysColor(COLOR_WINDOWTEXT)) << "the text keeps its colour";
        EXPECT_EQ(pixelOf(input), background);
        EXPECT_FALSE(struckThrough(input));
    }

    void expectOutOfDate(HWND result, bool outOfDate) {
        const Colours c = coloursOf(result);
        EXPECT_EQ(c.background, RGB(192, 192, 192));
        EXPECT_EQ(c.text, outOfDate ? RGB(150, 150, 150) : GetSysColor(COLOR_GRAYTEXT));
        EXPECT_EQ(struckThrough(result), outOfDate);
        EXPECT_EQ(window->markDescription(result), outOfDate ? L"veraltet" : L"");
    }

    void enter(HWND field, const std::wstring& chars) {
        click(field, 2, 4);
        key(VK_HOME);
        key(VK_END, true);
        type(chars);
    }
};

TEST_F(MarksTest, ARejectedWidthMarksItselfAndTheFenceUntilItReadsAgain) {
    enter(window->edHoehe, L"20");
    enter(window->edBreite, L"100");
    ASSERT_EQ(text(window->edAnschlag), L"37,88");
    expectInvalid(window->edBreite, false);
    expectOutOfDate(window->edAnschlag, false);

    type(L"x");
    EXPECT_EQ(text(window->edBreite), L"100x");
    EXPECT_EQ(text(window->edAnschlag), L"37,88") << "no result is rewritten";
    expectInvalid(window->edBreite, true);
    EXPECT_EQ(window->markDescription(window->edBreite), L"Gesamtbreite des Werkstücks, ungültig");
    expectOutOfDate(window->edAnschlag, true);
    expectOutOfDate(window->edSchnitt, false);
    for (HWND other : {window->edDicke, window->edWinkel, window->edHoehe})
        expectInvalid(other, false);

    key(VK_BACK);
    EXPECT_EQ(text(window->edBreite), L"100");
    expectInvalid(window->edBreite, false);
    EXPECT_EQ(window->markDescription(window->edBreite), L"");
    expectOutOfDate(window->edAnschlag, false);
}

TEST_F(MarksTest, AThicknessRejectedWhileTheAngleChangesLeavesKerfAndFenceOutOfDate) {
    enter(window->edHoehe, L"20");
    enter(window->edBreite, L"100");
    enter(window->edDicke, L"-");
    enter(window->edWinkel, L"30");
    EXPECT_EQ(text(window->edAnschlag), L"42,11") << "worked out from the old kerf";
    expectInvalid(window->edDicke, true);
    expectOutOfDate(window->edSchnitt, true);
    expectOutOfDate(window->edAnschlag, true);

    enter(window->edDicke, L"3,0");
    EXPECT_EQ(text(window->edAnschlag), L"42,49");
    expectInvalid(window->edDicke, false);
    expectOutOfDate(window->edSchnitt, false);
    expectOutOfDate(window->edAnschlag, false);
}

namespace {

double contrast(COLORREF a, COLORREF b) {
    const auto colour = [](COLORREF c) {
        return teilwerk::form::FormColor{GetRValue(c), GetGValue(c), GetBValue(c)};
    };
    return teilwerk::form::contrastRatio(colour(a), colour(b));
}

} // namespace

// SetSysColors tells every window with WM_SYSCOLORCHANGE, as a change in the control panel does.
TEST_F(MarksTest, ADarkSchemeWhileRunningRecoloursTheMarksAndChangesNoText) {
    enter(window->edHoehe, L"20");
    enter(window->edBreite, L"100x");
    expectInvalid(window->edBreite, true);
    const std::array<HWND, 6> fields{window->edDicke,  window->edWinkel,  window->edHoehe,
                                     window->edBreite, window->edSchnitt, window->edAnschlag};
    std::array<std::wstring, 6> texts;
    for (std::size_t i = 0; i < fields.size(); ++i)
        texts[i] = text(fields[i]);
    const std::size_t recalculations = runs.size();
    {
        // Window, window text, button face (a disabled edit's background), greyed text.
        const SystemColours dark(
            {RGB(61, 61, 61), RGB(255, 255, 255), RGB(34, 32, 32), RGB(128, 128, 128)});
        pump();
        const COLORREF darkRed = RGB(140, 36, 36); // the window colour tinted toward red
        const Colours invalid = coloursOf(window->edBreite);
        EXPECT_EQ(invalid.background, darkRed);
        EXPECT_EQ(invalid.brush, darkRed);
        EXPECT_EQ(invalid.text, RGB(255, 255, 255));
        EXPECT_GE(contrast(invalid.background, invalid.text), 4.5);
        EXPECT_EQ(pixelOf(window->edBreite), darkRed);
        EXPECT_EQ(pixelOf(window->edHoehe), RGB(61, 61, 61));

        // The results look like the system's disabled fields, their text readable, the
        // out-of-date one dimmer but still at 3:1.
        const Colours current = coloursOf(window->edSchnitt);
        const Colours outOfDate = coloursOf(window->edAnschlag);
        for (const Colours& c : {current, outOfDate}) {
            EXPECT_EQ(c.background, RGB(34, 32, 32));
            EXPECT_EQ(c.brush, RGB(34, 32, 32));
        }
        EXPECT_EQ(pixelOf(window->edAnschlag), RGB(34, 32, 32));
        EXPECT_GE(contrast(current.text, current.background), 4.5);
        EXPECT_GE(contrast(outOfDate.text, outOfDate.background), 3.0);
        EXPECT_LT(contrast(outOfDate.text, outOfDate.background),
                  contrast(current.text, current.background));
    }
    pump();
    // Back to the colours before: as they always were.
    expectInvalid(window->edBreite, true);
    expectOutOfDate(window->edAnschlag, true);
    expectOutOfDate(window->edSchnitt, false);
    for (std::size_t i = 0; i < fields.size(); ++i)
        EXPECT_EQ(text(fields[i]), texts[i]);
    EXPECT_EQ(runs.size(), recalculations);
}

// A screen reader reads each field by its label: the system names an edit after the static text
// right before it in the z-order. Wine 8 keeps no dynamic annotation (SetHwndPropStr answers
// E_NOTIMPL), so the mark descriptions are read back only where the system took them.
TEST_F(MarksTest, EachFieldIsNamedAfterItsLabelAndAMarkIsInItsDescription) {
    const struct {
        HWND field, label;
    } fields[] = {
        {window->edDicke, window->Label1},    {window->edWinkel, window->Label2},
        {window->edHoehe, window->Label3},    {window->edBreite, window->Label4},
        {window->edAnschlag, window->Label5}, {window->edSchnitt, window->Label6},
    };
    for (const auto& f : fields) {
        SCOPED_TRACE(testing::Message() << "field of " << text(f.label));
        EXPECT_EQ(GetWindow(f.field, GW_HWNDPREV), f.label);
        EXPECT_EQ(accessibleText(f.field, true), L"") << "unmarked: the control's own description";
    }

    // The results are read-only: the system reports them unavailable.
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    for (HWND result : {window->edSchnitt, window->edAnschlag}) {
        IAccessible* object = nullptr;
        ASSERT_EQ(AccessibleObjectFromWindow(result, static_cast<DWORD>(OBJID_CLIENT),
                                             IID_IAccessible, reinterpret_cast<void**>(&object)),
                  S_OK);
        VARIANT state{};
        EXPECT_EQ(object->get_accState(self, &state), S_OK);
        EXPECT_TRUE(state.lVal & STATE_SYSTEM_UNAVAILABLE);
        object->Release();
    }
    CoUninitialize();

    enter(window->edHoehe, L"20");
    enter(window->edBreite, L"100x");
    const std::wstring invalid = L"Gesamtbreite des Werkstücks, ungültig";
    EXPECT_EQ(window->markDescription(window->edBreite), invalid);
    EXPECT_EQ(window->markDescription(window->edAnschlag), L"veraltet");
    if (window->systemHasMarkDescriptions()) {
        EXPECT_EQ(accessibleText(window->edBreite, true), invalid);
        EXPECT_EQ(accessibleText(window->edAnschlag, true), L"veraltet");
        key(VK_BACK);
        EXPECT_EQ(accessibleText(window->edBreite, true), L"");
    }
}
