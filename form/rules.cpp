// SPDX-License-Identifier: MIT
#include <teilwerk/form/rules.h>

#include <exception>

namespace teilwerk::form {

int tabStopItem(int itemIndex) {
    // A negative index falls back to item 0; there is no upper check, as the item count is not
    // known here.
    return itemIndex < 0 ? 0 : itemIndex;
}

std::optional<int> itemAfterArrow(int focusedItem, Key key, int itemCount) {
    // Also keeps a count of zero away from the remainders below.
    if (itemCount <= 0 || focusedItem < 0 || focusedItem >= itemCount)
        return std::nullopt;
    switch (key) {
    case Key::Right:
    case Key::Down:
        return (focusedItem + 1) % itemCount;
    case Key::Left:
    case Key::Up:
        // Adding itemCount first keeps the remainder from going negative: from item 0 of 3, (0 + 3
        // - 1) % 3 gives 2.
        return (focusedItem + itemCount - 1) % itemCount;
    default:
        return std::nullopt;
    }
}

FocusStep focusStepFor(Key key, Modifiers modifiers) {
    if (modifiers.control || modifiers.alt)
        return FocusStep::None;
    // Backtab counts as backwards even without the shift flag.
    if (key == Key::Backtab || (key == Key::Tab && modifiers.shift))
        return FocusStep::Previous;
    return key == Key::Tab ? FocusStep::Next : FocusStep::None;
}

bool cancelsTooltip(UserInput input) {
    return input == UserInput::KeyPress || input == UserInput::MouseClick;
}

std::u16string markedDescription(std::u16string_view ownDescription, std::u16string_view word) {
    std::u16string text(ownDescription);
    if (!text.empty())
        text += u", ";
    return text += word;
}

std::u16string errorBoxText(std::u16string_view message) {
    std::u16string text(message);
    if (!text.empty() && text.back() > u'.')
        text += u'.';
    return text;
}

// Call only from within a catch block: the bare throw rethrows the exception being handled, and
// with none it ends in std::terminate.
std::optional<std::string> currentErrorMessage() {
    try {
        throw;
    } catch (const EAbort&) {
        return std::nullopt;
    } catch (const std::exception& e) {
        // Copied, since what() points into the exception.
        return std::string(e.what());
    } catch (...) {
        return std::string("Unbekannter Fehler");
    }
}

} // namespace teilwerk::form
