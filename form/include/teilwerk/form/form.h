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
// and the user types "2" into edHoehe. The window passes the field and its new text to
// Form::inputChanged (each window's header says which of its toolkit's events that is and which it
// must drop). The form keeps the text and runs the one recalculation, edDickeChange: the four
// texts as the form holds them and the direction's ItemIndex (0) go to teilwerk::recalculate with
// the form's own calculation state and decimal separator; it stores angle, thickness and kerf and
// returns the kerf text "4,24" and no fence text, because the width is empty. The kerf field
// already shows "4,24", so the FormUpdate names no field to write, and edSchnitt and edAnschlag
// stay as they are. Had the kerf changed, the update would carry its new text for
// Result::Schnitt and the window would write it; that write is no user edit and starts no
// recalculation.
// A change of direction comes the same way through Form::directionChanged, the regional decimal
// symbol through Form::separatorChanged: the first one from the start-up, before the window shows
// its presets, then every change the desktop or the system announces.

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

// The two result fields, which only the recalculation writes.
enum class Result { Schnitt, Anschlag };
inline constexpr std::array<Result, 2> allResults{Result::Schnitt, Result::Anschlag};

// The field's name in the form: Input::Dicke -> "edDicke", Result::Anschlag -> "edAnschlag".
std::string_view nameOf(Input input);
std::string_view nameOf(Result result);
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
    std::array<bool, 4> invalid{};   // by Input
    std::array<bool, 2> outOfDate{}; // by Result

    bool isInvalid(Input input) const { return invalid[static_cast<std::size_t>(input)]; }
    bool isOutOfDate(Result result) const { return outOfDate[static_cast<std::size_t>(result)]; }
    friend bool operator==(const Marks&, const Marks&) = default;
};

// What a window must do after a user action: write these result texts, each only present when it
// differs from what the field shows, and show these marks.
struct FormUpdate {
    std::array<std::optional<std::u16string>, 2> results; // by Result
    Marks marks;

    const std::optional<std::u16string>& text(Result result) const {
        return results[static_cast<std::size_t>(result)];
    }
    friend bool operator==(const FormUpdate&, const FormUpdate&) = default;
};

class Form {
  public:
    // The presets of the layout: the input and result texts, their tooltips and the checked
    // direction item. The calculation state is all zero and the decimal separator '.' until
    // separatorChanged says otherwise. The layout writes its number presets with a decimal comma;
    // until FormCreate the form holds them with the separator in force ("3,0" and "4,24", or
    // "3.0" and "4.24"), which the window shows.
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

    // The regional decimal symbol, at start-up and whenever it may have changed (every
    // notification of the desktop or the system, also when nothing changed): the separator that
    // number texts use from now on (decimalSeparatorFor: ",," -> '.'). After FormCreate no field
    // is rewritten and nothing is recalculated; the next recalculation reads the texts with the
    // new separator.
    FormUpdate separatorChanged(std::u16string_view decimalSymbol);

    // The recalculation from the texts and the direction the form holds.
    FormUpdate edDickeChange();

    const std::u16string& text(Input input) const { return m_inputs[index(input)]; }
    const std::u16string& text(Result result) const { return m_results[index(result)]; }
    int itemIndex() const { return m_itemIndex; }
    const Marks& marks() const { return m_marks; }
    // What a screen reader hears of a field's mark: a marked input's tooltip and "ungültig", an
    // out-of-date result's "veraltet"; empty while the field is unmarked and keeps its own.
    //   "12,5 mm" in edBreite -> "Gesamtbreite des Werkstücks, ungültig"
    std::u16string markDescription(Input input) const;
    std::u16string markDescription(Result result) const;
    // The direction item that is the tab stop now.
    int tabStopItem() const;
    const CalcState& state() const { return m_state; }
    char16_t decimalSeparator() const { return m_separator; }

    // The picture of the set-up: to scale while everything is current; otherwise the last set-up
    // that was, greyed, with a line naming the input that is missing or does not read; before
    // there ever was one, a schematic workpiece asking for height and width. Never a drawing
    // whose numbers differ from what the window shows as current. Its warning is always that of
    // the set-up chosen now (safetyWarning): while the picture is greyed or schematic, of the
    // direction checked and the angle and height as typed.
    SetupDrawing setupDrawing() const;
    // Whether the set-up the picture draws is the current one: every input reads and both
    // results follow from the texts shown. While it is not, staleReason says why: the first
    // input that is missing or does not read ("Die Höhe fehlt", "Die Breite ist nicht lesbar"),
    // else "Der Anschlag lässt sich für diese Eingaben nicht berechnen".
    bool setupCurrent() const { return m_lastSetup && m_setupCurrent; }
    std::u16string staleReason() const;

    // Sees the inputs of every recalculation just before it runs; tests count changes with it.
    using RecalculationObserver = std::function<void(const CalcInputs&)>;
    void setRecalculationObserver(RecalculationObserver observer);

  private:
    static std::size_t index(Input input) { return static_cast<std::size_t>(input); }
    static std::size_t index(Result result) { return static_cast<std::size_t>(result); }

    // The values a shown result was computed from, as the state held them.
    struct KerfBasis {
        double Winkel, Dicke, Schnitt;
    };
    struct FenceBasis {
        double Hoehe, Breite, Winkel, Schnitt;
        int Richtung;
    };
    void applyPresets();
    // Records what the blocks that got to the end computed from, and updates the marks.
    void noteResults(const CalcOutputs& out);
    void updateMarks();

    // The layout's presets as it writes them, for applyPresets.
    std::array<std::u16string, 4> m_inputPresets;
    std::array<std::u16string, 2> m_resultPresets;
    std::array<std::u16string, 4> m_toolTips; // by Input
    std::array<std::u16string, 4> m_inputs;
    std::array<std::u16string, 2> m_results;
    int m_itemIndex = -1;
    CalcState m_state{};
    char16_t m_separator = u'.';
    bool m_created = false; // FormCreate has run
    std::optional<KerfBasis> m_kerfBasis;
    std::optional<FenceBasis> m_fenceBasis;
    std::optional<SetupValues> m_lastSetup; // the last set-up in which everything was current
    bool m_setupCurrent = false;            // and it is the one shown now
    Marks m_marks;
    RecalculationObserver m_observer;
};

} // namespace teilwerk::form
