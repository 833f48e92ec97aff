// SPDX-License-Identifier: MIT
#pragma once

// Teilwerk's one window, in plain Win32: the toolkit's side of teilwerk::form::Form. The layout is
// the Designer form Unit1.ui, embedded as the resource "TFRMMAIN" and placed by form::placeForm for
// the window font; every rule (what recalculates, which result is written, tab stops and arrow
// keys, tooltip timing, the error box) is the form's. The window turns messages into form calls
// (EN_CHANGE -> inputChanged, BN_CLICKED -> directionChanged, WM_SETTINGCHANGE -> separatorChanged)
// and writes the texts the answer names. The edit control sends EN_CHANGE for the program's own
// SetWindowText as well, so the window ignores those while it writes; and Wine's edit control
// reports one undo twice, so a second report of the same field and text within one delivered
// message is dropped (onInputChanged). Then it draws its marks: an invalid input on the form's
// red tint of the system's colours (WM_CTLCOLOREDIT), an out-of-date result struck through in the
// form's dimmer colour (a strike-out font, and the text painted by the window: a disabled edit
// draws its own in the system's greyed colour whatever its parent says), each with the form's
// accessible description; WM_SYSCOLORCHANGE and WM_THEMECHANGED recolour them. A screen reader
// names each edit after its label, the static text right before it in the z-order. The road of one
// keystroke is traced in form/form.h.

#include "accessibility.h"
#include "window.h"

#include <teilwerk/form/colours.h>
#include <teilwerk/form/form.h>
#include <teilwerk/form/rules.h>

#include <windows.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

class TfrmHilfe;

// The direction choice: a group frame with its caption, and one radio button per item.
struct TRadioGroup {
    HWND Handle = nullptr; // the frame
    std::vector<HWND> Items;
    // The index of the checked item, -1 when none is.
    int ItemIndex() const;
};

class TfrmMain {
  public:
    // Reads the layout from the resource "TFRMMAIN", hands the form the regional decimal symbol
    // the start-up read, creates the window (hidden) and its controls with the presets (their
    // numbers written with that symbol), placed for the window font at the given screen
    // resolution, and runs the form's FormCreate. Nothing is computed and no event fires. Throws
    // std::runtime_error when the resource is missing or malformed, or a window cannot be
    // created; a throw leaves no window.
    TfrmMain(HINSTANCE instance, std::u16string_view decimalSymbol, int dpi = systemDpi());

    ~TfrmMain();
    TfrmMain(const TfrmMain&) = delete;
    TfrmMain& operator=(const TfrmMain&) = delete;

    // The message loop offers every message here first; true when it has been handled. F1 opens
    // the help window (built on the first F1), which sees its own messages first. Keys the
    // form decides (Tab, the arrows among the direction items) are handled here, a key press or
    // click cancels the tooltip, and the rest of the dialog keys go to IsDialogMessage (Enter and
    // Escape end up as commands that do nothing).
    bool preTranslateMessage(MSG& msg);

    HWND Handle() const { return m_window.get(); }
    HWND toolTips() const { return m_tips; }
    // The height of "0" in the window font, which the layout is placed for.
    int textHeight() const { return m_textHeight; }
    teilwerk::form::Form& form() { return m_form; }
    // The accessible description the window gives a control for its mark, empty while the control
    // has none and keeps its own; and whether the system took it (Wine 8 does not).
    std::wstring markDescription(HWND control) const;
    bool systemHasMarkDescriptions() const { return m_systemDescribes; }

    // The help window: null until the first F1 builds it.
    TfrmHilfe* helpWindow() const { return m_help.get(); }

    static int systemDpi();

    // Runs once the window and its controls exist, before construction ends. Only a test sets it,
    // to make construction fail at the point where the window already points at the object.
    inline static std::function<void()> afterCreation;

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
    struct DeleteGdiObject {
        void operator()(HGDIOBJ object) const { DeleteObject(object); }
    };
    using Font = std::unique_ptr<std::remove_pointer_t<HFONT>, DeleteGdiObject>;
    using Brush = std::unique_ptr<std::remove_pointer_t<HBRUSH>, DeleteGdiObject>;
    using Window = teilwerk::win32::OwnedWindow;

