// SPDX-License-Identifier: MIT
#include <teilwerk/form/form.h>
#include <teilwerk/form/rules.h>
#include <teilwerk/numbertext.h>

#include <cmath>

namespace teilwerk::form {
namespace {

constexpr std::array<std::string_view, 4> inputNames{"edDicke", "edWinkel", "edHoehe", "edBreite"};

std::u16string presetOf(const FormLayout& layout, std::string_view name) {
    const FormControl* c = layout.find(name);
    return c ? c->text : std::u16string();
}

// A number preset of the layout, which is written with a decimal comma, with the separator in
// force: "3,0" -> "3.0" under '.'.
std::u16string numberPresetOf(const FormLayout& layout, std::string_view name) {
    std::u16string text = presetOf(layout, name);
    for (char16_t& c : text)
        if (c == u',')
            c = formatSettings().decimalSeparator;
    return text;
}

// The double that a text gives with the separator in force, as the state would store it; empty
// for a text that does not read or whose value no double holds.
std::optional<double> valueOf(std::u16string_view text) {
    try {
        const auto narrowed = static_cast<double>(textToNumber(text));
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
    if (!text || *text == shown)
        return std::nullopt;
    shown = *text;
    return shown;
}

} // namespace

std::string_view nameOf(Input input) {
    return inputNames[static_cast<std::size_t>(input)];
}

std::optional<Input> inputNamed(std::string_view name) {
    for (Input input : allInputs)
        if (nameOf(input) == name)
            return input;
    return std::nullopt;
}

Form::Form(const FormLayout& layout) {
    for (Input input : allInputs)
        m_inputs[index(input)] = numberPresetOf(layout, nameOf(input));
    m_kerf = numberPresetOf(layout, "edSchnitt");
    m_fence = numberPresetOf(layout, "edAnschlag");
    if (const FormControl* group = layout.find("rgRichtung"))
        for (std::size_t i = 0; i < group->items.size(); ++i)
            if (group->items[i].checked)
                m_itemIndex = static_cast<int>(i);
}

void Form::FormCreate() {
    setDefaults();
    // The kerf preset is the defaults' kerf, rounded: shown as current.
    const CalcState& s = calcState();
    m_kerfBasis = KerfBasis{s.Winkel, s.Dicke, s.Schnitt};
    m_fenceBasis.reset();
    updateMarks();
}

FormUpdate Form::inputChanged(Input input, std::u16string_view text) {
    m_inputs[index(input)] = text;
    return edDickeChange();
}

void Form::setText(Input input, std::u16string_view text) {
    m_inputs[index(input)] = text;
    updateMarks();
}

FormUpdate Form::directionChanged(int itemIndex) {
    if (itemIndex == m_itemIndex)
        return {std::nullopt, std::nullopt, m_marks};
    m_itemIndex = itemIndex;
    return edDickeChange();
}

FormUpdate Form::separatorChanged(std::u16string_view decimalSymbol) {
    formatSettings().decimalSeparator = decimalSeparatorFor(decimalSymbol);
    updateMarks();
    return {std::nullopt, std::nullopt, m_marks};
}

FormUpdate Form::edDickeChange() {
    const CalcInputs in{text(Input::Winkel), text(Input::Dicke), text(Input::Hoehe),
                        text(Input::Breite), m_itemIndex};
    if (m_observer)
        m_observer(in);
    const CalcOutputs out = recalculate(in);
    FormUpdate update;
    update.Schnitt = changed(m_kerf, out.Schnitt);
    update.Anschlag = changed(m_fence, out.Anschlag);
    noteResults(out);
    update.marks = m_marks;
    return update;
}

void Form::noteResults(const CalcOutputs& out) {
    const CalcState& s = calcState();
    if (out.Schnitt)
        m_kerfBasis = KerfBasis{s.Winkel, s.Dicke, s.Schnitt};
    if (out.Anschlag)
        m_fenceBasis = FenceBasis{s.Hoehe, s.Breite, s.Winkel, s.Schnitt, s.Richtung};
    updateMarks();
}

void Form::updateMarks() {
    std::array<std::optional<double>, 4> values;
    for (Input input : allInputs) {
        values[index(input)] = valueOf(text(input));
        m_marks.invalid[index(input)] = !text(input).empty() && !values[index(input)];
    }
    const auto is = [&values](Input input, double basis) { return values[index(input)] == basis; };
    const bool kerfCurrent = m_kerfBasis && is(Input::Winkel, m_kerfBasis->Winkel) &&
                             is(Input::Dicke, m_kerfBasis->Dicke);
    const bool fenceCurrent = kerfCurrent && m_fenceBasis &&
                              is(Input::Hoehe, m_fenceBasis->Hoehe) &&
                              is(Input::Breite, m_fenceBasis->Breite) &&
                              m_fenceBasis->Richtung == (m_itemIndex == 0 ? -1 : 1) &&
                              m_fenceBasis->Winkel == m_kerfBasis->Winkel &&
                              m_fenceBasis->Schnitt == m_kerfBasis->Schnitt;
    m_marks.kerfOutOfDate = !m_kerf.empty() && !kerfCurrent;
    m_marks.fenceOutOfDate = !m_fence.empty() && !fenceCurrent;
    if (fenceCurrent && !m_fence.empty()) {
        const CalcState& st = calcState();
        m_lastSetup =
            SetupValues{st.Dicke,           st.Winkel,           st.Hoehe,    st.Breite,
                        st.Schnitt,         st.Anschlag,         st.Richtung, text(Input::Winkel),
                        text(Input::Hoehe), text(Input::Breite), m_kerf,      m_fence};
        m_setupCurrent = true;
    } else {
        m_setupCurrent = false;
    }
}

SetupDrawing Form::setupDrawing() const {
    const int richtung = m_itemIndex == 0 ? -1 : 1;
    if (!m_lastSetup)
        return schematicSetup(richtung, u"Für die Zeichnung bitte Höhe und Breite eingeben.");
    SetupDrawing d = drawSetup(*m_lastSetup);
    if (m_setupCurrent)
        return d;
    d.greyed = true;
    constexpr std::array<std::u16string_view, 4> names{u"Die Sägeblattdicke", u"Der Winkel",
                                                       u"Die Höhe", u"Die Breite"};
    std::u16string why = u"Der Anschlag lässt sich für diese Eingaben nicht berechnen";
    for (Input input : allInputs) {
        if (text(input).empty()) {
            why = std::u16string(names[index(input)]) + u" fehlt";
            break;
        }
        if (m_marks.isInvalid(input)) {
            why = std::u16string(names[index(input)]) + u" ist nicht lesbar";
            break;
        }
    }
    d.note = why + u"; gezeigt wird die letzte vollständige Einstellung.";
    d.description = d.note + u" " + d.description;
    return d;
}

int Form::tabStopItem() const {
    return form::tabStopItem(m_itemIndex);
}

void Form::setRecalculationObserver(RecalculationObserver observer) {
    m_observer = std::move(observer);
}

} // namespace teilwerk::form
