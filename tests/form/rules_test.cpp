// SPDX-License-Identifier: MIT
// The keyboard, tooltip and error box rules both windows follow.
#include <teilwerk/form/rules.h>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace teilwerk::form;

// An index of -1 stands for no checked item; it falls back to item 0, so the group can still be
// reached with Tab.
TEST(DirectionKeys, OnlyTheCheckedItemIsATabStopAndTheFirstWhenNoneIs) {
    EXPECT_EQ(tabStopItem(0), 0);
    EXPECT_EQ(tabStopItem(1), 1);
    EXPECT_EQ(tabStopItem(-1), 0);
}

// With two items a step forward and a step back land on the same item, so this table proves the
// wrapping but not the direction. A focused index outside 0 to 1, such as -1 or 2, yields no
// target even for an arrow key.
TEST(DirectionKeys, EveryArrowMovesToTheOtherItemWrappingAround) {
    const struct {
        int focused;
        Key key;
        std::optional<int> target;
    } cases[] = {
        {0, Key::Down, 1},   {1, Key::Down, 0},   {0, Key::Right, 1},
        {1, Key::Right, 0},  {0, Key::Up, 1},     {1, Key::Up, 0},
        {0, Key::Left, 1},   {1, Key::Left, 0},   {0, Key::Tab, {}},
        {0, Key::Other, {}}, {0, Key::Shift, {}}, {-1, Key::Down, {}}, // no item has the focus
        {2, Key::Down, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.focused);
        EXPECT_EQ(itemAfterArrow(c.focused, c.key, 2), c.target) << static_cast<int>(c.key);
    }
    // Three items tell the directions apart: Down from the last item, 2, wraps to 0, while Up from
    // 0 wraps to 2.
    EXPECT_EQ(itemAfterArrow(2, Key::Down, 3), 0);
    EXPECT_EQ(itemAfterArrow(0, Key::Up, 3), 2);
    // An empty group has no item to wrap to, so the result is no target instead of an index.
    EXPECT_EQ(itemAfterArrow(0, Key::Up, 0), std::nullopt);
}

// Shift only reverses the step; Ctrl or Alt suppresses it, even when Shift is held as well.
TEST(FocusKeys, TabAndShiftTabMoveOnlyWithoutCtrlAndAlt) {
    const struct {
        Key key;
        Modifiers modifiers;
        FocusStep step;
    } cases[] = {
        {Key::Tab, {}, FocusStep::Next},
        {Key::Tab, {.shift = true}, FocusStep::Previous},
        {Key::Backtab, {.shift = true}, FocusStep::Previous},
        {Key::Tab, {.control = true}, FocusStep::None},
        {Key::Tab, {.shift = true, .control = true}, FocusStep::None},
        {Key::Backtab, {.shift = true, .control = true}, FocusStep::None},
        {Key::Tab, {.alt = true}, FocusStep::None},
        {Key::Down, {}, FocusStep::None},
        {Key::Other, {}, FocusStep::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(focusStepFor(c.key, c.modifiers), c.step)
            << static_cast<int>(c.key) << " shift " << c.modifiers.shift << " ctrl "
            << c.modifiers.control << " alt " << c.modifiers.alt;
}

TEST(Tooltips, HalfASecondToShowTwoAndAHalfToStayAlsoWhileInactive) {
    EXPECT_EQ(tooltipWakeUpMs, 500);
    EXPECT_EQ(tooltipDurationMs, 2500);
    EXPECT_TRUE(tooltipsWhileInactive);
}

TEST(Tooltips, AnyKeyPressModifiersTooAndAnyClickCancelThem) {
    EXPECT_TRUE(cancelsTooltip(UserInput::KeyPress));
    EXPECT_TRUE(cancelsTooltip(UserInput::MouseClick));
    EXPECT_FALSE(cancelsTooltip(UserInput::MouseMove));
    EXPECT_FALSE(cancelsTooltip(UserInput::Wheel));
}

TEST(Marks, AMarkedFieldSaysItsDescriptionAndTheMark) {
    EXPECT_EQ(markedDescription(u"Höhe des Werkstücks", invalidWord),
              u"Höhe des Werkstücks, ungültig");
    // With an empty description the mark stands alone, without the comma that otherwise joins the
    // two.
    EXPECT_EQ(markedDescription(u"", outOfDateWord), u"veraltet");
}

// The last character's code is compared with that of the full stop, 0x2E. The colon, 0x3A, lies
// above it, so "Liste:" becomes "Liste:."; "!", "%" and ")" lie below it and stay as they are. An
// empty message has no last character and stays empty.
TEST(ErrorBox, AppendsAFullStopAfterACharacterBeyondTheFullStop) {
    const struct {
        std::u16string_view message, text;
    } cases[] = {
        {u"Zugriff verweigert", u"Zugriff verweigert."},
        {u"Fertig.", u"Fertig."},
        {u"Fehler!", u"Fehler!"},
        {u"Wert: 5", u"Wert: 5."},
        {u"Liste:", u"Liste:."},
        {u"100 %", u"100 %"},
        {u"(leer)", u"(leer)"},
        {u"Größe ü", u"Größe ü."},
        {u"", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorBoxText(c.message), c.text);
    EXPECT_EQ(errorBoxCaption, u"Teilwerk");
}

TEST(ErrorBox, NamesTheErrorAndShowsNothingForAnAbort) {
    const auto messageOf = [](auto thrower) -> std::optional<std::string> {
        try {
            thrower();
        } catch (...) {
            // The call takes no argument and reads the exception being handled, so it has to run
            // inside the catch block.
            return currentErrorMessage();
        }
        // A thrower that returns normally gives this text, which differs from the empty result
        // expected for an abort, so the two can't be confused.
        return "nothing thrown";
    };
    EXPECT_EQ(messageOf([] { throw std::runtime_error("Kaputt"); }), "Kaputt");
    EXPECT_EQ(messageOf([] { throw EAbort(); }), std::nullopt);
    // An int carries no message of its own, so the fixed text takes its place.
    EXPECT_EQ(messageOf([] { throw 42; }), "Unbekannter Fehler");
}
