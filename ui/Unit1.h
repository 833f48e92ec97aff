// SPDX-License-Identifier: MIT
#pragma once

// Teilwerk's one window on Qt Widgets. setupUi builds the widgets from Unit1.ui; the form
// (teilwerk/form/form.h, which traces one keystroke through it) reads the same file and
// holds every rule. This class only turns Qt's events into the form's calls and writes what the
// form answers. A user edit goes in as QLineEdit's textEdited, which Qt emits once for every edit
// by the user (typing, deleting, cutting, pasting, undoing) and never for setText, so the
// window's own writes need no guard; a change of direction as the newly checked item's
// toggled(true); a new decimal separator through separatorChanged. Result texts and marks come
// out.

#include "ui_Unit1.h"

#include <teilwerk/form/form.h>
#include <teilwerk/form/layout.h>

#include <QWidget>

#include <optional>

class TfrmMain : public QWidget, private Ui::TfrmMain {
    // Its own class name, for the default font of its class (QApplication::setFont).
    Q_OBJECT

  public:
    // Loads the layout, hands the form the decimal separator the start-up read, sets the window
    // font and lays the window out for it, connects the events and runs the form's FormCreate.
    // Nothing is computed and no event fires; the window shows the presets, their numbers written
    // with that separator.
    explicit TfrmMain(char16_t decimalSeparator, QWidget* parent = nullptr);
    ~TfrmMain() override;

    TfrmMain(const TfrmMain&) = delete;
    TfrmMain& operator=(const TfrmMain&) = delete;

    // The desktop's regional format was read again: number texts use this separator from the
    // next recalculation on; the marks show at once what no longer reads.
    void separatorChanged(char16_t decimalSeparator);

    teilwerk::form::Form& form() { return m_form; }

    // F1: opens the help window beside the main window, built the first time it is asked for;
    // F1 again brings it to the front. Null until then.
    void showHelp();
    class TfrmHilfe* helpWindow() const {
        return m_help;
    }
    // The layout file as the form read it.
    const teilwerk::form::FormLayout& layoutData() const { return m_layout; }

  protected:
    // A palette change: the colour scheme changed, which the marks and result fields follow.
    void changeEvent(QEvent* event) override;

  private:
    // The window font: the given font in the form's pixel size for this screen, upright and
    // regular.
    QFont windowFontFrom(QFont font) const;
    void setWindowFont();
    void setUpKeysAndTooltips();
    void connectInputs();
    void updateTabStop();
    void writeResults(const teilwerk::form::FormUpdate& update);
    void showMarks(const teilwerk::form::Marks& marks);
    QLineEdit* field(teilwerk::form::Input input) const;
    QLineEdit* field(teilwerk::form::Result result) const;

    teilwerk::form::FormLayout m_layout;
    teilwerk::form::Form m_form;
    QPalette m_resultPalette;                          // the result fields' palette in Unit1.ui
    std::optional<teilwerk::form::Marks> m_shownMarks; // none until the first are shown
    bool m_recolourQueued = false; // the marks are to be coloured anew for a new palette
    class TfrmHilfe* m_help = nullptr;
};

// The application's main window; the start-up creates it and stores it here.
extern TfrmMain* frmMain;
