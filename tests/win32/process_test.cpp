// SPDX-License-Identifier: MIT
// teilwerk.exe as a process: its show command, its one top-level window, its exit codes.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {

// Owns one started process from its constructor to its destructor, which ends a process still
// running, so a test that stops at a failed ASSERT does not leave the program open. Its windows
// are found by process id through the collect callback, so windows of other running copies do not
// count.
class Child {
  public:
    // showCommand < 0: no show command in the start-up information.
    Child(const wchar_t* exe, int showCommand = -1) {
        STARTUPINFOW si{};
        si.cb = sizeof si;
        // The system reads wShowWindow only with this flag. SW_HIDE is 0, so the value for no
        // command has to be negative.
        if (showCommand >= 0) {
            si.dwFlags = STARTF_USESHOWWINDOW;
            si.wShowWindow = static_cast<WORD>(showCommand);
        }
        // CreateProcessW may write into its command line, so this has to be a modifiable string.
        // The quotes keep a path with spaces together as one argument.
        std::wstring commandLine = std::wstring(L"\"") + exe + L"\" egal welche Argumente";
        started = CreateProcessW(exe, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                 nullptr, &si, &m_pi) != FALSE;
    }
    ~Child() {
        // After a failed start m_pi holds no handles to close.
        if (!started)
            return;
        // A wait of 0 ms only asks whether the process has ended. Exit code 99 differs from the 0
        // and 1 that the tests expect.
        if (WaitForSingleObject(m_pi.hProcess, 0) == WAIT_TIMEOUT)
            TerminateProcess(m_pi.hProcess, 99);
        CloseHandle(m_pi.hThread);
        CloseHandle(m_pi.hProcess);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // The visible top-level windows of the child, waiting until there is one with that class.
    std::vector<HWND> windows(const wchar_t* className, DWORD timeoutMs = 300000) const {
        // The sum may wrap round with the tick count; the signed difference in the loop condition
        // still comes out right. With end at 0x10 and the count at 0xFFFFFFF0 it is 0x20, so 32 ms
        // are left.
        const DWORD end = GetTickCount() + timeoutMs;
        do {
            // A new Search for each round, so that windows seen in an earlier round are not
            // counted again.
            Search s{m_pi.dwProcessId, className, {}, nullptr, false};
            EnumWindows(&collect, reinterpret_cast<LPARAM>(&s));
            // The class only decides when to stop waiting. The result holds the child's other
            // visible top-level windows too, so a size of 1 proves that there is no second one.
            if (s.match)
                return s.visible;
            Sleep(100);
        } while (static_cast<LONG>(end - GetTickCount()) > 0);
        return {};
    }

    // Whether the child has a top-level window of that class, visible or not.
    bool hasWindow(const wchar_t* className) const {
        // Looks once, without waiting, and counts hidden windows as well.
        Search s{m_pi.dwProcessId, className, {}, nullptr, true};
        EnumWindows(&collect, reinterpret_cast<LPARAM>(&s));
        return s.match != nullptr;
    }

    // The exit code, or STILL_ACTIVE when it has not ended within the time.
    DWORD exitCode(DWORD timeoutMs = 300000) const {
        // The result of the wait is not needed: for a process still running, GetExitCodeProcess
        // gives STILL_ACTIVE.
        WaitForSingleObject(m_pi.hProcess, timeoutMs);
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(m_pi.hProcess, &code);
        return code;
    }

    bool started = false;

  private:
    struct Search {
        DWORD pid;
        const wchar_t* className;
        std::vector<HWND> visible;
        // The last window found with the class, or null.
        HWND match;
        bool hiddenToo = false;
    };
    // Returns TRUE even after a match, because FALSE would end the enumeration and leave the list
    // incomplete.
    static BOOL CALLBACK collect(HWND hwnd, LPARAM param) {
        auto* s = reinterpret_cast<Search*>(param);
        DWORD pid = 0;
        GetWindowThreadProcessId(hwnd, &pid);
        if (pid != s->pid || (!s->hiddenToo && !IsWindowVisible(hwnd)))
            return TRUE;
        s->visible.push_back(hwnd);
        wchar_t cls[64] = {};
        GetClassNameW(hwnd, cls, 64);
        if (std::wstring(cls) == s->className)
            s->match = hwnd;
        return TRUE;
    }

    PROCESS_INFORMATION m_pi{};
};

// Sends WM_GETTEXT itself because GetWindowTextW does not fetch the text of a control in another
// process. The time limit keeps a hung child from blocking the test; the text is then empty.
std::wstring windowText(HWND hwnd) {
    wchar_t buffer[256] = {};
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(hwnd, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(buffer), SMTO_BLOCK, 10000,
                        &copied);
    return buffer;
}

} // namespace

