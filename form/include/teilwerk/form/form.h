// SPDX-License-Identifier: MIT
#pragma once

// The form behind Teilwerk's window, without a toolkit. Both windows, Qt Widgets on Linux and
// plain Win32 on Windows, are drawn from the same Designer file Unit1.ui and follow the same
// rules; those rules live here, once, and each window only turns its toolkit's events into calls
// of a Form and draws what the Form answers.
//
//   teilwerk_calc   number texts, calculation state, recalculation
//   teilwerk_form   this: the form's state and entry points, its layout (layout.h), its small
//                   rules of keyboard, tooltips and error box (rules.h)
//   teilwerk_ui     the Qt window          teilwerk_win32   the Win32 window
//
// One keystroke, end to end. The window shows its presets ("3,0", "45", "4,24", "nach links"),
// and the user types "2" into edHoehe.
// - Qt: QLineEdit emits textEdited, which it does once for every edit by the user and never for
//   setText. TfrmMain passes the field and its new text to Form::inputChanged.
// - Win32: the edit control sends EN_CHANGE to the window, for the program's own SetWindowText as
//   well; TfrmMain ignores those while it writes, drops the second report that Wine makes of one
//   undo, and passes the field and its new text to Form::inputChanged.
// Form::inputChanged keeps the text and runs the one recalculation, edDickeChange: the four texts
// as the form holds them and the direction's ItemIndex (0) go to teilwerk::recalculate, which
// stores angle, thickness and kerf and returns the kerf text "4,24" and no fence text, because the
// width is empty. The kerf field already shows "4,24", so the FormUpdate names no field to write,
// and edSchnitt and edAnschlag stay as they are. Had the kerf changed, the update would carry its
// new text and the window would write it (setText, SetWindowText); that write is no user edit and
// starts no recalculation.
// A change of direction comes the same way through Form::directionChanged, a change of the
// regional decimal symbol through Form::separatorChanged.

#include <teilwerk/calculation.h>
#include <teilwerk/form/layout.h>
#include <teilwerk/form/setup.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace teilwerk::form {

// The four input fields, in the order the recalculation names them.
enum class Input { Dicke, Winkel, Hoehe, Breite };
inline constexpr std::array<Input, 4> allInputs{Input::Dicke, Input::Winkel, Input::Hoehe,
                                                Input::Breite};

// The field's name in the form: Input::Dicke -> "edDicke".
std::string_view nameOf(Input input);
// The input of that name; empty for a name that is no input ("edSchnitt", "Label1").
std::optional<Input> inputNamed(std::string_view name);

// What the window shows beside the texts, so that no number looks trustworthy that is not:
// - an input is invalid when its text is not empty and cannot be read with the decimal symbol in
//   force, or reads to a value that no double holds ("12,5 mm", "-", "1e400"); the window marks it;
// - a result is out of date when it is shown (not empty) but was not computed from exactly the
//   texts now shown, read with the symbol in force: the kerf from angle and thickness, the fence
//   from height, width, direction and a kerf and angle that are current. The window draws it
//   struck through. A new decimal symbol under which the texts still read to the same values
//   leaves a result current, though its own text keeps the old symbol until it is written again.
struct Marks {
    std::array<bool, 4> invalid{}; // by Input
    bool kerfOutOfDate = false, fenceOutOfDate = false;

    bool isInvalid(Input input) const { return invalid[static_cast<std::size_t>(input)]; }
    friend bool operator==(const Marks&, const Marks&) = default;
};

// What a window must do after a user action: write these result texts, each only present when it
// differs from what the field shows, and show these marks.
struct FormUpdate {
    std::optional<std::u16string> Schnitt, Anschlag;
    Marks marks;
    friend bool operator==(const FormUpdate&, const FormUpdate&) = default;
};

class Form {
  public:
    // The presets of the layout: the input and result texts and the checked direction item. The
    // layout writes its number presets with a decimal comma; the form holds them with the
    // separator in force ("3,0" and "4,24", or "3.0" and "4.24"), which the window shows.
    explicit Form(const FormLayout& layout);

    // The window's creation event: gives the calculation state its defaults. Touches no field.
    void FormCreate();

    // The user changed an input's text (typed, deleted, cut, pasted, undone): one recalculation,
    // also when the new text equals the old one, as when "3" is typed over a selected "3".
    FormUpdate inputChanged(Input input, std::u16string_view text);

    // The program itself put a text into an input field (no user edit): kept as what the field
    // shows, nothing recalculated.
    void setText(Input input, std::u16string_view text);

    // The user checked a direction item: one recalculation when it is another item than the
    // checked one, nothing when it is the same (a click on the checked item).
    FormUpdate directionChanged(int itemIndex);

    // The regional decimal symbol may have changed (every notification of the desktop or the
    // system, also when nothing changed): the separator that number texts use from now on. No
    // field is rewritten and nothing is recalculated; the next recalculation reads the texts
    // with the new separator.
    FormUpdate separatorChanged(std::u16string_view decimalSymbol);

    // The recalculation from the texts and the direction the form holds.
    FormUpdate edDickeChange();

    const std::u16string& text(Input input) const { return m_inputs[index(input)]; }
    const std::u16string& kerfText() const { return m_kerf; }
    const std::u16string& fenceText() const { return m_fence; }
    int itemIndex() const { return m_itemIndex; }
    const Marks& marks() const { return m_marks; }
    // The direction item that is the tab stop now.
    int tabStopItem() const;

    // The picture of the set-up: to scale while everything is current; otherwise the last set-up
    // that was, greyed, with a line naming the input that is missing or does not read; before
    // there ever was one, a schematic workpiece asking for height and width. Never a drawing
    // whose numbers differ from what the window shows as current.
    SetupDrawing setupDrawing() const;

    // Sees the inputs of every recalculation just before it runs; tests count changes with it.
    using RecalculationObserver = std::function<void(const CalcInputs&)>;
    void setRecalculationObserver(RecalculationObserver observer);

  private:
    static std::size_t index(Input input) { return static_cast<std::size_t>(input); }

    // The values a shown result was computed from, as the state held them.
    struct KerfBasis {
        double Winkel, Dicke, Schnitt;
    };
    struct FenceBasis {
        double Hoehe, Breite, Winkel, Schnitt;
        int Richtung;
    };
    // Records what the blocks that got to the end computed from, and updates the marks.
    void noteResults(const CalcOutputs& out);
    void updateMarks();

    std::array<std::u16string, 4> m_inputs;
    std::u16string m_kerf, m_fence;
    int m_itemIndex = -1;
    std::optional<KerfBasis> m_kerfBasis;
    std::optional<FenceBasis> m_fenceBasis;
    std::optional<SetupValues> m_lastSetup; // the last set-up in which everything was current
    bool m_setupCurrent = false;            // and it is the one shown now
    Marks m_marks;
    RecalculationObserver m_observer;
};

} // namespace teilwerk::form
