// SPDX-License-Identifier: MIT
#pragma once

// Teilwerk's one window, in plain Win32. Its layout (positions, texts, tooltips, enabled states,
// the colour of the result fields, creation and tab order) is the Designer form Unit1.ui, embedded
// as the resource "TFRMMAIN" and read when the window is created; this class adds what the form
// cannot say: the window font and the scaling to it, the tab stop of the direction items, the
// tooltip timing, and the wiring of every input to the one recalculation in teilwerk_calc.
//
// One event, end to end. The window shows its presets ("3,0", "45", "4,24", "nach links"), and
// the user types "2" into edHoehe. The edit control sends EN_CHANGE to the window; it does so for
// text that the program sets as well, so the window ignores it while it writes presets and
// results, and takes it only from the four input fields. edDickeChange then reads the four texts
// exactly as shown and the direction's ItemIndex (0, "nach links" is checked) and hands them to
// teilwerk::recalculate. The core stores angle, thickness and kerf, and returns the kerf text
// "4,24" and no fence text, because the width is empty. edSchnitt already shows "4,24", so it is
// left untouched; edAnschlag stays empty. A change of direction arrives as BN_CLICKED from an
// item; it counts only when the checked item is another one than before, because the button
// control also reports a click on the checked item and a focus move onto an unchecked one.

#include "formlayout.h"

#include <teilwerk/calculation.h>

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

// The direction choice: a group frame with its caption, and one radio button per item.
struct TRadioGroup {
    HWND Handle = nullptr; // the frame
    std::vector<HWND> Items;
    // The index of the checked item, -1 when none is.
    int ItemIndex() const;
};

class TfrmMain {
  public:
    // Reads the layout from the resource "TFRMMAIN", creates the window (hidden) and its controls
    // with the presets, scales them to the window font at the given screen resolution, and runs
    // FormCreate. Nothing is computed and no event fires. Throws std::runtime_error when the
    // resource is missing or malformed, or a window cannot be created.
    explicit TfrmMain(HINSTANCE instance, int dpi = systemDpi());
    ~TfrmMain();

    TfrmMain(const TfrmMain&) = delete;
    TfrmMain& operator=(const TfrmMain&) = delete;

    // The window's creation event: gives the calculation state its defaults. Touches no control.
    void FormCreate(HWND Sender);

    // The recalculation, for every change of an input text and of the direction. Sender is not
    // looked at. A result field is written only when its new text differs from the shown one.
    void edDickeChange(HWND Sender);

    // Sees the inputs of every recalculation just before it runs; tests count changes with it.
    using RecalculationObserver = std::function<void(const teilwerk::CalcInputs&)>;
    void setRecalculationObserver(RecalculationObserver observer);

    // Gives the window the keyboard rules of a dialog (Tab cycle, arrow keys in the direction
    // group, Enter and Escape without function) and hides a tooltip at a key press. The message
    // loop offers it every message first; true when the message has been handled.
    bool preTranslateMessage(MSG& msg);

    HWND Handle() const { return m_hwnd; }
    HWND toolTips() const { return m_tips; }
    // The height of "0" in the window font, which the layout is scaled by.
    int textHeight() const { return m_textHeight; }

    static int systemDpi();

    // The controls, named as in the form.
    TRadioGroup rgRichtung;
    HWND Label1 = nullptr;
    HWND edDicke = nullptr;
    HWND Label2 = nullptr;
    HWND Label3 = nullptr;
    HWND edHoehe = nullptr;
    HWND Label4 = nullptr;
    HWND edBreite = nullptr;
    HWND Label5 = nullptr;
    HWND edAnschlag = nullptr;
    HWND edWinkel = nullptr;
    HWND Label6 = nullptr;
    HWND edSchnitt = nullptr;
    HWND Label7 = nullptr;

  private:
    static LRESULT CALLBACK windowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT handleMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    void onCommand(HWND control, int code);
    void onActivate(bool active, bool minimized);
    LRESULT onControlColor(HDC dc, HWND control, UINT msg, WPARAM wParam, LPARAM lParam);

    void createWindow(HINSTANCE instance, const teilwerk::win32::FormLayout& layout);
    void createControls(HINSTANCE instance, const teilwerk::win32::FormLayout& layout);
    void createToolTips(HINSTANCE instance, const teilwerk::win32::FormLayout& layout);
    HWND* field(const std::string& name);
    HWND controlNamed(const std::string& name) const;
    int scaled(int designValue) const;
    RECT scaledRect(const teilwerk::win32::FormRect& design, int dx, int dy) const;
    void showResult(HWND field, const std::optional<std::u16string>& text);
    void updateItemTabStops();
    int inputIndex(HWND control) const; // -1 for a control that is no input

    HWND m_hwnd = nullptr;
    HWND m_tips = nullptr;
    HFONT m_font = nullptr;
    HFONT m_boldFont = nullptr;
    HBRUSH m_disabledBrush = nullptr;
    COLORREF m_disabledColor = 0;
    int m_textHeight = 0;
    int m_designTextHeight = 16;
    int m_shownItemIndex = -1;
    int m_quiet = 0; // > 0 while the program itself writes texts
    // Each input's text as the last recalculation saw it, in the order edDicke, edWinkel,
    // edHoehe, edBreite.
    std::wstring m_seenTexts[4];
    HWND m_lastFocus = nullptr;
    std::vector<std::pair<std::string, HWND>> m_byName;
    std::vector<std::wstring> m_tipTexts;
    std::vector<HWND> m_disabledEdits;
    RecalculationObserver m_observer;
};

// The application's main window; the start-up creates it and stores it here.
extern TfrmMain* frmMain;
