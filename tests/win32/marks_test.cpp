// SPDX-License-Identifier: MIT
// How the Win32 window draws the marks of a rejected input and of an out-of-date result, and how
// the system's accessible objects read its fields. When a mark shows and what a screen reader is
// told are in the shared table of window behaviour.
#include "window_fixture.h"

#include <teilwerk/form/colours.h>

#include <oleacc.h>

#include <array>
#include <string>

namespace {

using teilwerk::form::FormColor;
using teilwerk::test::ReadText;

FormColor colourOf(COLORREF c) {
    return {GetRValue(c), GetGValue(c), GetBValue(c)};
}

const FormColor silver{192, 192, 192};

} // namespace

class MarksTest : public WindowTest {
  public:
    // The field as the window shows it: its background and the colour of its text, read from the
    // window's pixels.
    static ReadText shown(HWND field) { return teilwerk::test::readText(photograph(field)); }

    void expectInvalid(HWND input, bool invalid) {
        const ReadText r = shown(input);
        const FormColor background =
            invalid ? FormColor{255, 224, 224} : colourOf(GetSysColor(COLOR_WINDOW));
        EXPECT_EQ(r.background, background);
        EXPECT_EQ(r.text, colourOf(GetSysColor(COLOR_WINDOWTEXT))) << "the text keeps its colour";
        EXPECT_FALSE(struckThrough(input));
    }

    // On the default colours the results keep the silver fields with the system's greyed text;
    // an out-of-date one is struck through in a grey nearer the silver.
    void expectOutOfDate(HWND result, bool outOfDate) {
        const ReadText r = shown(result);
        EXPECT_EQ(r.background, silver);
        const FormColor greyed = colourOf(GetSysColor(COLOR_GRAYTEXT));
        if (!outOfDate) {
            EXPECT_EQ(r.text, greyed);
        } else {
            EXPECT_TRUE(r.text.red == r.text.green && r.text.green == r.text.blue) << "grey";
            EXPECT_GT(r.text.red, greyed.red);
            EXPECT_LT(r.text.red, silver.red);
        }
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
        const SystemColours dark(SystemColours::dark());
        pump();
        const ReadText invalid = shown(window->edBreite);
        EXPECT_EQ(invalid.background, (FormColor{140, 36, 36})) << "the window colour tinted red";
        EXPECT_EQ(invalid.text, (FormColor{255, 255, 255}));
        EXPECT_EQ(shown(window->edHoehe).background, (FormColor{61, 61, 61}));

        // The results look like the system's disabled fields, their text lightened from the
        // greyed (128, 128, 128) to read at 4.5:1, the out-of-date one dimmer but still at 3:1.
        // How well each reads, on every scheme, is in the shared table.
        const ReadText current = shown(window->edSchnitt);
        const ReadText outOfDate = shown(window->edAnschlag);
        for (const ReadText& r : {current, outOfDate})
            EXPECT_EQ(r.background, (FormColor{34, 32, 32}));
        EXPECT_EQ(current.text, (FormColor{135, 135, 135}));
        EXPECT_EQ(outOfDate.text, (FormColor{107, 106, 106}));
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
