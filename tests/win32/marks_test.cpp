// SPDX-License-Identifier: MIT
// How the Win32 window draws the marks of a rejected input and of an out-of-date result, and how
// the system's accessible objects read its fields. When a mark shows and what a screen reader is
// told are in the shared table of window behaviour.
#include "window_fixture.h"

#include <oleacc.h>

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
