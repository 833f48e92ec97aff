// SPDX-License-Identifier: MIT
#include <teilwerk/form/form.h>
#include <teilwerk/form/rules.h>
#include <teilwerk/numbertext.h>

#include <cmath>

namespace teilwerk::form {
namespace {

// Keeps the texts, checked direction and calculation state of a saw set-up form and answers a
// change with the result texts that differ and the marks to show. A change of input or direction
// is stored, then recalculated from the stored texts; what the results were calculated from is
// noted, and the marks are derived by comparing that basis with the fields. The drawing and the
// mark descriptions read what the last pass over the marks left behind.
constexpr std::array<std::string_view, 4> inputNames{"edDicke", "edWinkel", "edHoehe", "edBreite"};
constexpr std::array<std::string_view, 2> resultNames{"edSchnitt", "edAnschlag"};

// A number preset of the layout, which is written with a decimal comma, with the separator:
// "3,0" -> "3.0" under '.'.
std::u16string numberPreset(std::u16string text, char16_t separator) {
    for (char16_t& c : text)
        if (c == u',')
            c = separator;
    return text;
}

// The double that a text gives with the separator, as the state would store it; empty for a text
// that does not read or whose value no double holds.
std::optional<double> valueOf(std::u16string_view text, char16_t separator) {
    try {
        const auto narrowed = textToNumber(text, separator).toDouble();
        if (std::isinf(narrowed))
            return std::nullopt;
        return narrowed;
    } catch (const EConvertError&) {
        return std::nullopt;
    }
}

// Writes the new text into the form's copy of a result field; present in the update only when it
// differs from what the field shows.
std::optional<std::u16string> changed(std::u16string& shown,
                                      const std::optional<std::u16string>& text) {
    // No text means the calculation gave no result: the field keeps its old one, which the marks
    // may then call out of date.
    if (!text || *text == shown)
        return std::nullopt;
    shown = *text;
    return shown;
}

} // namespace

// The enumerator's value is the index, so the name table must keep the enumeration's order.
std::string_view nameOf(Input input) {
    return inputNames[static_cast<std::size_t>(input)];
}

std::string_view nameOf(Result result) {
    return resultNames[static_cast<std::size_t>(result)];
}

std::optional<Input> inputNamed(std::string_view name) {
    for (Input input : allInputs)
        if (nameOf(input) == name)
            return input;
    return std::nullopt;
}

// A control the layout lacks leaves its preset empty. If several direction items are checked, the
// last one wins.
Form::Form(const FormLayout& layout) {
    for (Input input : allInputs)
        if (const FormControl* c = layout.find(nameOf(input))) {
            m_inputPresets[index(input)] = c->text;
            m_toolTips[index(input)] = c->toolTip;
        }
    for (Result result : allResults)
        if (const FormControl* c = layout.find(nameOf(result)))
            m_resultPresets[index(result)] = c->text;
    applyPresets();
    if (const FormControl* group = layout.find("rgRichtung"))
        for (std::size_t i = 0; i < group->items.size(); ++i)
            if (group->items[i].checked)
                m_itemIndex = static_cast<int>(i);
}

// Starts from the untouched presets, not from the fields, so it can run again for another
// separator. It overwrites whatever the fields hold.
void Form::applyPresets() {
    for (Input input : allInputs)
        m_inputs[index(input)] = numberPreset(m_inputPresets[index(input)], m_separator);
    for (Result result : allResults)
        m_results[index(result)] = numberPreset(m_resultPresets[index(result)], m_separator);
}

void Form::FormCreate() {
    setDefaults(m_state);
    m_created = true;
    // The kerf preset is the defaults' kerf, rounded: shown as current.
    m_kerfBasis = KerfBasis{m_state.Winkel, m_state.Dicke, m_state.Schnitt};
    // No fence distance has been calculated yet, so a preset one counts as out of date.
    m_fenceBasis.reset();
    updateMarks();
}

FormUpdate Form::inputChanged(Input input, std::u16string_view text) {
    m_inputs[index(input)] = text;
    return edDickeChange();
}

// Stores the text without recalculating: the results stay as they are and only their marks may
// change.
void Form::setText(Input input, std::u16string_view text) {
    m_inputs[index(input)] = text;
    updateMarks();
}

// Choosing the checked item again neither recalculates nor calls the observer.
FormUpdate Form::directionChanged(int itemIndex) {
    if (itemIndex == m_itemIndex)
        return {{}, m_marks};
    m_itemIndex = itemIndex;
    return edDickeChange();
}

// After creation the typed texts stay as they are but are read with the new separator, so marks
// can change while no result does.
FormUpdate Form::separatorChanged(std::u16string_view decimalSymbol) {
    m_separator = decimalSeparatorFor(decimalSymbol);
    // Before the window's creation event nothing has been shown: the presets follow the symbol.
    if (!m_created)
        applyPresets();
    updateMarks();
    return {{}, m_marks};
}

FormUpdate Form::edDickeChange() {
    const CalcInputs in{text(Input::Winkel), text(Input::Dicke), text(Input::Hoehe),
                        text(Input::Breite), m_itemIndex};
    if (m_observer)
        m_observer(in);
    const CalcOutputs out = recalculate(m_state, in, m_separator);
    FormUpdate update;
    update.results[index(Result::Schnitt)] =
        changed(m_results[index(Result::Schnitt)], out.Schnitt);
    update.results[index(Result::Anschlag)] =
        changed(m_results[index(Result::Anschlag)], out.Anschlag);
    // Must follow the writing of the result texts, which the marks are derived from, and precede
    // the copying of the marks into the update.
    noteResults(out);
    update.marks = m_marks;
    return update;
}

// A basis is renewed only with its own result, even if the text came out the same. A new kerf
// without a new fence distance thus leaves the old fence basis to be compared with it.
void Form::noteResults(const CalcOutputs& out) {
    const CalcState& s = m_state;
    if (out.Schnitt)
        m_kerfBasis = KerfBasis{s.Winkel, s.Dicke, s.Schnitt};
    if (out.Anschlag)
        m_fenceBasis = FenceBasis{s.Hoehe, s.Breite, s.Winkel, s.Schnitt, s.Richtung};
    updateMarks();
}

void Form::updateMarks() {
    std::array<std::optional<double>, 4> values;
    for (Input input : allInputs) {
        values[index(input)] = valueOf(text(input), m_separator);
        m_marks.invalid[index(input)] = !text(input).empty() && !values[index(input)];
    }
    // An unread or empty input equals no basis. Numbers are compared, not texts: with a comma as
    // separator, "3,0" and "3,00" both match 3.0, and typing an old value back makes its result
    // current again.
    const auto is = [&values](Input input, double basis) { return values[index(input)] == basis; };
    const bool kerfCurrent = m_kerfBasis && is(Input::Winkel, m_kerfBasis->Winkel) &&
                             is(Input::Dicke, m_kerfBasis->Dicke);
    // The fence distance depends on the kerf, so it is current only while the kerf is and both
    // were calculated with the same angle and kerf.
    const bool fenceCurrent = kerfCurrent && m_fenceBasis &&
                              is(Input::Hoehe, m_fenceBasis->Hoehe) &&
                              is(Input::Breite, m_fenceBasis->Breite) &&
                              m_fenceBasis->Richtung == (m_itemIndex == 0 ? -1 : 1) &&
                              m_fenceBasis->Winkel == m_kerfBasis->Winkel &&
                              m_fenceBasis->Schnitt == m_kerfBasis->Schnitt;
    const std::u16string& kerf = text(Result::Schnitt);
    const std::u16string& fence = text(Result::Anschlag);
    m_marks.outOfDate[index(Result::Schnitt)] = !kerf.empty() && !kerfCurrent;
    m_marks.outOfDate[index(Result::Anschlag)] = !fence.empty() && !fenceCurrent;
    // The snapshot outlives its validity, so that the drawing can fall back on it. A set flag
    // implies that a snapshot exists, which the drawing relies on when it dereferences it.
    if (fenceCurrent && !fence.empty()) {
        const CalcState& st = m_state;
        m_lastSetup =
            SetupValues{st.Dicke,           st.Winkel,           st.Hoehe,    st.Breite,
                        st.Schnitt,         st.Anschlag,         st.Richtung, text(Input::Winkel),
                        text(Input::Hoehe), text(Input::Breite), kerf,        fence};
        m_setupCurrent = true;
    } else {
        m_setupCurrent = false;
    }
}

SetupDrawing Form::setupDrawing() const {
    if (m_setupCurrent)
        return drawSetup(*m_lastSetup);
    // The safety words speak of what is chosen now, not of the set-up the picture keeps: the
    // direction checked and the angle and height as typed; no fence distance, as none is current.
    const ChosenSetup chosen{m_itemIndex == 0 ? -1 : 1, valueOf(text(Input::Winkel), m_separator),
                             valueOf(text(Input::Hoehe), m_separator), std::nullopt};
    if (!m_lastSetup)
        return schematicSetup(chosen, u"Für die Zeichnung bitte Höhe und Breite eingeben.");
    SetupDrawing d = drawSetup(*m_lastSetup, chosen);
    d.greyed = true;
    d.note = staleReason() + u"; gezeigt wird die letzte vollständige Einstellung.";
    // The reason goes first, so a reader of the description learns that the picture is old before
    // hearing what it shows.
    d.description = d.note + u" " + d.description;
    return d;
}

// Names the first input that is empty or marked invalid, else blames the combination. The text has
// no full stop because the caller continues the sentence: "Die Höhe fehlt; gezeigt wird …".
std::u16string Form::staleReason() const {
    constexpr std::array<std::u16string_view, 4> names{u"Die Sägeblattdicke", u"Der Winkel",
                                                       u"Die Höhe", u"Die Breite"};
    for (Input input : allInputs) {
        if (text(input).empty())
            return std::u16string(names[index(input)]) + u" fehlt";
        if (m_marks.isInvalid(input))
            return std::u16string(names[index(input)]) + u" ist nicht lesbar";
    }
    return u"Der Anschlag lässt sich für diese Eingaben nicht berechnen";
}

std::u16string Form::markDescription(Input input) const {
    return m_marks.isInvalid(input) ? markedDescription(m_toolTips[index(input)], invalidWord)
                                    : std::u16string();
}

std::u16string Form::markDescription(Result result) const {
    return m_marks.isOutOfDate(result) ? markedDescription(u"", outOfDateWord) : std::u16string();
}

// The qualifier is needed: unqualified, the name would find this member, which takes no argument.
int Form::tabStopItem() const {
    return form::tabStopItem(m_itemIndex);
}

// Replaces the previous observer, which is called with the inputs before each recalculation; an
// empty one turns the calls off.
void Form::setRecalculationObserver(RecalculationObserver observer) {
    m_observer = std::move(observer);
}

} // namespace teilwerk::form
