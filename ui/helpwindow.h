// SPDX-License-Identifier: MIT
#pragma once

// The help window that F1 opens beside the main window: the picture of the set-up for the values
// typed and the help text, as the form lays them out (teilwerk/form/help.h): this only paints the
// form's drawing operations with QPainter. It belongs to the main window: no taskbar button of
// its own, closed with it; Escape or closing only hides it.

#include <teilwerk/form/help.h>
#include <teilwerk/form/setup.h>

#include <QDialog>
#include <QWidget>

class QLabel;

// Paints the form's picture of a set-up drawing for its size: vectors only, so it stays sharp at
// any scaling.
class TSetupView : public QWidget {
  public:
    explicit TSetupView(QWidget* parent = nullptr);
    void setDrawing(teilwerk::form::SetupDrawing drawing);
    const teilwerk::form::SetupDrawing& drawing() const { return m_drawing; }
    // The picture for the view's size and font, as it paints it.
    teilwerk::form::HelpPicture picture() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    teilwerk::form::SetupDrawing m_drawing;
};

class TfrmHilfe : public QDialog {
  public:
    // Built hidden, in the owner's font, at the form's size for its text height.
    explicit TfrmHilfe(QWidget* owner);
    void setDrawing(teilwerk::form::SetupDrawing drawing);
    TSetupView* view() const { return m_view; }

    // Shows it (beside its owner the first time) and brings it to the front.
    void bringToFront();

  private:
    TSetupView* m_view;
    QLabel* m_note;
    int m_textHeight;
    bool m_placed = false;
};
