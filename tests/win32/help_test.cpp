// SPDX-License-Identifier: MIT
// The Win32 help window's own make-up: its owner, its controls, what the system's accessible
// objects read of it. What F1 and the help window do is in the shared table of window behaviour.
#include "helpwindow.h"
#include "window_fixture.h"

#include <oleacc.h>

#include <string>

namespace {

class HelpTest : public WindowTest {
  protected:
    void enterExample() {
        click(window->edHoehe);
        type(L"20");
        click(window->edBreite);
        type(L"100");
    }
    TfrmHilfe* openHelp() {
        key(VK_F1);
        pump(100);
        return window->helpWindow();
    }
    void backToMainWindow() {
        SetForegroundWindow(window->Handle());
        pump(100);
    }
    // What a screen reader is told about the picture.
    static std::wstring description(const TfrmHilfe* help) { return text(help->view().Handle()); }
};

} // namespace

TEST_F(HelpTest, F1OpensAnOwnedHelpWindowBuiltOnlyThen) {
    EXPECT_EQ(FindWindowW(nullptr, L"Teilwerk – Hilfe"), nullptr);
    const std::size_t computed = runs.size();
    TfrmHilfe* help = openHelp();
    ASSERT_NE(help, nullptr);
    HWND hwnd = help->Handle();
    // Owned, so no taskbar button or task-switcher entry of its own, and gone with the main window.
    EXPECT_EQ(GetWindow(hwnd, GW_OWNER), window->Handle());
    EXPECT_FALSE(GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_APPWINDOW);
    EXPECT_FALSE(GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD);
    EXPECT_TRUE(IsWindowEnabled(window->Handle())) << "not modal";

    EXPECT_TRUE(IsWindowVisible(help->helpText()));
    RECT view;
    GetClientRect(help->view().Handle(), &view);
    EXPECT_GT(view.bottom, 150) << "the picture has room above the text";
    RECT helpClient;
    GetClientRect(hwnd, &helpClient);
    EXPECT_EQ(helpClient.right, 520) << "the window font's text height is 16";
    EXPECT_EQ(helpClient.bottom, 940);
    // Beside the main window on its right, 8 pixels apart, their tops level: the screen has room.
    RECT main, beside;
    GetWindowRect(window->Handle(), &main);
    GetWindowRect(hwnd, &beside);
    EXPECT_EQ(beside.left, main.right + 8);
    EXPECT_EQ(beside.top, main.top);

    // The main window is as it was, and F1 computed nothing.
    RECT client;
    GetClientRect(window->Handle(), &client);
    EXPECT_EQ(client.right, 354);
    EXPECT_EQ(client.bottom, 242);
    EXPECT_EQ(runs.size(), computed);
}

TEST_F(HelpTest, AScreenReaderIsToldTheSetUpInWords) {
    enterExample();
    TfrmHilfe* help = openHelp();
    ASSERT_NE(help, nullptr);
    const auto nameOf = [](HWND hwnd) { return accessibleText(hwnd, false); };
    const auto descriptionOf = [](HWND hwnd) { return accessibleText(hwnd, true); };
    if (help->systemHasAccessibleTexts()) {
        // Each part by its name, and what it shows in its description.
        EXPECT_EQ(nameOf(help->view().Handle()), L"Zeichnung des Schnitts");
        EXPECT_EQ(descriptionOf(help->view().Handle()), description(help));
        EXPECT_EQ(nameOf(help->note()), L"Hinweis zur Zeichnung");
        EXPECT_EQ(nameOf(help->helpText()), L"Hilfe");
        EXPECT_NE(descriptionOf(help->helpText()).find(L"nicht bis zur Mitte des Sägeblatts"),
                  std::wstring::npos);
    } else {
        // Where the system keeps no annotations (Wine), the controls name themselves by their
        // texts: the picture's is the set-up in words.
        EXPECT_EQ(nameOf(help->view().Handle()), description(help));
        EXPECT_NE(nameOf(help->helpText()).find(L"nicht bis zur Mitte des Sägeblatts"),
                  std::wstring::npos);
    }
}

TEST_F(HelpTest, GoesWithTheMainWindow) {
    TfrmHilfe* help = openHelp();
    ASSERT_NE(help, nullptr);
    HWND hwnd = help->Handle();
    DestroyWindow(window->Handle());
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(help->Handle(), nullptr);
}

