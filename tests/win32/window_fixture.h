// SPDX-License-Identifier: MIT
#pragma once

// A real TfrmMain in this process, shown and in the foreground, driven by the same input that a
// user makes (SendInput: keys, characters, mouse) and pumped through the window's dialog keys the
// way the program's message loop does it.

#include "Unit1.h"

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

    // What the window answers a control's WM_CTLCOLOR* message with; the control paints with it.
    struct Colours {
        COLORREF background, text, brush;
    };
    Colours coloursOf(HWND control) const;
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
    static constexpr std::array<int, 4> elements{COLOR_WINDOW, COLOR_WINDOWTEXT, COLOR_BTNFACE,
                                                 COLOR_GRAYTEXT};

    // Window, window text, button face (also a disabled edit's background), greyed text.
    explicit SystemColours(const std::array<COLORREF, 4>& colours) {
        for (std::size_t i = 0; i < elements.size(); ++i)
            m_saved[i] = GetSysColor(elements[i]);
        EXPECT_TRUE(SetSysColors(4, elements.data(), colours.data()));
    }
    ~SystemColours() { SetSysColors(4, elements.data(), m_saved.data()); }
    SystemColours(const SystemColours&) = delete;
    SystemColours& operator=(const SystemColours&) = delete;

  private:
    std::array<COLORREF, 4> m_saved{};
};
