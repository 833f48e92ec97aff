// SPDX-License-Identifier: MIT
#pragma once

// A real TfrmMain in this process, shown and in the foreground, driven by the same input that a
// user makes (SendInput: keys, characters, mouse) and pumped through the window's dialog keys the
// way the program's message loop does it.

#include "Unit1.h"
#include "window_behaviour.h"

#include <teilwerk/calculation.h>

#include <gtest/gtest.h>

#include <windows.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct Recalculation {
    std::wstring winkel, dicke, hoehe, breite;
    int itemIndex;
};

// The window and what the tests do with it, for the tests' fixtures and the shared table's driver.
class MainWindow {
  public:
    void open();
    void close();

    // Delivers every message that is waiting, and those that arrive within the next ms.
    void pump(DWORD ms = 50);
    // Delivers messages until done() holds, checked after each batch; false when it still does
    // not hold at the deadline, which is long: the wait ends on the condition, not on a time.
    bool pumpUntil(const std::function<bool()>& done, DWORD deadlineMs = 30000);
    void key(WORD vk, bool shift = false, bool ctrl = false);
    // Presses vk while the held keys are down; flags such as KEYEVENTF_EXTENDEDKEY go with vk.
    void chord(const std::vector<WORD>& held, WORD vk, DWORD flags = 0);
    void type(const std::wstring& text);
    // Moves the pointer to a point of the control's client area.
    void hover(HWND control, int x = 4, int y = 4);
    // A left click (times 2: a double click) at a point of the control's client area.
    void click(HWND control, int x = 4, int y = 4, int times = 1);
    void setClipboard(const std::wstring& text);

    // The control's client area as its window shows it: the pixels of the window, read back
    // after whatever waits to be painted is painted.
    static teilwerk::test::Photo photograph(HWND control);
    static bool struckThrough(HWND control);
    // What a screen reader reads of a control through the system's accessible object: its name,
    // or its description.
    static std::wstring accessibleText(HWND control, bool description);

    static std::wstring text(HWND control);
    static bool isChecked(HWND item);
    // The selection of an edit: {start, end}.
    static std::pair<DWORD, DWORD> selection(HWND edit);

    std::unique_ptr<TfrmMain> window;
    std::vector<Recalculation> runs;

  private:
    // Delivers every message that is waiting.
    void deliverWaitingMessages();
    // Synthesises the input and waits until the window has taken all of it off its queue.
    void sendInput(std::vector<INPUT> input);

    // Key and mouse button messages taken off the queue so far: each one stands for one input.
    std::size_t m_inputMessages = 0;
};

class WindowTest : public ::testing::Test, public MainWindow {
  public:
    void SetUp() override { open(); }
    void TearDown() override { close(); }
};

// The system's colours set for a while, as the user sets them in the control panel (SetSysColors
// tells every window with WM_SYSCOLORCHANGE), and put back afterwards: Wine keeps them for the
// whole session, beyond this process.
class SystemColours {
  public:
    using Setting = std::pair<int, COLORREF>;

    explicit SystemColours(const std::vector<Setting>& colours);
    ~SystemColours();
    SystemColours(const SystemColours&) = delete;
    SystemColours& operator=(const SystemColours&) = delete;

    // The dark scheme of the tests: input fields (61, 61, 61) with white text, button faces (a
    // disabled edit's background too) (34, 32, 32), greyed text (128, 128, 128).
    static std::vector<Setting> dark();
    // Windows' "High Contrast Black" as its theme file sets it: white text on black, greyed text
    // green.
    static std::vector<Setting> highContrastBlack();

  private:
    std::vector<int> m_elements;
    std::vector<COLORREF> m_saved;
};

// Windows' high-contrast mode on for a while, as the control panel switches it on along with the
// colours of a high-contrast theme, and off again afterwards. Wine does not keep the mode
// (SPI_SETHIGHCONTRAST is not implemented there); its windows see only the colours.
class HighContrast {
  public:
    HighContrast();
    ~HighContrast();
    HighContrast(const HighContrast&) = delete;
    HighContrast& operator=(const HighContrast&) = delete;

  private:
    DWORD m_savedFlags = 0;
    bool m_switched = false;
};
