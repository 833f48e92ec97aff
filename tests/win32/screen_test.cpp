// SPDX-License-Identifier: MIT
// The help window on a laptop's screen. Wine gives a process started on a desktop of a name of its
// own a virtual desktop of the size its registry names for that desktop: this program starts
// itself there, once on 1366 x 768 and once on 1280 x 720, to run the case on that screen. Wine
// keeps the last virtual desktop's size as the screen's for the rest of its session, so
// scripts/test-win32.sh runs this after the other tests, in a session of its own
// (TEILWERK_SHORT_SCREENS=1); the test run skips it.
#include "helpwindow.h"
#include "window_fixture.h"

#include <teilwerk/form/probeschnitt.h>

#include <string>

namespace {

using teilwerk::form::Probemass;

// The screen the case runs on, "1366x768", for the started program only.
constexpr wchar_t screenVariable[] = L"TEILWERK_SCREEN";

std::wstring screenToRunOn() {
    wchar_t value[32] = {};
    const DWORD length = GetEnvironmentVariableW(screenVariable, value, 32);
    return length > 0 && length < 32 ? std::wstring(value, length) : std::wstring();
}

// Whether the control shows whole: inside the part under the picture as it is scrolled, and on
// the work area.
testing::AssertionResult inView(HWND control, HWND below, const RECT& work) {
    RECT shown, part;
    GetWindowRect(control, &shown);
    GetClientRect(below, &part);
    MapWindowPoints(below, nullptr, reinterpret_cast<POINT*>(&part), 2);
    const auto inside = [](const RECT& r, const RECT& in) {
        return r.left >= in.left && r.top >= in.top && r.right <= in.right && r.bottom <= in.bottom;
    };
    if (IsWindowVisible(control) && inside(shown, part) && inside(shown, work))
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "at " << shown.left << "," << shown.top << " to " << shown.right << ","
           << shown.bottom << "; shown from " << part.top << " to " << part.bottom
           << "; work area to " << work.right << "," << work.bottom;
}

class ShortScreenTest : public WindowTest {
  public:
    void SetUp() override {
        if (screenToRunOn().empty())
            GTEST_SKIP() << "runs on a desktop of a laptop's size, started by "
                            "HelpOnAShortScreen.FitsTheScreenAndTabBringsEveryPartIntoView";
        WindowTest::SetUp();
    }
    void TearDown() override {
        if (window)
            WindowTest::TearDown();
    }
};

} // namespace

