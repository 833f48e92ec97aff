// SPDX-License-Identifier: MIT
// The Win32 help window's own make-up: its owner, its controls, what the system's accessible
// objects read of it. What F1 and the help window do is in the shared table of window behaviour.
#include "helpwindow.h"
#include "window_fixture.h"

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
    // What a screen reader is told about the picture.
    static std::wstring description(const TfrmHilfe* help) { return text(help->view().Handle()); }
};

} // namespace

TEST_F(HelpTest, F1OpensAnOwnedHelpWindowBuiltOnlyThen) {
    EXPECT_EQ(FindWindowW(nullptr, L"Teilwerk – Hilfe"), nullptr);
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
    EXPECT_EQ(helpClient.bottom, 560);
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
    // The control's accessible name, or its description.
    const auto accessible = [](HWND hwnd, bool wantDescription) -> std::wstring {
        IAccessible* object = nullptr;
        if (FAILED(AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT),
                                              IID_IAccessible, reinterpret_cast<void**>(&object))))
            return L"(no accessible object)";
        VARIANT self{};
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        BSTR text = nullptr;
        if (wantDescription)
            object->get_accDescription(self, &text);
        else
            object->get_accName(self, &text);
        std::wstring result = text ? text : L"";
        SysFreeString(text);
        object->Release();
        return result;
    };
    const auto nameOf = [&](HWND hwnd) { return accessible(hwnd, false); };
    const auto descriptionOf = [&](HWND hwnd) { return accessible(hwnd, true); };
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

// On dark system colours the help text is drawn in them, light on dark, while the picture stays a
// white sheet of paper, set off by a sunken edge in the system's colours.
TEST_F(HelpTest, OnDarkColoursTheTextFollowsThemAndThePictureStaysASheetInAnEdge) {
    enterExample();
    TfrmHilfe* help = openHelp();
    ASSERT_NE(help, nullptr);
    const SystemColours dark(
        {RGB(61, 61, 61), RGB(255, 255, 255), RGB(34, 32, 32), RGB(128, 128, 128)});
    pump();
    for (HWND text : {help->helpText(), help->note()}) {
        HDC dc = CreateCompatibleDC(nullptr);
        SendMessageW(help->Handle(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                     reinterpret_cast<LPARAM>(text));
        EXPECT_EQ(GetTextColor(dc), RGB(255, 255, 255));
        EXPECT_EQ(GetBkColor(dc), RGB(34, 32, 32));
        DeleteDC(dc);
    }
    HWND view = help->view().Handle();
    EXPECT_TRUE(GetWindowLongW(view, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    UpdateWindow(view);
    HDC dc = GetDC(view);
    EXPECT_EQ(GetPixel(dc, 2, 2), RGB(255, 255, 255)) << "the sheet keeps its paper";
    ReleaseDC(view, dc);
}
