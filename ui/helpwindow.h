// SPDX-License-Identifier: MIT
#pragma once

// The help window that F1 opens beside the main window: the picture of the set-up for the values
// typed, drawn from the form's shapes in millimetres (teilwerk/form/setup.h), and the help text.
// It belongs to the main window: no taskbar button of its own, closed with it; Escape or closing
// only hides it.

#include <teilwerk/form/setup.h>

#include <QDialog>
#include <QWidget>

class QLabel;

// Paints a set-up drawing scaled into its area: vectors only, so it stays sharp at any scaling.
class TSetupView : public QWidget {
  public:
    explicit TSetupView(QWidget* parent = nullptr);
    void setDrawing(teilwerk::form::SetupDrawing drawing);
    const teilwerk::form::SetupDrawing& drawing() const { return m_drawing; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    teilwerk::form::SetupDrawing m_drawing;
};

class TfrmHilfe : public QDialog {
  public:
    explicit TfrmHilfe(QWidget* owner);
    void setDrawing(teilwerk::form::SetupDrawing drawing);
    TSetupView* view() const { return m_view; }

  private:
    TSetupView* m_view;
    QLabel* m_note;
};
