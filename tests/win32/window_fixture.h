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
#include <memory>
#include <string>
#include <vector>

struct Recalculation {
    std::wstring winkel, dicke, hoehe, breite;
    int itemIndex;
};

class WindowTest : public ::testing::Test {
  public:
    void SetUp() override;
    void TearDown() override;

    // Delivers every message that is waiting, and those that arrive within the next ms.
    void pump(DWORD ms = 50);
    void key(WORD vk, bool shift = false, bool ctrl = false);
    void type(const std::wstring& text);
    // Moves the pointer to a point of the control's client area.
    void hover(HWND control, int x = 4, int y = 4);
    // A left click at a point of the control's client area.
    void click(HWND control, int x = 4, int y = 4);
    void setClipboard(const std::wstring& text);

    static std::wstring text(HWND control);
    static bool isChecked(HWND item);
    // The selection of an edit: {start, end}.
    static std::pair<DWORD, DWORD> selection(HWND edit);

    std::unique_ptr<TfrmMain> window;
    std::vector<Recalculation> runs;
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