TEST_F(ShortScreenTest, TheHelpFitsTheScreenAndTabBringsTheFieldsAndTheButtonIntoView) {
    const std::wstring screen = screenToRunOn();
    ASSERT_EQ(std::to_wstring(GetSystemMetrics(SM_CXSCREEN)) + L"x" +
                  std::to_wstring(GetSystemMetrics(SM_CYSCREEN)),
              screen)
        << "the desktop of that size";
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window->Handle(), MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT work = monitor.rcWork;
    ASSERT_LT(work.bottom - work.top, 900) << "a screen shorter than the help window";

    // The longest warning: leaning over the half at the fence, which is narrow, too.
    click(window->edHoehe);
    type(L"20");
    click(window->edBreite);
    type(L"100");
    click(window->rgRichtung.Items.at(1));
    key(VK_F1);
    ASSERT_TRUE(pumpUntil([this] {
        return window->helpWindow() && GetForegroundWindow() == window->helpWindow()->Handle();
    }));
    TfrmHilfe* help = window->helpWindow();
    HWND below = help->belowPicture();

    RECT frame;
    GetWindowRect(help->Handle(), &frame);
    EXPECT_TRUE(frame.left >= work.left && frame.top >= work.top && frame.right <= work.right &&
                frame.bottom <= work.bottom)
        << frame.left << "," << frame.top << " to " << frame.right << "," << frame.bottom;
    // The picture keeps its least height, its edge included, and the width it has on a large
    // screen.
    RECT picture, client;
    GetWindowRect(help->view().Handle(), &picture);
    GetClientRect(help->Handle(), &client);
    EXPECT_GE(picture.bottom - picture.top, 220);
    EXPECT_EQ(client.right, 520);

    // The measures of a cut, field by field with Tab, then on to the button.
    HWND first = help->field(Probemass::AnschlagUnten);
    ASSERT_TRUE(pumpUntil([&] { return GetFocus() == first; }));
    EXPECT_TRUE(inView(first, below, work));
    type(L"57,90");
    key(VK_TAB);
    ASSERT_EQ(GetFocus(), help->field(Probemass::GegenseiteUnten));
    EXPECT_TRUE(inView(GetFocus(), below, work));
    type(L"37,90");
    key(VK_TAB);
    ASSERT_EQ(GetFocus(), help->field(Probemass::AnschlagOben));
    EXPECT_TRUE(inView(GetFocus(), below, work));
    key(VK_TAB);
    ASSERT_TRUE(IsWindowEnabled(help->takeOverButton()));
    ASSERT_EQ(GetFocus(), help->takeOverButton());
    EXPECT_TRUE(inView(help->takeOverButton(), below, work));
    EXPECT_TRUE(inView(help->resultLines(), below, work)) << "the results above the button";

    // Shift+Tab back to the first field brings it into view again, scrolled no further than the
    // field asks, 16 pixels under it, so that as much of the warning and the text above it shows
    // as can (the whole warning where the field leaves room for it).
    key(VK_TAB, true);
    key(VK_TAB, true);
    key(VK_TAB, true);
    ASSERT_EQ(GetFocus(), first);
    EXPECT_TRUE(inView(first, below, work));
    RECT field, part;
    GetWindowRect(first, &field);
    GetClientRect(below, &part);
    MapWindowPoints(below, nullptr, reinterpret_cast<POINT*>(&part), 2);
    if (GetScrollPos(below, SB_VERT) > 0) {
        EXPECT_EQ(field.bottom + 16, part.bottom) << "scrolled no further than the field asks";
    } else {
        EXPECT_TRUE(inView(help->warning(), below, work));
    }
}

// Starts this program on a Wine desktop of each size, to run the case above there.
TEST(HelpOnAShortScreen, FitsTheScreenAndTabBringsEveryPartIntoView) {
    if (!screenToRunOn().empty())
        GTEST_SKIP() << "the started program itself";
    if (GetEnvironmentVariableW(L"TEILWERK_SHORT_SCREENS", nullptr, 0) == 0)
        GTEST_SKIP() << "changes the screen for the rest of Wine's session: "
                        "scripts/test-win32.sh runs it after the other tests";
    wchar_t self[MAX_PATH] = {};
    ASSERT_GT(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
    for (const std::wstring screen : {L"1366x768", L"1280x720"}) {
        SCOPED_TRACE(std::string(screen.begin(), screen.end()));
        std::wstring desktop = L"Teilwerk" + screen;
        HKEY desktops = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\Explorer\\Desktops", 0,
                                  nullptr, 0, KEY_SET_VALUE, nullptr, &desktops, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExW(desktops, desktop.c_str(), 0, REG_SZ,
                       reinterpret_cast<const BYTE*>(screen.c_str()),
                       static_cast<DWORD>((screen.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(desktops);

        std::wstring command =
            L"\"" + std::wstring(self) + L"\" --gtest_filter=ShortScreenTest.* --gtest_brief=1";
        STARTUPINFOW start{};
        start.cb = sizeof start;
        start.lpDesktop = desktop.data();
        start.dwFlags = STARTF_USESTDHANDLES;
        start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        start.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
        start.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        PROCESS_INFORMATION process{};
        SetEnvironmentVariableW(screenVariable, screen.c_str());
        const BOOL started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0,
                                            nullptr, nullptr, &start, &process);
        SetEnvironmentVariableW(screenVariable, nullptr);
        ASSERT_TRUE(started) << GetLastError();
        const DWORD waited = WaitForSingleObject(process.hProcess, 300000);
        DWORD status = 1;
        GetExitCodeProcess(process.hProcess, &status);
        if (waited != WAIT_OBJECT_0)
            TerminateProcess(process.hProcess, 1);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        EXPECT_EQ(waited, WAIT_OBJECT_0);
        EXPECT_EQ(status, 0u) << "the case failed on that screen (its output is above)";
    }
}
