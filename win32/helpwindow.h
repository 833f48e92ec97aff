// SPDX-License-Identifier: MIT
#pragma once

// The help window that F1 opens beside the main window, in plain Win32: the picture of the set-up
// for the values typed, the line that says why the picture is greyed or schematic, the warning the
// set-up calls for, the help text,
// and the section that evaluates a test cut, as the form lays them out (teilwerk/form/help.h,
// teilwerk/form/probeschnitt.h): the picture only paints the form's drawing operations with GDI,
// and the section's controls map to the form's ProbeschnittSection. It is owned by the main window,
// so it has no taskbar button or task-switcher entry of its own and goes with the main window;
// Escape or closing only hides it.
//
// Accessibility: each part gets the form's accessible name and description through the system's
// annotations (accessibility.h). Wine's oleacc keeps none (E_NOTIMPL); there a screen reader
// still names the STATIC controls by their texts, and the picture by its window text, which is
// the set-up in words.

#include "accessibility.h"
#include "window.h"

#include <teilwerk/form/card.h>
#include <teilwerk/form/colours.h>
#include <teilwerk/form/form.h>
#include <teilwerk/form/help.h>
#include <teilwerk/form/probeschnitt.h>
#include <teilwerk/form/setup.h>

#include <windows.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// Paints a set-up drawing scaled into its client area: polygons, lines, arcs and texts, so that
// it stays sharp at any scaling.
class TSetupView {
  public:
    // A child of parent, painting its texts in font (which the caller keeps alive).
    TSetupView(HINSTANCE instance, HWND parent, HFONT font);
    // Its window goes with the parent's; from here on it paints nothing.
    ~TSetupView();
    TSetupView(const TSetupView&) = delete;
    TSetupView& operator=(const TSetupView&) = delete;

    void setDrawing(teilwerk::form::SetupDrawing drawing);
    const teilwerk::form::SetupDrawing& drawing() const { return m_drawing; }
    // The measure of the test cut whose field has the focus, if any: the picture marks it.
    void setMeasured(std::optional<teilwerk::form::Probemass> measured);
    const std::optional<teilwerk::form::Probemass>& measured() const { return m_measured; }
    // The picture's accessible name and description, the set-up in words.
    teilwerk::form::AccessibleText accessibleText() const;
    HWND Handle() const { return m_hwnd; }

    // The picture for an area of dc, as paint paints it.
    teilwerk::form::HelpPicture picture(HDC dc, const RECT& area) const;
    // The whole picture into area of dc: the background too.
    void paint(HDC dc, const RECT& area) const;

  private:
    template <class T>
    friend LRESULT CALLBACK teilwerk::win32::windowProcOf(HWND, UINT, WPARAM, LPARAM);
    void attachWindow(HWND hwnd) { m_hwnd = hwnd; }
    LRESULT handleMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    void onPaint();

    teilwerk::form::SetupDrawing m_drawing;
    std::optional<teilwerk::form::Probemass> m_measured;
    HFONT m_font;
    HWND m_hwnd = nullptr;
};

class TfrmHilfe {
  public:
    // What the button does with the thickness to take over: put it into the main window's
    // thickness field as a user's edit.
    using TakeOver = std::function<void(std::u16string_view thickness)>;

    // Creates the window hidden, owned by owner, with its controls in font. The section reads the
    // main window's values from form, which outlives it. Throws std::runtime_error when a window
    // cannot be created.
    TfrmHilfe(HINSTANCE instance, HWND owner, HFONT font, const teilwerk::form::Form& form,
              TakeOver takeOver);
    ~TfrmHilfe();
    TfrmHilfe(const TfrmHilfe&) = delete;
    TfrmHilfe& operator=(const TfrmHilfe&) = delete;

    void setDrawing(teilwerk::form::SetupDrawing drawing);
    // The main window's values changed: the section works its result out again.
    void mainChanged();

    // Shows it (beside its owner the first time) and brings it to the front.
    void bringToFront();

    // The message loop offers every message here first; true when it has been handled (Escape
    // in the help window hides it).
    bool preTranslateMessage(MSG& msg);