TEST(Process, ShowsOneWindowAndEndsWithZeroWhenItIsClosed) {
    Child child(TEILWERK_EXE);
    ASSERT_TRUE(child.started);
    const std::vector<HWND> windows = child.windows(L"TfrmMain");
    ASSERT_EQ(windows.size(), 1u) << "one top-level window, so one taskbar button";
    HWND main = windows[0];
    EXPECT_EQ(windowText(main), L"Teilwerk");
    // An owned window or a tool window would get no taskbar button.
    EXPECT_EQ(GetWindow(main, GW_OWNER), nullptr);
    EXPECT_FALSE(GetWindowLongW(main, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    EXPECT_FALSE(IsZoomed(main));
    EXPECT_FALSE(IsIconic(main));
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(child.exitCode(), 0u);
}

TEST(Process, FollowsTheShowCommandOfAShortcut) {
    const struct {
        int show;
        // Both false for SW_HIDE: windows() returns visible windows only, so this case also proves
        // that the window shows in spite of the command.
        bool zoomed, iconic;
    } cases[] = {{SW_SHOWMAXIMIZED, true, false},
                 {SW_SHOWMINNOACTIVE, false, true},
                 {SW_HIDE, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.show);
        Child child(TEILWERK_EXE, c.show);
        ASSERT_TRUE(child.started);
        const std::vector<HWND> windows = child.windows(L"TfrmMain");
        ASSERT_EQ(windows.size(), 1u);
        EXPECT_EQ(IsZoomed(windows[0]) != FALSE, c.zoomed);
        EXPECT_EQ(IsIconic(windows[0]) != FALSE, c.iconic);
        PostMessageW(windows[0], WM_CLOSE, 0, 0);
        EXPECT_EQ(child.exitCode(), 0u);
    }
}

TEST(Process, EndsWithZeroWhenTheSessionEnds) {
    Child child(TEILWERK_EXE);
    ASSERT_TRUE(child.started);
    const std::vector<HWND> windows = child.windows(L"TfrmMain");
    ASSERT_EQ(windows.size(), 1u);
    DWORD_PTR agreed = 0;
    // The system ends a session in two steps: it asks each window, then tells it the outcome,
    // where TRUE means that the session really ends.
    SendMessageTimeoutW(windows[0], WM_QUERYENDSESSION, 0, 0, SMTO_BLOCK, 10000, &agreed);
    EXPECT_EQ(agreed, TRUE);
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(windows[0], WM_ENDSESSION, TRUE, 0, SMTO_BLOCK, 10000, &ignored);
    EXPECT_EQ(child.exitCode(), 0u);
}

TEST(Process, AStartUpFailureShowsTheErrorBoxAndEndsWithOne) {
    const struct {
        const char* what;
        const wchar_t* exe;
        const wchar_t* message;
    } cases[] = {
        {"the program without its layout resource", TEILWERK_NOFORM_EXE, L"TFRMMAIN"},
        {"a throw once the window exists", TEILWERK_FAILAFTER_EXE,
         L"Fehler nach dem Anlegen des Fensters."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Child child(c.exe);
        ASSERT_TRUE(child.started);
        // The system's class for dialogs, message boxes included.
        const std::vector<HWND> boxes = child.windows(L"#32770");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(windowText(boxes[0]), L"Teilwerk");
        // 0xFFFF is the id of the static control that holds a message box's text.
        const std::wstring message = windowText(GetDlgItem(boxes[0], 0xFFFF));
        EXPECT_NE(message.find(c.message), std::wstring::npos)
            << std::string(message.begin(), message.end());
        EXPECT_EQ(message.back(), L'.');
        EXPECT_FALSE(child.hasWindow(L"TfrmMain")) << "no window is left, hidden or not";
        EXPECT_EQ(child.exitCode(200), STILL_ACTIVE) << "the box waits for OK";
        // The message that a click on OK would give the box.
        PostMessageW(boxes[0], WM_COMMAND, IDOK, 0);
        EXPECT_EQ(child.exitCode(), 1u);
    }
}
