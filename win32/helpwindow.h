// SPDX-License-Identifier: MIT
#pragma once

// The help window that F1 opens beside the main window, in plain Win32: the picture of the set-up
// for the values typed, painted with GDI from the form's shapes in millimetres
// (teilwerk/form/setup.h), the line that says why the picture is greyed or schematic, and the help
// text. It is owned by the main window, so it has no taskbar button or task-switcher entry of its
// own and goes with the main window; Escape or closing only hides it.
//
// Accessibility: the note and the help text are STATIC controls, which a screen reader names by
// their texts. The picture's description is the drawing control's window text, which the system's
// accessible object reports as its name. Dynamic annotation (IAccPropServices::SetHwndPropStr with
// PROPID_ACC_DESCRIPTION) would be the better place, but Wine's oleacc answers it with E_NOTIMPL,
// so a description given that way would reach nobody there.

#include "window.h"

#include <teilwerk/form/setup.h>

#include <windows.h>

#include <memory>
#include <string>
#include <type_traits>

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
    HWND Handle() const { return m_hwnd; }

    // The whole picture into area of dc: the background too.
    void paint(HDC dc, const RECT& area) const;

  private:
    template <class T>
    friend LRESULT CALLBACK teilwerk::win32::windowProcOf(HWND, UINT, WPARAM, LPARAM);
    void attachWindow(HWND hwnd) { m_hwnd = hwnd; }
    LRESULT handleMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    void onPaint();

    teilwerk::form::SetupDrawing m_drawing;
    HFONT m_font;
    double m_unit; // pixels per pixel at 96 dots per inch: the text height of "0" over 16
    HWND m_hwnd = nullptr;
};

class TfrmHilfe {
  public:
    // Creates the window hidden, owned by owner, with its controls in font. Throws
    // std::runtime_error when a window cannot be created.
    TfrmHilfe(HINSTANCE instance, HWND owner, HFONT font);
    TfrmHilfe(const TfrmHilfe&) = delete;
    TfrmHilfe& operator=(const TfrmHilfe&) = delete;

    void setDrawing(teilwerk::form::SetupDrawing drawing);

    // Shows it (beside its owner the first time) and brings it to the front.
    void bringToFront();

    // The message loop offers every message here first; true when it has been handled (Escape
    // in the help window hides it).
    bool preTranslateMessage(MSG& msg);

    // Null once the system has destroyed it with its owner.
    HWND Handle() const { return m_window.get(); }
    const TSetupView& view() const { return *m_view; }
    HWND note() const { return m_note; }
    HWND helpText() const { return m_helpText; }

  private:
    using Window = teilwerk::win32::OwnedWindow;

    template <class T>
    friend LRESULT CALLBACK teilwerk::win32::windowProcOf(HWND, UINT, WPARAM, LPARAM);
    void attachWindow(HWND hwnd) { m_window.reset(hwnd); }
    LRESULT handleMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    // The window, hidden, in m_window (from its first message on).
    void createWindow(HINSTANCE instance, HWND owner);
    void layOut();
    int textHeightFor(HWND control, int width) const;

    HFONT m_font;
    double m_unit;
    Window m_window; // before the controls: they need their parent, and go with it
    std::unique_ptr<TSetupView> m_view;
    HWND m_note = nullptr;
    HWND m_helpText = nullptr;
    bool m_placed = false;
};