namespace {

using teilwerk::form::FormColor;
using teilwerk::form::Probemass;
using teilwerk::test::ReadText;

class ProbeschnittTest : public HelpTest {
  protected:
    void typeInto(TfrmHilfe* help, Probemass mass, const std::wstring& text) {
        click(help->field(mass));
        SendMessageW(help->field(mass), EM_SETSEL, 0, -1);
        if (text.empty())
            key(VK_DELETE);
        type(text);
    }
    static std::wstring lines(const TfrmHilfe* help) { return text(help->resultLines()); }
    // The field as the window shows it.
    static ReadText shown(const TfrmHilfe* help, Probemass mass) {
        return teilwerk::test::readText(photograph(help->field(mass)));
    }
};

} // namespace

// A STATIC control breaks its lines at "\r\n": the result lines are written so. What the section
// does is in the shared table.
TEST_F(ProbeschnittTest, TheResultLinesBreakAsAStaticControlDoes) {
    enterExample();
    TfrmHilfe* help = openHelp();
    ASSERT_NE(help, nullptr);
    typeInto(help, Probemass::AnschlagUnten, L"38,10");
    typeInto(help, Probemass::GegenseiteUnten, L"57,30");
    EXPECT_EQ(lines(help), L"Gemessene Schnittbreite: 4,60 mm\r\n"
                           L"Anschlag 0,40 mm zum Sägeblatt hin verschieben (auf 37,70 mm)");
}

// A field of the section that does not read is marked as the main window marks its inputs, on
// the system's colours: on dark ones the dark red tint under the white text, seen in the pixels.
TEST_F(ProbeschnittTest, AFieldThatDoesNotReadIsMarkedOnTheSystemsColours) {
    enterExample();
    TfrmHilfe* help = openHelp();
    ASSERT_NE(help, nullptr);
    typeInto(help, Probemass::GegenseiteUnten, L"57.30");
    key(VK_TAB); // no caret in the field
    ReadText marked = shown(help, Probemass::GegenseiteUnten);
    EXPECT_EQ(marked.background, (FormColor{255, 224, 224}));
    EXPECT_EQ(marked.text, (FormColor{0, 0, 0}));
    const SystemColours dark(SystemColours::dark());
    pump();
    marked = shown(help, Probemass::GegenseiteUnten);
    EXPECT_EQ(marked.background, (FormColor{140, 36, 36})) << "the window colour (61, 61, 61) "
                                                              "tinted red";
    EXPECT_EQ(marked.text, (FormColor{255, 255, 255})) << "the system's text colour";
    EXPECT_EQ(shown(help, Probemass::AnschlagUnten).background, (FormColor{61, 61, 61}));
}

// Below the help text, which keeps its place above; the result lines by their name where the
// system keeps the window's annotations, and by their text where it does not (Wine). The captions,
// the Tab order and the fields' names are in the shared table.
TEST_F(ProbeschnittTest, TheSectionLiesBelowTheHelpTextAndNamesItsResultLines) {
    enterExample();
    TfrmHilfe* help = openHelp();
    ASSERT_NE(help, nullptr);
    RECT box, helpText;
    GetWindowRect(help->sectionBox(), &box);
    GetWindowRect(help->helpText(), &helpText);
    EXPECT_GE(box.top, helpText.bottom);
    const std::wstring name = accessibleText(help->resultLines(), false);
    if (help->systemHasAccessibleTexts())
        EXPECT_EQ(name, L"Ergebnis des Probeschnitts");
    else
        EXPECT_EQ(name, lines(help));
}

// On dark system colours the help text is drawn in them, light on dark, while the picture stays a
// white sheet of paper, set off by a sunken edge in the system's colours.
TEST_F(HelpTest, OnDarkColoursTheTextFollowsThemAndThePictureStaysASheetInAnEdge) {
    enterExample();
    TfrmHilfe* help = openHelp();
    ASSERT_NE(help, nullptr);
    const SystemColours dark(SystemColours::dark());
    pump();
    for (HWND text : {help->helpText(), help->note()}) {
        if (!IsWindowVisible(text))
            continue; // the note, while it has nothing to say
        const ReadText shown = teilwerk::test::readText(photograph(text));
        EXPECT_EQ(shown.text, (FormColor{255, 255, 255}));
        EXPECT_EQ(shown.background, (FormColor{34, 32, 32}));
    }
    HWND view = help->view().Handle();
    EXPECT_TRUE(GetWindowLongW(view, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    UpdateWindow(view);
    HDC dc = GetDC(view);
    EXPECT_EQ(GetPixel(dc, 2, 2), RGB(255, 255, 255)) << "the sheet keeps its paper";
    ReleaseDC(view, dc);
}
