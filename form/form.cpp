// SPDX-License-Identifier: MIT
#include <teilwerk/form/form.h>
#include <teilwerk/form/rules.h>
#include <teilwerk/numbertext.h>

namespace teilwerk::form {
namespace {

constexpr std::array<std::string_view, 4> inputNames{"edDicke", "edWinkel", "edHoehe", "edBreite"};

std::u16string presetOf(const FormLayout& layout, std::string_view name) {
    const FormControl* c = layout.find(name);
    return c ? c->text : std::u16string();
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
        m_inputs[index(input)] = presetOf(layout, nameOf(input));
    m_kerf = presetOf(layout, "edSchnitt");
    m_fence = presetOf(layout, "edAnschlag");
    if (const FormControl* group = layout.find("rgRichtung"))
        for (std::size_t i = 0; i < group->items.size(); ++i)
            if (group->items[i].checked)
                m_itemIndex = static_cast<int>(i);
}

void Form::FormCreate() {
    setDefaults();
}

FormUpdate Form::inputChanged(Input input, std::u16string_view text) {
    m_inputs[index(input)] = text;
    return edDickeChange();
}

void Form::setText(Input input, std::u16string_view text) {
    m_inputs[index(input)] = text;
}

FormUpdate Form::directionChanged(int itemIndex) {
    if (itemIndex == m_itemIndex)
        return {};
    m_itemIndex = itemIndex;
    return edDickeChange();
}

FormUpdate Form::separatorChanged(std::u16string_view decimalSymbol) {
    formatSettings().decimalSeparator = decimalSeparatorFor(decimalSymbol);
    return {};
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
    return update;
}

int Form::tabStopItem() const {
    return form::tabStopItem(m_itemIndex);
}

void Form::setRecalculationObserver(RecalculationObserver observer) {
    m_observer = std::move(observer);
}

} // namespace teilwerk::form
