// SPDX-License-Identifier: MIT
// F1 and the help window with the picture of the set-up, under real key and mouse input.
#include "helpwindow.h"
#include "window_fixture.h"

#include <oleacc.h>

#include <cstdint>
#include <cstring>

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
    static std::wstring wholeText(HWND hwnd) {
        std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
        text.resize(static_cast<std::size_t>(
            GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
        return text;
    }
    // What a screen reader is told about the picture.
    static std::wstring description(const TfrmHilfe* help) {
        return wholeText(help->view().Handle());
    }
    // The picture as the window paints it, hashed (FNV-1a over the pixels).
    static std::uint64_t pictureHash(const TfrmHilfe* help) {
        HWND view = help->view().Handle();
        RECT client;
        GetClientRect(view, &client);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = client.right;
        info.bmiHeader.biHeight = -client.bottom;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = SelectObject(dc, bitmap);
        EXPECT_TRUE(PrintWindow(view, dc, PW_CLIENTONLY));
        GdiFlush();
        std::uint64_t hash = 0xcbf29ce484222325u;
        const auto* bytes = static_cast<const unsigned char*>(bits);
        for (LONG i = 0; i < client.right * client.bottom * 4; ++i)
            hash = (hash ^ bytes[i]) * 0x100000001b3u;
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        return hash;
    }
};

} // namespace

TEST_F(HelpTest, F1OpensAnOwnedHelpWindowBuiltOnlyThen) {
    EXPECT_EQ(window->helpWindow(), nullptr);
    EXPECT_EQ(FindWindowW(nullptr, L"Teilwerk – Hilfe"), nullptr);
    enterExample();
    const std::size_t computed = runs.size();
    TfrmHilfe* help = openHelp();
    ASSERT_NE(help, nullptr);
    HWND hwnd = help->Handle();
    EXPECT_TRUE(IsWindowVisible(hwnd));
    EXPECT_EQ(GetForegroundWindow(), hwnd);
    EXPECT_EQ(text(hwnd), L"Teilwerk – Hilfe");
    // Owned, so no taskbar button or task-switcher entry of its own, and gone with the main window.
    EXPECT_EQ(GetWindow(hwnd, GW_OWNER), window->Handle());
    EXPECT_FALSE(GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_APPWINDOW);
    EXPECT_FALSE(GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD);
    EXPECT_TRUE(IsWindowEnabled(window->Handle())) << "not modal";

    EXPECT_EQ(description(help).substr(0, 56),
              L"Sägeblatt 45° vom Anschlag weg geneigt, Anschlag 37,88 m");
    EXPECT_NE(wholeText(help->helpText()).find(L"Tischoberfläche"), std::wstring::npos);
    EXPECT_TRUE(IsWindowVisible(help->helpText()));
    EXPECT_FALSE(IsWindowVisible(help->note())) << "everything is current: no note";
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
    const auto nameOf = [](HWND hwnd) -> std::wstring {
        IAccessible* object = nullptr;
        if (FAILED(AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT),
                                              IID_IAccessible, reinterpret_cast<void**>(&object))))
            return L"(no accessible object)";
        VARIANT self{};
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        BSTR name = nullptr;
        object->get_accName(self, &name);
        std::wstring result = name ? name : L"";
        SysFreeString(name);
        object->Release();
        return result;
    };
    const auto descriptionOf = [](HWND hwnd) -> std::wstring {
        IAccessible* object = nullptr;
        if (FAILED(AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT),
                                              IID_IAccessible, reinterpret_cast<void**>(&object))))
            return L"(no accessible object)";
        VARIANT self{};
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        BSTR text = nullptr;
        object->get_accDescription(self, &text);
        std::wstring result = text ? text : L"";
        SysFreeString(text);
        object->Release();
        return result;
    };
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

TEST_F(HelpTest, TheDrawingFollowsTheDirectionAndTheAngle) {
    enterExample();
    TfrmHilfe* help = openHelp();
    ASSERT_NE(help, nullptr);
    const std::uint64_t links = pictureHash(help);
    const std::wstring linksWords = description(help);
    // The user goes back to the main window; the help window stays open beside it.
    backToMainWindow();
    EXPECT_TRUE(IsWindowVisible(help->Handle()));

    click(window->rgRichtung.Items[1]);
    EXPECT_NE(pictureHash(help), links);
    EXPECT_NE(description(help).find(L"zum Anschlag hin geneigt, Anschlag 57,88"),
              std::wstring::npos)
        << description(help);

    click(window->rgRichtung.Items[0]);
    EXPECT_EQ(description(help), linksWords);
    EXPECT_EQ(pictureHash(help), links) << "the same set-up, the same picture";

    click(window->edWinkel);
    key(VK_END);
    key(VK_BACK);
    key(VK_BACK);
    type(L"30");
    const std::uint64_t thirty = pictureHash(help);
    EXPECT_NE(thirty, links);
    EXPECT_NE(description(help).find(L"30° vom Anschlag weg geneigt, Anschlag 42,49"),
              std::wstring::npos)
        << description(help);

    // An input that does not read greys the picture and says which.
    click(window->edBreite);
    type(L"x");
    EXPECT_TRUE(help->view().drawing().greyed);
    EXPECT_NE(pictureHash(help), thirty);
    EXPECT_TRUE(IsWindowVisible(help->note()));
    EXPECT_EQ(text(help->note()),
              L"Die Breite ist nicht lesbar; gezeigt wird die letzte vollständige Einstellung.");
}

TEST_F(HelpTest, EscapeHidesItAndTheMainWindowKeepsItsFocusRules) {
    click(window->edHoehe);
    TfrmHilfe* help = openHelp();
    ASSERT_NE(help, nullptr);
    HWND hwnd = help->Handle();
    ASSERT_EQ(GetForegroundWindow(), hwnd);
    key(VK_ESCAPE);
    EXPECT_FALSE(IsWindowVisible(hwnd));
    EXPECT_EQ(GetForegroundWindow(), window->Handle()) << "back to the main window";
    EXPECT_EQ(GetFocus(), window->edHoehe);
    key(VK_TAB);
    EXPECT_EQ(GetFocus(), window->edBreite);
    EXPECT_TRUE(runs.empty()); // F1, Escape and Tab computed nothing

    // F1 again brings the same window back; closing it only hides it too.
    EXPECT_EQ(openHelp(), help);
    EXPECT_EQ(help->Handle(), hwnd);
    EXPECT_TRUE(IsWindowVisible(hwnd));
    EXPECT_EQ(GetForegroundWindow(), hwnd);
    SendMessageW(hwnd, WM_CLOSE, 0, 0);
    pump();
    EXPECT_TRUE(IsWindow(hwnd));
    EXPECT_FALSE(IsWindowVisible(hwnd));
    EXPECT_EQ(GetFocus(), window->edBreite);
    EXPECT_EQ(openHelp(), help);
    EXPECT_TRUE(IsWindowVisible(hwnd));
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
