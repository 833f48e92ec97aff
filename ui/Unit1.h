// SPDX-License-Identifier: MIT
#pragma once

// Teilwerk's one window on Qt Widgets. setupUi builds the widgets from Unit1.ui; the form
// (teilwerk/form/form.h, which traces one keystroke through both windows) reads the same file and
// holds every rule. This class only turns Qt's events into the form's calls and writes what the
// form answers: user edits (textEdited, never raised by setText) and the checked item's
// toggled(true) go in, result texts come out.

#include "ui_Unit1.h"

#include <teilwerk/form/form.h>
#include <teilwerk/form/layout.h>

#include <QWidget>

#include <optional>

class TfrmMain : public QWidget, private Ui::TfrmMain {
    // Its own class name, for the default font of its class (QApplication::setFont).
    Q_OBJECT

  public:
    // Loads the layout, sets the window font and lays the window out for it, connects the events
    // and runs FormCreate. Nothing is computed and no event fires; the window shows the presets.
    explicit TfrmMain(QWidget* parent = nullptr);
    ~TfrmMain() override;

    TfrmMain(const TfrmMain&) = delete;
    TfrmMain& operator=(const TfrmMain&) = delete;

    // The window's creation event: gives the calculation state its defaults. Touches no control.
    void FormCreate(QObject* Sender);

    // The recalculation from the inputs as they stand. Sender is not looked at. A result field is
    // written only when its new text differs from the shown one.
    void edDickeChange(QObject* Sender);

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
    // A QEvent::LocaleChange tells the window that the regional decimal symbol was read again; a
    // palette change that the colour scheme changed, which the marks and result fields follow.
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

    teilwerk::form::FormLayout m_layout;
    teilwerk::form::Form m_form;
    QPalette m_resultPalette;                          // the result fields' palette in Unit1.ui
    std::optional<teilwerk::form::Marks> m_shownMarks; // none until the first are shown
    class TfrmHilfe* m_help = nullptr;
};

// The application's main window; the start-up creates it and stores it here.
extern TfrmMain* frmMain;
