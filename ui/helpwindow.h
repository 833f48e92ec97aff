// SPDX-License-Identifier: MIT
#pragma once

// The help window that F1 opens beside the main window: the picture of the set-up for the values
// typed, the help text, and the section that evaluates a test cut, as the form lays them out
// (teilwerk/form/help.h, teilwerk/form/probeschnitt.h): this only paints the form's drawing
// operations with QPainter and maps the section's widgets to the form's ProbeschnittSection. It
// belongs to the main window: no taskbar button of its own, closed with it; Escape or closing only
// hides it.

#include <teilwerk/form/form.h>
#include <teilwerk/form/help.h>
#include <teilwerk/form/probeschnitt.h>
#include <teilwerk/form/setup.h>

#include <QDialog>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <string_view>

class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QScrollArea;

// Paints the form's picture of a set-up drawing for its size: vectors only, so it stays sharp at
// any scaling.
class TSetupView : public QWidget {
  public:
    explicit TSetupView(QWidget* parent = nullptr);
    void setDrawing(teilwerk::form::SetupDrawing drawing);
    const teilwerk::form::SetupDrawing& drawing() const { return m_drawing; }
    // The measure of the test cut whose field has the focus, if any: the picture marks it.
    void setMeasured(std::optional<teilwerk::form::Probemass> measured);
    // The picture for the view's size and font, as it paints it.
    teilwerk::form::HelpPicture picture() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void describe();

    teilwerk::form::SetupDrawing m_drawing;
    std::optional<teilwerk::form::Probemass> m_measured;
};

class TfrmHilfe : public QDialog {
  public:
    // What the button does with the thickness to take over: put it into the main window's
    // thickness field as a user's edit.
    using TakeOver = std::function<void(std::u16string_view thickness)>;

    // Built hidden, in the owner's font, at the form's size for its text height. The section
    // reads the main window's values from form, which outlives it.
    TfrmHilfe(QWidget* owner, const teilwerk::form::Form& form, TakeOver takeOver);
    void setDrawing(teilwerk::form::SetupDrawing drawing);
    TSetupView* view() const { return m_view; }
    // The main window's values changed: the section works its result out again.
    void mainChanged();
    QLineEdit* field(teilwerk::form::Probemass mass) const {
        return m_fields[static_cast<std::size_t>(mass)];
    }
    QLabel* resultLines() const { return m_result; }
    QPushButton* takeOverButton() const { return m_takeOver; }
    // "Einrichtblatt drucken …", and beside it why there is no card while there is none.
    QPushButton* printButton() const { return m_print; }
    QLabel* printNote() const { return m_printNote; }

    // Shows it (beside its owner the first time) and brings it to the front.
    void bringToFront();

  protected:
    // A palette change: the colour scheme changed, which the marks of the section follow.
    void changeEvent(QEvent* event) override;
    // A field of the section gains or loses the focus: the picture marks its width while it has it.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* createSection();
    QLayout* createPrintRow();
    // Opens the print preview of the card, whose print button opens the system's print dialog.
    void printCard();
    void showSection(const teilwerk::form::ProbeschnittResult& result);

    const teilwerk::form::Form& m_form;
    TakeOver m_takeOverThickness;
    teilwerk::form::ProbeschnittSection m_section;
    std::array<QLineEdit*, 3> m_fields{}; // by Probemass
    QLabel* m_result = nullptr;
    QPushButton* m_takeOver = nullptr;
    QPushButton* m_print = nullptr;
    QLabel* m_printNote = nullptr;
    TSetupView* m_view;
    QScrollArea* m_below = nullptr; // the note, the warning, the help text and the test cut
    QLabel* m_note;
    QLabel* m_warning;
    int m_textHeight;
    bool m_placed = false;
    bool m_recolourQueued = false; // the marks are to be coloured anew for a new palette
};