    TfrmMain(HINSTANCE instance, const teilwerk::form::FormLayout& layout,
             std::u16string_view decimalSymbol, int dpi);

    template <class T>
    friend LRESULT CALLBACK teilwerk::win32::windowProcOf(HWND, UINT, WPARAM, LPARAM);
    void attachWindow(HWND hwnd) { m_window.reset(hwnd); }
    LRESULT handleMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    void onCommand(HWND control, int code);
    void onInputChanged(HWND control, teilwerk::form::Input input);
    void onActivate(bool active, bool minimized);
    LRESULT onControlColor(HDC dc, HWND control, UINT msg, WPARAM wParam, LPARAM lParam);
    // Draws a result field's background and text in the colours of the marks (paintResult).
    static LRESULT CALLBACK resultProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR id, DWORD_PTR self);
    void paintResult(HWND result, HDC dc) const;
    // The colours of marks and results for the system's colours as they are now; false, with the
    // colours unchanged, when a brush cannot be made.
    bool updateColours();

    teilwerk::form::FormSize measure(const teilwerk::form::FormControl& control) const;
    void createWindow(HINSTANCE instance, const teilwerk::form::FormLayout& layout,
                      const teilwerk::form::Placement& placement);
    void createControls(HINSTANCE instance, const teilwerk::form::FormLayout& layout,
                        const teilwerk::form::Placement& placement);
    void createToolTips(HINSTANCE instance, const teilwerk::form::FormLayout& layout);
    HWND controlNamed(std::string_view name) const;
    HWND field(teilwerk::form::Input input) const;
    HWND field(teilwerk::form::Result result) const;
    void write(const teilwerk::form::FormUpdate& update);
    void showMarks(const teilwerk::form::Marks& marks);
    void describe(HWND control, std::u16string description);
    bool isInvalidInput(HWND control) const;
    bool isOutOfDateResult(HWND control) const;
    void checkItem(int index);
    void moveFocus(teilwerk::form::FocusStep step);
    // Hides a showing tip and cancels one about to show; no tip shows until the pointer moves
    // away from where it stands (pointer, in screen coordinates).
    void cancelToolTip(POINT pointer);
    // Passes a mouse message of the window or a control to the tooltip control.
    void relayToToolTips(const MSG& msg);
    void updateItemTabStops();
    void showHelp();

    teilwerk::form::Form m_form;
    Font m_font, m_boldFont, m_strikeOutFont;
    Brush m_disabledBrush, m_invalidBrush; // results' background, invalid inputs'
    std::optional<teilwerk::form::FormColor> m_designedResultBase; // the layout's silver
    teilwerk::form::MarkColours m_colours;
    // The marks as drawn now.
    teilwerk::form::Marks m_marks;
    std::vector<std::pair<HWND, std::u16string>> m_markDescriptions;
    teilwerk::win32::AccessibleDescriptions m_accessible;
    bool m_systemDescribes = false;
    int m_textHeight = 0;
    int m_quiet = 0; // > 0 while the program itself writes texts
    // Each message the loop delivers gets a serial; see onInputChanged.
    unsigned long m_delivered = 0;
    struct {
        unsigned long serial = 0;
        HWND control = nullptr;
        std::wstring text;
    } m_lastChange;
    HWND m_lastFocus = nullptr;
    std::vector<std::pair<std::string, HWND>> m_byName;
    std::vector<std::u16string> m_tipTexts; // outlive the tools that point at them
    std::vector<HWND> m_disabledEdits;
    HWND m_tips = nullptr; // owned by the window
    // Where the pointer stood when a key press or a click last cancelled the tips, while they are
    // still cancelled.
    std::optional<POINT> m_tipsCancelledAt;
    // Owned by m_window, so the system destroys its window with it; the object goes after.
    std::unique_ptr<TfrmHilfe> m_help;
    // Last, so that it is destroyed first: with its controls and tooltips, while everything they
    // use still exists.
    Window m_window;
};

// The application's main window; the start-up creates it and stores it here.
extern TfrmMain* frmMain;
