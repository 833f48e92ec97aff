// SPDX-License-Identifier: MIT
#pragma once

// The small rules of the window that are not layout and not calculation: the keyboard in the
// direction group, which keys move the focus, the tooltips' timing and what hides them, and the
// error box. Each window maps its toolkit's keys and events onto these and does what they say.

#include <teilwerk/form/layout.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace teilwerk::form {

// ---- Keyboard -----------------------------------------------------------------------------------

enum class Key { Left, Right, Up, Down, Tab, Backtab, Shift, Control, Alt, Meta, Other };

struct Modifiers {
    bool shift = false, control = false, alt = false;
};

// Among the direction items only one is a tab stop: the checked one, or the first while none is
// checked (a state code can reach, the user cannot).
//   tabStopItem(0) == 0, tabStopItem(1) == 1, tabStopItem(-1) == 0
int tabStopItem(int itemIndex);

// The item an arrow key moves to from the focused item, which it also checks: Right and Down go
// forward, Left and Up backward, wrapping around. Empty for any other key.
//   with 2 items: (0, Down) -> 1, (1, Down) -> 0, (0, Up) -> 1, (0, Tab) -> empty
std::optional<int> itemAfterArrow(int focusedItem, Key key, int itemCount);

enum class FocusStep { None, Next, Previous };

// Tab moves the focus forward and Shift+Tab (or Backtab) backward, only without Ctrl and Alt.
//   (Tab, {}) -> Next   (Tab, shift) -> Previous   (Tab, control) -> None   (Left, {}) -> None
FocusStep focusStepFor(Key key, Modifiers modifiers);

// ---- Tooltips -----------------------------------------------------------------------------------

// A tooltip shows when the pointer has rested this long over a control that has one...
inline constexpr int tooltipWakeUpMs = 500;
// ...and goes away after this long, when the pointer leaves, or at a key press or click.
inline constexpr int tooltipDurationMs = 2500;
// Tooltips show while the window is inactive too: a user who reads another window beside it can
// still point at a field and learn what it means.
inline constexpr bool tooltipsWhileInactive = true;

enum class UserInput { KeyPress, MouseClick, MouseMove, Wheel };

// Whether the input hides a showing tooltip and cancels one about to show: any key press (a
// modifier alone too) and any click. Moving the pointer or the wheel does not.
bool cancelsTooltip(UserInput input);

// ---- Marks (Marks in form.h says when)
// -----------------------------------------------------------

// Their colours: colours.h.

inline constexpr std::u16string_view invalidWord = u"ungültig";
inline constexpr std::u16string_view outOfDateWord = u"veraltet";

// A marked field's accessible description: its own description (the tooltip) and the mark's
// word, so a screen reader says both. An unmarked field keeps the window's default description.
//   ("Höhe des Werkstücks", "ungültig") -> "Höhe des Werkstücks, ungültig"   ("", "veraltet") ->
//   "veraltet"
std::u16string markedDescription(std::u16string_view ownDescription, std::u16string_view word);

// ---- Error box ----------------------------------------------------------------------------------

// The silent kind of error: it ends what a handler was doing and is shown nowhere.
class EAbort : public std::exception {
  public:
    const char* what() const noexcept override { return "Vorgang abgebrochen"; }
};

// The caption of every error box.
inline constexpr std::u16string_view errorBoxCaption = u"Teilwerk";

// The error box's text: the message with a full stop appended when its last character's code
// lies above that of the full stop (0x2E).
//   "Datei fehlt" -> "Datei fehlt."   "Fertig." -> "Fertig."   "Halt!" -> "Halt!"   "" -> ""
std::u16string errorBoxText(std::u16string_view message);

// What the box says about the exception being handled (call only inside a catch block): empty
// for an EAbort, which shows no box; what() for a std::exception, as thrown (meant to be UTF-8);
// "Unbekannter Fehler" for anything else.
std::optional<std::string> currentErrorMessage();

} // namespace teilwerk::form
