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
}

TEST_F(HelpTest, AScreenReaderIsToldTheSetUpInWords) {
    enterExample();
    TfrmHilfe* help = openHelp();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(accessibleText(help->view().Handle(), false), description(help));
    EXPECT_NE(accessibleText(help->helpText(), false).find(L"nicht bis zur Mitte des Sägeblatts"),
              std::wstring::npos);
}

TEST_F(HelpTest, GoesWithTheMainWindow) {
    TfrmHilfe* help = openHelp();
    ASSERT_NE(help, nullptr);
    HWND hwnd = help->Handle();
    DestroyWindow(window->Handle());
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(help->Handle(), nullptr);
}
