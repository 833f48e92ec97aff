// SPDX-License-Identifier: MIT
#pragma once

// Teilwerk's one window. Its layout (positions, texts, tooltips, enabled states, colours, creation
// and tab order) is data in Unit1.ui, loaded by setupUi; this class adds what a layout file cannot
// say: the window font and its scaling, the keyboard rules of the two direction items, the
// tooltip timing, and the wiring of every input to the one recalculation in teilwerk_calc.
//
// One event, end to end. The window shows its presets ("3,0", "45", "4,24", "nach links"), and
// the user types "2" into edHoehe. QLineEdit emits textEdited, which it does for each edit by the
// user (typing, deleting, cutting, pasting, undoing) and never for setText. That calls
// edDickeChange, which reads the four texts exactly as shown and the direction's ItemIndex (0,
// "nach links" is checked) and hands them to teilwerk::recalculate. The core stores angle,
// thickness and kerf, and returns the kerf text "4,24" and no fence text, because the width is
// empty. edSchnitt already shows "4,24", so it is left untouched; edAnschlag stays empty. A
// result written with setText raises no textEdited, so it never starts a second recalculation.
// A change of direction comes in the same way through the checked item's toggled(true).

#include "ui_Unit1.h"

#include <teilwerk/calculation.h>

#include <QWidget>

#include <functional>

class TfrmMain : public QWidget, private Ui::TfrmMain {
  public:
    // Loads the layout, sets the window font and scales the layout to it, connects the events and
    // runs FormCreate. Nothing is computed and no event fires; the window shows the presets.
    explicit TfrmMain(QWidget* parent = nullptr);
    ~TfrmMain() override;

    TfrmMain(const TfrmMain&) = delete;
    TfrmMain& operator=(const TfrmMain&) = delete;

    // The window's creation event: gives the calculation state its defaults. Touches no control.
    void FormCreate(QObject* Sender);

    // The recalculation, for every change of an input text and of the direction. Sender is not
    // looked at. A result field is written only when its new text differs from the shown one.
    void edDickeChange(QObject* Sender);

    // Sees the inputs of every recalculation just before it runs; tests count changes with it.
    using RecalculationObserver = std::function<void(const teilwerk::CalcInputs&)>;
    void setRecalculationObserver(RecalculationObserver observer);

  private:
    int itemIndex() const;
    void setWindowFont();
    void setUpTooltips();
    void setUpDirectionItems();
    void connectInputs();

    RecalculationObserver m_observer;
};

// The application's main window; the start-up creates it and stores it here.
extern TfrmMain* frmMain;