    // Null once the system has destroyed it with its owner.
    HWND Handle() const { return m_window.get(); }
    const TSetupView& view() const { return *m_view; }
    HWND note() const { return m_note; }
    // The part under the picture that scrolls where the screen is short: the note, the warning,
    // the help text and the test cut.
    HWND belowPicture() const { return m_below; }
    HWND warning() const { return m_warning; }
    HWND helpText() const { return m_helpText; }
    HWND field(teilwerk::form::Probemass mass) const {
        return m_fields[static_cast<std::size_t>(mass)];
    }
    HWND caption(teilwerk::form::Probemass mass) const {
        return m_captions[static_cast<std::size_t>(mass)];
    }
    HWND sectionBox() const { return m_box; }
    HWND resultLines() const { return m_result; }
    HWND takeOverButton() const { return m_takeOver; }
    // The button that prints the set-up card, and the line beside it that says why there is no
    // card while the button is disabled (hidden while there is one).
    HWND printCardButton() const { return m_printCard; }
    HWND printCardNote() const { return m_printNote; }
    const teilwerk::form::CardOrReason& card() const { return m_card; }
    // What the button does: asks for a printer and prints the card, or says why it could not.
    // Replaceable, so that a test can stand in for the system's print dialog.
    using PrintAction = std::function<void(HWND owner, const teilwerk::form::Card& card)>;
    void setPrintAction(PrintAction action) { m_print = std::move(action); }
    const teilwerk::form::ProbeschnittSection& section() const { return m_section; }
    // Whether the system took the accessible names and descriptions (Wine 8 does not).
    bool systemHasAccessibleTexts() const { return m_systemDescribes; }
    // The accessible name and description the window gave a control; empty for one it gave none.
    teilwerk::form::AccessibleText givenAccessibleText(HWND control) const;
    // The section's tooltips; null where the system made none.
    HWND toolTips() const { return m_tips; }

  private:
    using Window = teilwerk::win32::OwnedWindow;

    template <class T>
    friend LRESULT CALLBACK teilwerk::win32::windowProcOf(HWND, UINT, WPARAM, LPARAM);
    void attachWindow(HWND hwnd) { m_window.reset(hwnd); }
    LRESULT handleMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    // The window, hidden, in m_window (from its first message on).
    void createWindow(HINSTANCE instance, HWND owner);
    void layOut();
    // The part under the picture scrolled to that position (within its range), or so that the
    // control that took the focus shows (when it lies in it; form::helpScrollFor), or as the
    // scroll bar asks.
    void scrollTo(int position);
    void bringIntoView(HWND control, bool byKeyboard);
    void onScroll(int request);
    void createSection(HINSTANCE instance);
    void layOutSection(int left, int top, int width, int height);
    // The picture marks the measure whose field has the focus, and says so.
    void setMeasured(std::optional<teilwerk::form::Probemass> measured);
    void showSection();
    // The card for the form as it is now: the button and the line beside it follow it.
    void showCard();
    // Lays out the button and the line beside it in the row at top; returns the row's height.
    int layOutPrintRow(int left, int top, int width, bool place);
    void onCommand(HWND control, int code);
    LRESULT onEditColor(HDC dc, HWND control, WPARAM wParam, LPARAM lParam);
    // The marks' colours for the system's colours as they are now.
    void updateColours();
    int textHeightFor(HWND control, int width) const;
    void describe(HWND control, const teilwerk::form::AccessibleText& text);

    HFONT m_font;
    int m_textHeight; // of "0" in the font
    Window m_window;  // before the controls: they need their parent, and go with it
    std::unique_ptr<TSetupView> m_view;
    HWND m_below = nullptr; // the parent of the controls under the picture
    int m_scroll = 0, m_scrollRange = 0;
    HWND m_note = nullptr;
    HWND m_warning = nullptr;
    HFONT m_boldFont = nullptr; // the warning's: the font in bold, ours to delete
    HWND m_helpText = nullptr;
    const teilwerk::form::Form& m_form;
    TakeOver m_takeOverThickness;
    teilwerk::form::ProbeschnittSection m_section;
    HWND m_box = nullptr;
    std::array<HWND, 3> m_captions{}; // by Probemass
    std::array<HWND, 3> m_fields{};   // by Probemass
    HWND m_result = nullptr;
    HWND m_takeOver = nullptr;
    HWND m_tips = nullptr;
    HWND m_printCard = nullptr;
    HWND m_printNote = nullptr;
    teilwerk::form::CardOrReason m_card;
    PrintAction m_print;
    HWND m_lastFocus = nullptr; // the control that had the focus when the window was left
    std::vector<std::pair<HWND, teilwerk::form::AccessibleText>> m_given; // by describe
    HBRUSH m_invalidBrush = nullptr; // the background of a field that does not read
    teilwerk::form::InvalidColours m_invalidColours;
    // After the window: its texts go while the window still exists.
    teilwerk::win32::AccessibleDescriptions m_accessible;
    bool m_systemDescribes = false;
    bool m_placed = false;
};
