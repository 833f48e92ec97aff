// SPDX-License-Identifier: MIT
// The window under the user's hands, the same for both windows: presets, what starts a
// recalculation, the direction keys, Tab order and focus, marks, names, tooltips, F1 and the help
// window.
#include "window_behaviour.h"

#include <teilwerk/form/colours.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <variant>

namespace teilwerk::form {
void PrintTo(const FormColor& c, std::ostream* os) {
    *os << "(" << int(c.red) << ", " << int(c.green) << ", " << int(c.blue) << ")";
}
} // namespace teilwerk::form

namespace teilwerk::test {

void PrintTo(const Recalculation& r, std::ostream* os) {
    *os << "{dicke " << ::testing::PrintToString(r.dicke) << ", winkel "
        << ::testing::PrintToString(r.winkel) << ", hoehe " << ::testing::PrintToString(r.hoehe)
        << ", breite " << ::testing::PrintToString(r.breite) << ", ItemIndex " << r.itemIndex
        << "}";
}

void PrintTo(const Frame& f, std::ostream* os) {
    *os << "(" << f.left << ", " << f.top << ")-(" << f.right << ", " << f.bottom << ")";
}

void PrintTo(const ReadText& r, std::ostream* os) {
    *os << "text ";
    form::PrintTo(r.text, os);
    *os << " on ";
    form::PrintTo(r.background, os);
    char ratio[32];
    std::snprintf(ratio, sizeof ratio, ", %.2f:1", r.contrast);
    *os << ratio;
}

ReadText readText(const Photo& photo) {
    std::vector<std::pair<form::FormColor, int>> counts;
    for (const form::FormColor& c : photo.pixels) {
        const auto seen = std::find_if(counts.begin(), counts.end(),
                                       [&](const auto& count) { return count.first == c; });
        if (seen == counts.end())
            counts.emplace_back(c, 1);
        else
            ++seen->second;
    }
    ReadText read;
    if (counts.empty())
        return read;
    read.background =
        std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
            return a.second < b.second;
        })->first;
    read.text = read.background;
    for (const auto& [c, n] : counts)
        if (const double ratio = form::contrastRatio(c, read.background); ratio > read.contrast) {
            read.contrast = ratio;
            read.text = c;
        }
    return read;
}

void WindowDriver::click(std::string_view name) {
    click(name, 4, size(name).height / 2);
}

bool WindowDriver::waitUntil(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        processEvents(0);
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        processEvents(10);
    }
}

void WindowBehaviour::SetUp() {
    window = openWindow();
    ASSERT_NE(window, nullptr);
}

void WindowBehaviour::TearDown() {
    window.reset();
}

void WindowBehaviour::reopen() {
    window.reset(); // one main window at a time
    window = openWindow();
    ASSERT_NE(window, nullptr);
}

void WindowBehaviour::enter(std::string_view field, std::u16string_view text) {
    window->click(field);
    window->press(Key::Home);
    window->press(Key::ShiftEnd);
    window->type(text);
}

void WindowBehaviour::openHelp() {
    window->press(Key::F1);
    ASSERT_TRUE(window->waitUntil([&] { return window->helpActive(); }));
}

namespace {

const std::u16string richtungTip = u"vom Anschlag weg (links) oder zum Anschlag hin";
const char* const inputs[] = {"edDicke", "edWinkel", "edHoehe", "edBreite"};
const char* const results[] = {"edSchnitt", "edAnschlag"};

// The text the last recalculation saw for an input.
std::u16string seenBy(const Recalculation& r, std::string_view input) {
    return input == "edDicke"    ? r.dicke
           : input == "edWinkel" ? r.winkel
           : input == "edHoehe"  ? r.hoehe
                                 : r.breite;
}

} // namespace

// --- Presets and what starts a recalculation -------------------------------------------------

TEST_F(WindowBehaviour, ShowsThePresetsAndHasComputedNothing) {
    EXPECT_EQ(window->text("edDicke"), u"3,0");
    EXPECT_EQ(window->text("edWinkel"), u"45");
    EXPECT_EQ(window->text("edSchnitt"), u"4,24");
    for (const char* empty : {"edHoehe", "edBreite", "edAnschlag"})
        EXPECT_EQ(window->text(empty), u"") << empty;
    EXPECT_EQ(window->text("rbLinks"), u"nach links");
    EXPECT_EQ(window->text("rbRechts"), u"nach rechts");
    EXPECT_TRUE(window->isChecked("rbLinks"));
    EXPECT_FALSE(window->isChecked("rbRechts"));
    EXPECT_EQ(window->focused(), "rbLinks");
    EXPECT_TRUE(window->mainActive());
    EXPECT_EQ(window->mainClientSize(), (Size{354, 242}));
    EXPECT_TRUE(window->recalculations().empty());
}

TEST_F(WindowBehaviour, TypingHeightAndWidthFollowsTheRoadOfOneEvent) {
    window->click("edHoehe");
    window->type(u"2");
    std::vector<Recalculation> runs = window->recalculations();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0], (Recalculation{u"3,0", u"45", u"2", u"", 0}));
    EXPECT_EQ(window->text("edSchnitt"), u"4,24");
    EXPECT_EQ(window->text("edAnschlag"), u"");

    window->click("edBreite");
    const std::u16string fences[] = {u"-2,62", u"1,88", u"46,88"};
    for (int i = 0; i < 3; ++i) {
        window->type(std::u16string(1, u"100"[i]));
        EXPECT_EQ(window->text("edAnschlag"), fences[i]);
    }
    // One run per character; writing the results started none.
    runs = window->recalculations();
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[3], (Recalculation{u"3,0", u"45", u"2", u"100", 0}));
    EXPECT_EQ(window->text("edSchnitt"), u"4,24");
}

// Every user change of an input text is one recalculation, which already sees the new text; keys
// that only move the caret or the selection, and entering the field, are none. Each case starts
// in a new window with the caret at the end of the field's text, typed there unless it is the
// preset, so that the undo history holds nothing else.
TEST_F(WindowBehaviour, EachUserEditOfAnInputIsOneRecalculation) {
    // A key to press or a text to type.
    using Step = std::variant<Key, std::u16string>;
    struct Case {
        const char* name;
        const char* field;
        std::u16string before, after;
        std::size_t recalculations;
        std::vector<Step> steps;
    };
    using enum Key;
    // clang-format off
    const Case cases[] = {
        {"typing a character",      "edHoehe",  u"",    u"7",     1, {u"7"}},
        {"typing two characters",   "edBreite", u"1",   u"100",   2, {u"00"}},
        {"Backspace",               "edDicke",  u"3,0", u"3,",    1, {Backspace}},
        {"Delete after Home",       "edWinkel", u"45",  u"5",     1, {Home, Delete}},
        {"Delete of a selection",   "edWinkel", u"45",  u"",      1, {Home, ShiftEnd, Delete}},
        {"cut",                     "edBreite", u"100", u"00",    1, {Home, ShiftRight, CtrlX}},
        {"cut of the whole text",   "edDicke",  u"3,0", u"",      1, {Home, ShiftEnd, CtrlX}},
        {"paste",                   "edDicke",  u"3,0", u"3,012", 1, {CtrlV}},
        {"paste over a selection",  "edWinkel", u"45",  u"12",    1, {Home, ShiftEnd, CtrlV}},
        {"typing over a selection", "edDicke",  u"3,0", u"4",     1, {ShiftHome, u"4"}},
        {"the same character typed over a selected one",
                                    "edDicke",  u"3,0", u"3,0",   1, {Home, ShiftRight, u"3"}},
        {"typing, then undo",       "edDicke",  u"3,0", u"3,0",   2, {u"5", CtrlZ}},
        {"caret and selection keys only",
                                    "edBreite", u"100", u"100",   0, {Home, Right, ShiftEnd, Left}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reopen();
        window->click(c.field);
        window->press(Key::End);
        if (window->text(c.field) != c.before)
            window->type(c.before);
        ASSERT_EQ(window->text(c.field), c.before);
        window->setClipboard(u"12");
        window->clearRecalculations();

        for (const Step& step : c.steps) {
            if (const Key* k = std::get_if<Key>(&step))
                window->press(*k);
            else
                window->type(std::get<std::u16string>(step));
        }

        EXPECT_EQ(window->text(c.field), c.after);
        const std::vector<Recalculation> runs = window->recalculations();
        ASSERT_EQ(runs.size(), c.recalculations);
        if (!runs.empty()) {
            EXPECT_EQ(seenBy(runs.back(), c.field), c.after);
        }
    }
}

// Ctrl+A selects the whole text, which is no change of it.
TEST_F(WindowBehaviour, SelectingAllWithCtrlAIsNoRecalculation) {
    enter("edHoehe", u"20");
    window->clearRecalculations();
    window->press(Key::CtrlA);
    EXPECT_EQ(window->selection("edHoehe"), std::make_pair(0, 2));
    EXPECT_TRUE(window->recalculations().empty());
    window->press(Key::Delete);
    EXPECT_EQ(window->text("edHoehe"), u"");
    EXPECT_EQ(window->recalculations().size(), 1u);
}

// --- The direction ----------------------------------------------------------------------------

TEST_F(WindowBehaviour, ClickingTheOtherDirectionIsOneRecalculationAndTheCheckedOneNone) {
    window->click("rbRechts");
    ASSERT_EQ(window->recalculations().size(), 1u);
    EXPECT_EQ(window->recalculations()[0].itemIndex, 1);
    EXPECT_TRUE(window->isChecked("rbRechts"));
    EXPECT_FALSE(window->isChecked("rbLinks"));

    window->click("rbRechts");
    window->doubleClick("rbRechts", 4, window->size("rbRechts").height / 2);
    window->press(Key::Space);
    EXPECT_EQ(window->recalculations().size(), 1u) << "the checked item changes nothing";

    window->click("rbLinks");
    ASSERT_EQ(window->recalculations().size(), 2u);
    EXPECT_EQ(window->recalculations()[1].itemIndex, 0);
    EXPECT_TRUE(window->isChecked("rbLinks"));
    EXPECT_FALSE(window->isChecked("rbRechts"));
}

TEST_F(WindowBehaviour, ClickingTheGroupsFrameOrCaptionDoesNothing) {
    const Size group = window->size("rgRichtung");
    const std::pair<int, int> points[] = {
        {3, group.height / 2},              // left frame
        {20, 5},                            // caption
        {40, 2},                            // caption
        {group.width / 2, group.height - 2} // bottom frame
    };
    for (const auto& [x, y] : points)
        window->click("rgRichtung", x, y);
    EXPECT_TRUE(window->recalculations().empty());
    EXPECT_TRUE(window->isChecked("rbLinks"));
}

// With two items every arrow key reaches the other one, from either, and checks it.
TEST_F(WindowBehaviour, EveryArrowKeyMovesToTheOtherDirectionAndChecksIt) {
    ASSERT_EQ(window->focused(), "rbLinks");
    const Key keys[] = {Key::Down, Key::Down, Key::Right, Key::Right,
                        Key::Left, Key::Left, Key::Up,    Key::Up};
    int expected = 0;
    for (Key k : keys) {
        expected = 1 - expected;
        const char* lands = expected == 0 ? "rbLinks" : "rbRechts";
        SCOPED_TRACE(testing::Message() << "key " << static_cast<int>(k) << " to " << lands);
        const std::size_t before = window->recalculations().size();
        window->press(k);
        ASSERT_EQ(window->recalculations().size(), before + 1);
        EXPECT_EQ(window->recalculations().back().itemIndex, expected);
        EXPECT_EQ(window->focused(), lands);
        EXPECT_TRUE(window->isChecked(lands));
    }
    const std::size_t before = window->recalculations().size();
    window->press(Key::Space);
    EXPECT_EQ(window->recalculations().size(), before) << "space on the checked item";
}

TEST_F(WindowBehaviour, ChangingTheDirectionRewritesOnlyTheFence) {
    enter("edHoehe", u"20");
    enter("edBreite", u"100");
    ASSERT_EQ(window->text("edAnschlag"), u"37,88");
    window->click("rbRechts");
    EXPECT_EQ(window->text("edAnschlag"), u"57,88");
    EXPECT_EQ(window->text("edSchnitt"), u"4,24");
    EXPECT_FALSE(window->isMarkedOutOfDate("edAnschlag"));
}

// --- Keyboard navigation and focus ------------------------------------------------------------

TEST_F(WindowBehaviour, TabRunsThroughTheCheckedDirectionAndTheFourInputs) {
    const auto walk = [&](Key k) {
        std::vector<std::string> seen;
        for (int i = 0; i < 5; ++i) {
            window->press(k);
            seen.push_back(window->focused());
        }
        return seen;
    };
    using Names = std::vector<std::string>;
    // On the web page Tab goes on past edWinkel into the test cut (Ability::TabCycleOfItsOwn):
    // there the step that would wrap around is left out of each forward walk.
    const bool cycles = window->lacks(Ability::TabCycleOfItsOwn).empty();
    const auto forward = [&](Names expected) {
        Names seen = walk(Key::Tab);
        if (!cycles) {
            seen.pop_back();
            expected.pop_back();
        }
        return std::pair{seen, expected};
    };
    ASSERT_EQ(window->focused(), "rbLinks");
    {
        const auto [seen, expected] =
            forward({"edDicke", "edHoehe", "edBreite", "edWinkel", "rbLinks"});
        EXPECT_EQ(seen, expected);
    }
    EXPECT_EQ(walk(Key::ShiftTab),
              (Names{"edWinkel", "edBreite", "edHoehe", "edDicke", "rbLinks"}));
    EXPECT_TRUE(window->recalculations().empty());

    // Once "nach rechts" is checked, it is the stop and "nach links" is none.
    window->press(Key::Down);
    ASSERT_EQ(window->focused(), "rbRechts");
    {
        const auto [seen, expected] =
            forward({"edDicke", "edHoehe", "edBreite", "edWinkel", "rbRechts"});
        EXPECT_EQ(seen, expected);
    }
    EXPECT_EQ(walk(Key::ShiftTab),
              (Names{"edWinkel", "edBreite", "edHoehe", "edDicke", "rbRechts"}));
    EXPECT_EQ(window->recalculations().size(), 1u); // only the arrow key
}

TEST_F(WindowBehaviour, TabWithCtrlOrAltMovesNoFocus) {
    for (const char* start : {"rbLinks", "edDicke"}) {
        SCOPED_TRACE(start);
        if (std::string_view(start) == "edDicke")
            window->press(Key::Tab);
        ASSERT_EQ(window->focused(), start);
        for (Key k : {Key::CtrlTab, Key::CtrlShiftTab, Key::AltTab}) {
            window->press(k);
            EXPECT_EQ(window->focused(), start) << static_cast<int>(k);
        }
    }
    EXPECT_EQ(window->text("edDicke"), u"3,0");
    EXPECT_TRUE(window->recalculations().empty());
}

TEST_F(WindowBehaviour, EnteringAFieldByTabSelectsItsTextAndByClickDoesNot) {
    window->press(Key::Tab);
    ASSERT_EQ(window->focused(), "edDicke");
    EXPECT_EQ(window->selection("edDicke"), std::make_pair(0, 3));
    window->type(u"4");
    EXPECT_EQ(window->text("edDicke"), u"4");
    EXPECT_EQ(window->recalculations().size(), 1u);

    window->press(Key::Tab); // edHoehe, empty
    window->press(Key::ShiftTab);
    EXPECT_EQ(window->selection("edDicke"), std::make_pair(0, 1));

    // The caret goes where the click is: after the text, or before it.
    const Size winkel = window->size("edWinkel");
    window->click("edWinkel", winkel.width - 4, winkel.height / 2);
    EXPECT_EQ(window->focused(), "edWinkel");
    EXPECT_EQ(window->selection("edWinkel"), std::make_pair(2, 2));
    window->press(Key::Tab);
    window->click("edWinkel", 2, winkel.height / 2);
    EXPECT_EQ(window->focused(), "edWinkel");
    EXPECT_EQ(window->selection("edWinkel"), std::make_pair(0, 0));
    EXPECT_EQ(window->recalculations().size(), 1u);
}

TEST_F(WindowBehaviour, ResultFieldsTakeNoFocusAndNoSelection) {
    for (const char* input : inputs)
        EXPECT_TRUE(window->isEnabled(input)) << input;
    for (const char* result : results) {
        SCOPED_TRACE(result);
        EXPECT_FALSE(window->isEnabled(result));
        const Size size = window->size(result);
        window->click(result, size.width / 2, size.height / 2);
        window->doubleClick(result, size.width / 2, size.height / 2);
        EXPECT_EQ(window->focused(), "rbLinks");
        const auto [start, end] = window->selection(result);
        EXPECT_EQ(start, end);
    }
    EXPECT_TRUE(window->recalculations().empty());
}

TEST_F(WindowBehaviour, EnterAndEscapeDoNothing) {
    window->press(Key::Tab);
    for (Key k : {Key::Enter, Key::KeypadEnter, Key::Escape}) {
        SCOPED_TRACE(static_cast<int>(k));
        window->press(k);
        EXPECT_TRUE(window->mainActive());
        EXPECT_EQ(window->focused(), "edDicke");
        EXPECT_EQ(window->text("edDicke"), u"3,0");
    }
    // The web page shows its help from the start (Ability::HelpWindow).
    if (window->lacks(Ability::HelpWindow).empty()) {
        EXPECT_FALSE(window->helpExists());
    }
    EXPECT_TRUE(window->recalculations().empty());
}

TEST_F(WindowBehaviour, FocusComesBackWhenTheWindowIsActivatedAgain) {
    window->click("edBreite");
    ASSERT_EQ(window->focused(), "edBreite");
    window->activateOtherWindowAndBack();
    EXPECT_TRUE(window->mainActive());
    EXPECT_EQ(window->focused(), "edBreite");
    EXPECT_TRUE(window->recalculations().empty());
}

// --- Marks and names --------------------------------------------------------------------------

namespace {

// Unmarked, a control keeps its own description: none, or its tooltip.
void expectOwnDescription(WindowDriver& window, std::string_view name) {
    const std::u16string description = window.accessibleDescription(name);
    EXPECT_TRUE(description.empty() || description == window.toolTip(name))
        << name << ": " << testing::PrintToString(description);
}

} // namespace

TEST_F(WindowBehaviour, AMarkAppearsAndDisappearsWithRealKeyInput) {
    enter("edHoehe", u"20");
    enter("edBreite", u"100");
    ASSERT_EQ(window->text("edAnschlag"), u"37,88");
    EXPECT_FALSE(window->isMarkedInvalid("edBreite"));
    EXPECT_FALSE(window->isMarkedOutOfDate("edAnschlag"));
    expectOwnDescription(*window, "edBreite");

    window->type(u" mm");
    EXPECT_EQ(window->text("edBreite"), u"100 mm");
    EXPECT_TRUE(window->isMarkedInvalid("edBreite"));
    EXPECT_EQ(window->text("edAnschlag"), u"37,88") << "kept, as ever, but no longer current";
    EXPECT_TRUE(window->isMarkedOutOfDate("edAnschlag"));
    EXPECT_FALSE(window->isMarkedOutOfDate("edSchnitt"));
    for (const char* other : {"edDicke", "edWinkel", "edHoehe"})
        EXPECT_FALSE(window->isMarkedInvalid(other)) << other;
    EXPECT_EQ(window->accessibleDescription("edBreite"), u"Gesamtbreite des Werkstücks, ungültig");
    EXPECT_EQ(window->accessibleDescription("edAnschlag"), u"veraltet");
    EXPECT_EQ(window->accessibleName("edBreite"), u"Breite [mm]:") << "a mark leaves the name";

    for (int i = 0; i < 3; ++i)
        window->press(Key::Backspace);
    EXPECT_EQ(window->text("edBreite"), u"100");
    EXPECT_FALSE(window->isMarkedInvalid("edBreite"));
    EXPECT_FALSE(window->isMarkedOutOfDate("edAnschlag"));
    expectOwnDescription(*window, "edBreite");
    EXPECT_EQ(window->accessibleDescription("edAnschlag"), u"");
}

TEST_F(WindowBehaviour, AThicknessRejectedWhileTheAngleChangesLeavesKerfAndFenceOutOfDate) {
    enter("edHoehe", u"20");
    enter("edBreite", u"100");
    enter("edDicke", u"-");
    enter("edWinkel", u"30");
    EXPECT_EQ(window->text("edAnschlag"), u"42,11") << "worked out from the old kerf";
    EXPECT_TRUE(window->isMarkedInvalid("edDicke"));
    EXPECT_TRUE(window->isMarkedOutOfDate("edSchnitt"));
    EXPECT_TRUE(window->isMarkedOutOfDate("edAnschlag"));
    EXPECT_EQ(window->accessibleDescription("edSchnitt"), u"veraltet");

    enter("edDicke", u"3,0");
    EXPECT_EQ(window->text("edAnschlag"), u"42,49");
    EXPECT_FALSE(window->isMarkedInvalid("edDicke"));
    EXPECT_FALSE(window->isMarkedOutOfDate("edSchnitt"));
    EXPECT_FALSE(window->isMarkedOutOfDate("edAnschlag"));
}

// A screen reader reads each field by its caption; the captions hold no accelerator, so naming a
// field gives it no keyboard shortcut.
TEST_F(WindowBehaviour, EveryFieldIsNamedAfterItsCaption) {
    const struct {
        const char *field, *label;
        std::u16string caption;
    } fields[] = {
        {"edDicke", "Label1", u"Sägeblattdicke [mm]:"},
        {"edWinkel", "Label2", u"Winkel [°]:"},
        {"edHoehe", "Label3", u"Höhe [mm]:"},
        {"edBreite", "Label4", u"Breite [mm]:"},
        {"edAnschlag", "Label5", u"Ânschlag [mm]:"},
        {"edSchnitt", "Label6", u"Schnittbreite [mm]:"},
    };
    for (const auto& f : fields) {
        SCOPED_TRACE(f.field);
        EXPECT_EQ(window->text(f.label), f.caption);
        EXPECT_EQ(window->accessibleName(f.field), f.caption);
        expectOwnDescription(*window, f.field);
    }
    EXPECT_EQ(window->text("Label7"), u"Werkstücke symmetrisch teilen");
    EXPECT_EQ(window->accessibleName("rgRichtung"), u"Schrägstellung");
    EXPECT_EQ(window->accessibleName("rbLinks"), u"nach links");
    EXPECT_EQ(window->accessibleName("rbRechts"), u"nach rechts");
}

// --- Tooltips ---------------------------------------------------------------------------------

TEST_F(WindowBehaviour, TooltipTextsAndTimings) {
    const struct {
        const char* control;
        std::u16string tip;
    } cases[] = {
        {"rgRichtung", richtungTip},
        {"rbLinks", richtungTip},
        {"rbRechts", richtungTip},
        {"edDicke", u"Schnittdicke des Sägeblatts"},
        {"edWinkel", u"Winkel des Sägeblatts"},
        {"edHoehe", u"Höhe des Werkstücks"},
        {"edBreite", u"Gesamtbreite des Werkstücks"},
        {"edSchnitt", u""},
        {"edAnschlag", u""},
        {"Label1", u""},
        {"Label2", u""},
        {"Label3", u""},
        {"Label4", u""},
        {"Label5", u""},
        {"Label6", u""},
        {"Label7", u""},
        {"TfrmMain", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        EXPECT_EQ(window->toolTip(c.control), c.tip);
        // Not on the web page: the browser times its tooltips itself (Ability::ToolTipTiming).
        if (!c.tip.empty() && window->lacks(Ability::ToolTipTiming).empty()) {
            EXPECT_EQ(window->toolTipTimes(c.control), (ToolTipTimes{500, 2500}));
        }
    }
}

// --- F1 and the help window -------------------------------------------------------------------

TEST_F(WindowBehaviour, F1OpensTheHelpWindowBuiltOnlyThen) {
    // The web page shows its help from the start (Ability::HelpWindow).
    if (window->lacks(Ability::HelpWindow).empty()) {
        EXPECT_FALSE(window->helpExists());
    }
    enter("edHoehe", u"20");
    enter("edBreite", u"100");
    const std::size_t computed = window->recalculations().size();
    openHelp();
    EXPECT_TRUE(window->helpVisible());
    EXPECT_EQ(window->helpTitle(), u"Teilwerk – Hilfe");
    EXPECT_EQ(window->helpDescription().substr(0, 56),
              u"Sägeblatt 45° vom Anschlag weg geneigt, Anschlag 37,88 m");
    EXPECT_NE(window->helpText().find(u"Tischoberfläche"), std::u16string::npos);
    EXPECT_EQ(window->helpNote(), u"") << "everything is current: no note";
    EXPECT_FALSE(window->helpGreyed());

    // The main window is as it was, and F1 computed nothing.
    EXPECT_EQ(window->mainClientSize(), (Size{354, 242}));
    EXPECT_EQ(window->recalculations().size(), computed);
}

TEST_F(WindowBehaviour, F1OpensTheHelpWindowBesideTheMainWindow) {
    openHelp();
    const Frame main = window->mainFrame();
    const Frame help = window->helpFrame();
    SCOPED_TRACE(testing::Message() << "main window " << testing::PrintToString(main)
                                    << ", help window " << testing::PrintToString(help));
    // On its right, where the screen has room, with a narrow gap and the top edges in line.
    EXPECT_GE(help.left, main.right) << "no overlap";
    EXPECT_LE(help.left - main.right, 24) << "beside it, not far off";
    EXPECT_EQ(help.top, main.top);
}

TEST_F(WindowBehaviour, TheDrawingFollowsTheDirectionAndTheAngle) {
    enter("edHoehe", u"20");
    enter("edBreite", u"100");
    openHelp();
    // The user goes back to the main window; the help window stays open beside it.
    window->activateMainWindow();
    EXPECT_TRUE(window->helpVisible());
    const std::uint64_t links = window->helpPicture();
    const std::u16string linksWords = window->helpDescription();

    window->click("rbRechts");

    EXPECT_NE(window->helpPicture(), links);
    EXPECT_NE(window->helpDescription().find(u"zum Anschlag hin geneigt, Anschlag 57,88"),
              std::u16string::npos)
        << testing::PrintToString(window->helpDescription());

    window->click("rbLinks");
    EXPECT_EQ(window->helpDescription(), linksWords);
    EXPECT_EQ(window->helpPicture(), links) << "the same set-up, the same picture";

    enter("edWinkel", u"30");
    const std::uint64_t thirty = window->helpPicture();
    EXPECT_NE(thirty, links);
    EXPECT_NE(window->helpDescription().find(u"30° vom Anschlag weg geneigt, Anschlag 42,49"),
              std::u16string::npos)
        << testing::PrintToString(window->helpDescription());

    // An input that does not read greys the picture and says which.
    window->click("edBreite");
    window->press(Key::End);
    window->type(u"x");
    EXPECT_TRUE(window->helpGreyed());
    EXPECT_NE(window->helpPicture(), thirty);
    EXPECT_EQ(window->helpNote(),
              u"Die Breite ist nicht lesbar; gezeigt wird die letzte vollständige Einstellung.");
}

// Where the blade leans over the half at the fence, the help says so beside the picture and how to
// set up the other way; a fence close to the cut asks for a push stick and a low auxiliary fence,
// whichever way the blade leans. A screen reader hears it at the end of the picture's words.
TEST_F(WindowBehaviour, TheHelpWarnsOfTheBladeOverTheHalfAtTheFenceAndOfANarrowHalf) {
    const std::u16string overTheHalf =
        u"Achtung, Rückschlaggefahr: Das Sägeblatt neigt sich über die Hälfte am Anschlag; sie "
        u"kann unter dem Blatt klemmen und zurückgeschleudert werden. Setzen Sie den Anschlag "
        u"besser auf die andere Seite des Sägeblatts, dann gilt „nach links“.";
    const std::u16string narrow =
        u"Zwischen Anschlag und Schnitt bleiben weniger als 120 mm: Schieben Sie das Werkstück "
        u"mit einem Schiebestock vor und verwenden Sie einen niedrigen Hilfsanschlag.";
    enter("edHoehe", u"20");
    enter("edBreite", u"300");
    openHelp();
    window->activateMainWindow();
    const struct {
        const char* direction;
        const char16_t* breite;
        std::u16string warning;
    } cases[] = {
        {"rbLinks", u"300", u""},                          // fence 137,88
        {"rbRechts", u"300", overTheHalf},                 // fence 157,88
        {"rbRechts", u"100", overTheHalf + u" " + narrow}, // fence 57,88
        {"rbLinks", u"100", narrow},                       // fence 37,88
        {"rbLinks", u"300", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.direction << ", Breite "
                                        << testing::PrintToString(std::u16string(c.breite)));
        window->click(c.direction);
        enter("edBreite", c.breite);
        ASSERT_FALSE(window->helpGreyed());
        EXPECT_EQ(window->helpWarning(), c.warning);
        EXPECT_EQ(window->helpWarningShown(), !c.warning.empty());
        const std::u16string words = window->helpDescription();
        EXPECT_TRUE(words.ends_with(u"mm hoch." + (c.warning.empty() ? u"" : u" " + c.warning)))
            << testing::PrintToString(words);
    }
}

TEST_F(WindowBehaviour, EscapeOrClosingHidesTheHelpWindowAndTheMainWindowKeepsItsFocusRules) {
    // Not on the web page, whose help is part of the page: nothing to hide or close.
    TEILWERK_NEEDS(Ability::HelpWindow);
    window->click("edHoehe");
    openHelp();
    window->press(Key::Escape);
    EXPECT_FALSE(window->helpVisible());
    EXPECT_TRUE(window->waitUntil([&] { return window->mainActive(); }))
        << "back to the main window";
    EXPECT_EQ(window->focused(), "edHoehe");
    window->press(Key::Tab);
    EXPECT_EQ(window->focused(), "edBreite");
    EXPECT_TRUE(window->recalculations().empty()); // F1, Escape and Tab computed nothing

    // F1 again brings the same window back; closing it only hides it too.
    const std::uintptr_t help = window->helpId();
    openHelp();
    EXPECT_EQ(window->helpId(), help);
    window->closeHelp();
    EXPECT_TRUE(window->helpExists());
    EXPECT_FALSE(window->helpVisible());
    EXPECT_TRUE(window->waitUntil([&] { return window->mainActive(); }));
    EXPECT_EQ(window->focused(), "edBreite");
    openHelp();
    EXPECT_EQ(window->helpId(), help);
    EXPECT_TRUE(window->helpVisible());
}

// --- The test cut in the help window ----------------------------------------------------------

namespace {

// The result lines of the test cut's section, a line each.
std::u16string resultLines(WindowDriver& window) {
    std::u16string lines;
    for (char16_t c : window.text("lbProbeErgebnis"))
        if (c != u'\r')
            lines += c;
    return lines;
}

bool contains(const std::u16string& text, std::u16string_view part) {
    return text.find(part) != std::u16string::npos;
}

const struct {
    const char *field, *caption;
    std::u16string name, toolTip;
} measures[] = {
    {"edAnschlagUnten", "lbAnschlagUnten", u"Hälfte am Anschlag, unten",
     u"Breite der Hälfte, die am Anschlag lag, auf ihrer Unterseite gemessen"},
    {"edGegenseiteUnten", "lbGegenseiteUnten", u"Andere Hälfte, unten",
     u"Breite der anderen Hälfte, auf ihrer Unterseite gemessen"},
    {"edAnschlagOben", "lbAnschlagOben", u"Hälfte am Anschlag, oben",
     u"Breite der Hälfte, die am Anschlag lag, auf ihrer Oberseite gemessen; ergibt den "
     u"tatsächlichen Winkel"},
};

} // namespace

class TestCutSection : public WindowBehaviour {
  protected:
    // The main window of the worked example (45°, "nach links", thickness 3,0, fence 37,88), and
    // F1.
    void openWithExample() {
        enter("edHoehe", u"20");
        enter("edBreite", u"100");
        openHelp();
    }
    // Types a letter after the main window's width, which then does not read.
    void spoilTheWidth() {
        window->activateMainWindow();
        window->click("edBreite");
        window->press(Key::End);
        window->type(u"x");
    }
};

// The worked example: a = 38,10 and b = 57,30 measured with the fence at 37,88. The button puts
// the thickness for the measured kerf into the main window as a user's edit.
TEST_F(TestCutSection, TheWorkedExampleAndTheButton) {
    openWithExample();
    EXPECT_EQ(window->text("gbProbeschnitt"), u"Probeschnitt auswerten");
    EXPECT_EQ(window->text("btUebernehmen"), u"Gemessene Schnittbreite übernehmen");
    EXPECT_FALSE(window->isEnabled("btUebernehmen")) << "nothing measured yet";
    EXPECT_EQ(resultLines(*window), u"Bitte „Hälfte am Anschlag, unten“ messen und eintragen.");
    enter("edAnschlagUnten", u"38,10");
    enter("edGegenseiteUnten", u"57,30");
    EXPECT_EQ(resultLines(*window),
              u"Gemessene Schnittbreite: 4,60 mm\n"
              u"Anschlag 0,40 mm zum Sägeblatt hin verschieben (auf 37,70 mm)");
    EXPECT_EQ(window->accessibleDescription("lbProbeErgebnis"), resultLines(*window))
        << "a screen reader hears the lines";
    ASSERT_TRUE(window->isEnabled("btUebernehmen"));

    window->clearRecalculations();
    const Size button = window->size("btUebernehmen");
    window->click("btUebernehmen", button.width / 2, button.height / 2);
    const std::vector<Recalculation> runs = window->recalculations();
    ASSERT_EQ(runs.size(), 1u) << "one recalculation, as a user's edit";
    EXPECT_EQ(runs[0], (Recalculation{u"3,25", u"45", u"20", u"100", 0}));
    EXPECT_EQ(window->text("edDicke"), u"3,25");
    EXPECT_EQ(window->text("edSchnitt"), u"4,60");
    EXPECT_EQ(window->text("edAnschlag"), u"37,70");
    EXPECT_FALSE(window->isMarkedOutOfDate("edSchnitt"));
    EXPECT_FALSE(window->isMarkedOutOfDate("edAnschlag"));
    // The section keeps its texts and now reads the new fence: the measures were of the old one.
    EXPECT_EQ(window->text("edAnschlagUnten"), u"38,10");
    EXPECT_EQ(window->text("edGegenseiteUnten"), u"57,30");
    EXPECT_EQ(resultLines(*window).substr(0, 32), u"Gemessene Schnittbreite: 4,60 mm");

    // With a' the real angle: the saw cut 44°, so the blade is thicker than 3,25. The lines ask
    // for 45° and the fence there, and the button gives the main window that same set-up.
    enter("edAnschlagOben", u"57,41");
    EXPECT_TRUE(contains(resultLines(*window), u"Tatsächlicher Winkel: 44,0°"))
        << testing::PrintToString(resultLines(*window));
    EXPECT_TRUE(
        contains(resultLines(*window),
                 u"Stellen Sie die Säge auf 45,0° (sie schnitt 44,0°). Dann: Schnittbreite "
                 u"4,68 mm, Anschlag 0,44 mm zum Sägeblatt hin verschieben (auf 37,66 mm)."))
        << testing::PrintToString(resultLines(*window));
    window->click("btUebernehmen", button.width / 2, button.height / 2);
    EXPECT_EQ(window->text("edDicke"), u"3,31");
    EXPECT_EQ(window->text("edSchnitt"), u"4,68");
    EXPECT_EQ(window->text("edAnschlag"), u"37,66");

    // The main window's direction reaches the section at once.
    window->click("rbRechts");
    EXPECT_TRUE(contains(resultLines(*window), u"andersherum geneigt"))
        << testing::PrintToString(resultLines(*window));
}

// A field of the section that does not read is marked as the main window's inputs are, and the
// section answers only from a main window whose values are current, read with the symbol in force.
TEST_F(TestCutSection, AFieldThatDoesNotReadIsMarkedAndTheMainWindowMustBeCurrent) {
    openWithExample();
    enter("edAnschlagUnten", u"38,10");
    enter("edGegenseiteUnten", u"57.30");
    EXPECT_TRUE(window->isMarkedInvalid("edGegenseiteUnten"));
    EXPECT_FALSE(window->isMarkedInvalid("edAnschlagUnten"));
    EXPECT_EQ(resultLines(*window), u"„Andere Hälfte, unten“ ist keine Zahl.");
    EXPECT_EQ(window->accessibleDescription("edGegenseiteUnten"),
              u"Breite der anderen Hälfte, auf ihrer Unterseite gemessen, ungültig");
    EXPECT_FALSE(window->isEnabled("btUebernehmen"));
    enter("edGegenseiteUnten", u"57,30");
    EXPECT_FALSE(window->isMarkedInvalid("edGegenseiteUnten"));
    expectOwnDescription(*window, "edGegenseiteUnten");
    EXPECT_TRUE(window->isEnabled("btUebernehmen"));

    // The optional measure too: marked, one refusal line, nothing to take.
    enter("edAnschlagOben", u"57.41");
    EXPECT_TRUE(window->isMarkedInvalid("edAnschlagOben"));
    EXPECT_EQ(resultLines(*window), u"„Hälfte am Anschlag, oben“ ist keine Zahl.");
    EXPECT_FALSE(window->isEnabled("btUebernehmen"));
    enter("edAnschlagOben", u"57,41");
    EXPECT_FALSE(window->isMarkedInvalid("edAnschlagOben"));
    EXPECT_TRUE(contains(resultLines(*window), u"Tatsächlicher Winkel: 44,0°"));

    // A main window value that does not read: one line, and nothing to take.
    spoilTheWidth();
    EXPECT_EQ(resultLines(*window), u"Im Hauptfenster ist die Breite nicht lesbar.");
    EXPECT_FALSE(window->isEnabled("btUebernehmen"));
    window->press(Key::Backspace);
    EXPECT_TRUE(window->isEnabled("btUebernehmen"));
    // The decimal symbol in force: under '.' the comma texts no longer read.
    window->changeDecimalSymbol(u'.');
    EXPECT_TRUE(window->isMarkedInvalid("edAnschlagUnten"));
    EXPECT_FALSE(window->isEnabled("btUebernehmen"));
}

// Tab walks the three fields in order, then the button while it is enabled, and around; a screen
// reader finds each field by its caption.
TEST_F(TestCutSection, TabOrderAndNamesForAScreenReader) {
    openWithExample();
    for (const auto& m : measures) {
        SCOPED_TRACE(m.field);
        const std::u16string caption =
            m.name +
            (std::string_view(m.field) == "edAnschlagOben" ? u" [mm] (optional):" : u" [mm]:");
        EXPECT_EQ(window->text(m.caption), caption);
        EXPECT_EQ(window->accessibleName(m.field), caption);
        expectOwnDescription(*window, m.field);
    }

    window->click("edAnschlagUnten");
    EXPECT_EQ(window->focused(), "edAnschlagUnten");
    window->press(Key::Tab);
    EXPECT_EQ(window->focused(), "edGegenseiteUnten");
    window->press(Key::Tab);
    EXPECT_EQ(window->focused(), "edAnschlagOben");
    window->press(Key::Tab);
    // A help window that prints the set-up card has its button after the section.
    if (window->focused() == "btEinrichtblatt")
        window->press(Key::Tab);
    if (window->lacks(Ability::TabCycleOfItsOwn).empty()) {
        EXPECT_EQ(window->focused(), "edAnschlagUnten") << "the disabled button is skipped";
    } else {
        // The web page: Tab leaves the section past the disabled button; back by a click.
        EXPECT_NE(window->focused(), "btUebernehmen") << "the disabled button is skipped";
        window->click("edAnschlagUnten");
    }
    window->type(u"38,10");
    window->press(Key::Tab);
    window->type(u"57,30");
    window->press(Key::Tab);
    window->press(Key::Tab);
    EXPECT_EQ(window->focused(), "btUebernehmen");
    window->press(Key::ShiftTab);
    EXPECT_EQ(window->focused(), "edAnschlagOben");
}

// With the main window's timing.
TEST_F(TestCutSection, TooltipsSayWhereToMeasure) {
    openWithExample();
    for (const auto& m : measures) {
        SCOPED_TRACE(m.field);
        EXPECT_EQ(window->toolTip(m.field), m.toolTip);
        // Not on the web page: the browser times its tooltips itself.
        if (window->lacks(Ability::ToolTipTiming).empty()) {
            EXPECT_EQ(window->toolTipTimes(m.field), (ToolTipTimes{500, 2500}));
        }
        EXPECT_EQ(window->toolTip(m.caption), u"");
    }
    EXPECT_EQ(window->toolTip("btUebernehmen"),
              u"Trägt die Sägeblattdicke, die die gemessene Schnittbreite ergibt, im Hauptfenster "
              u"ein");
    if (window->lacks(Ability::ToolTipTiming).empty()) {
        EXPECT_EQ(window->toolTipTimes("btUebernehmen"), (ToolTipTimes{500, 2500}));
    }
    EXPECT_EQ(window->toolTip("lbProbeErgebnis"), u"");
}

// While a field of the section has the focus, the picture marks where that width is measured,
// and its words say which; once the focus leaves the section, the mark goes.
TEST_F(TestCutSection, ThePictureMarksTheWidthWhoseFieldHasTheFocus) {
    openWithExample();
    // The help window opens with the focus in the section's first field.
    EXPECT_EQ(window->focused(), "edAnschlagUnten");
    const std::u16string marksFirst = window->helpDescription();
    const std::uint64_t first = window->helpPicture();
    // Back in the main window no field of the section has the focus: no mark.
    window->activateMainWindow();
    const std::u16string words = window->helpDescription();
    const std::uint64_t unmarked = window->helpPicture();
    ASSERT_FALSE(contains(words, u"Markiert")) << testing::PrintToString(words);
    const auto marks = [&](const std::u16string& name) {
        return words + u" Markiert: wo „" + name + u"“ gemessen wird.";
    };
    EXPECT_EQ(marksFirst, marks(measures[0].name));
    EXPECT_NE(first, unmarked);

    window->click("edAnschlagUnten");
    EXPECT_EQ(window->helpDescription(), marks(measures[0].name));
    EXPECT_EQ(window->helpPicture(), first);
    window->type(u"38,10");
    for (const auto& m : {measures[1], measures[2]}) {
        SCOPED_TRACE(m.field);
        window->press(Key::Tab);
        ASSERT_EQ(window->focused(), m.field);
        EXPECT_EQ(window->helpDescription(), marks(m.name));
        EXPECT_NE(window->helpPicture(), unmarked);
        EXPECT_NE(window->helpPicture(), first);
        if (std::string_view(m.field) == "edGegenseiteUnten")
            window->type(u"57,30");
    }
    // To the button: out of the section.
    window->press(Key::Tab);
    ASSERT_EQ(window->focused(), "btUebernehmen");
    EXPECT_EQ(window->helpDescription(), words);
    EXPECT_EQ(window->helpPicture(), unmarked);
    window->press(Key::ShiftTab);
    EXPECT_EQ(window->helpDescription(), marks(measures[2].name));

    // To the main window: gone; a click into a field brings it back.
    window->activateMainWindow();
    EXPECT_EQ(window->helpDescription(), words);
    EXPECT_EQ(window->helpPicture(), unmarked);
    window->click("edGegenseiteUnten");
    EXPECT_EQ(window->focused(), "edGegenseiteUnten");
    EXPECT_EQ(window->helpDescription(), marks(measures[1].name));

    // A greyed picture is no set-up the test cut was made with: no mark.
    spoilTheWidth();
    ASSERT_TRUE(window->helpGreyed());
    const std::u16string greyed = window->helpDescription();
    window->click("edAnschlagOben");
    EXPECT_EQ(window->focused(), "edAnschlagOben");
    EXPECT_EQ(window->helpDescription(), greyed);
    EXPECT_FALSE(contains(greyed, u"Markiert"));
}

// --- Colours, as painted ------------------------------------------------------------------------

namespace {

const char* nameOf(Scheme scheme) {
    switch (scheme) {
    case Scheme::Default:
        return "default colours";
    case Scheme::Dark:
        return "dark scheme";
    case Scheme::HighContrastBlack:
        return "High Contrast Black";
    }
    return "?";
}

// How far a colour leans to red: its red channel over the larger of the other two.
int redness(form::FormColor c) {
    return c.red - std::max(c.green, c.blue);
}

} // namespace

// Every marked text reads under every scheme, seen in the pixels of both windows: an input that
// does not read, in the main window and in the test cut section, at 4.5:1 on its red; a current
// result at 4.5:1 and an out-of-date one at 3:1 on a dark scheme, where the default colours keep
// the silver result fields with the system's greyed text; and an out-of-date result visibly
// greyer than a current one, on every scheme. No field photographed has the focus, so no caret
// is in the picture.
TEST_F(TestCutSection, EveryMarkedTextReadsUnderEveryScheme) {
    openWithExample();
    enter("edAnschlagUnten", u"38,10");
    enter("edGegenseiteUnten", u"57.30");
    window->press(Key::Tab);
    window->activateMainWindow();
    enter("edBreite", u"100 mm");
    window->press(Key::Tab);
    ASSERT_TRUE(window->isMarkedInvalid("edBreite"));
    ASSERT_TRUE(window->isMarkedInvalid("edGegenseiteUnten"));
    ASSERT_TRUE(window->isMarkedOutOfDate("edAnschlag"));
    ASSERT_FALSE(window->isMarkedOutOfDate("edSchnitt"));

    const form::FormColor silver{192, 192, 192};
    for (Scheme scheme :
         {Scheme::Default, Scheme::Dark, Scheme::HighContrastBlack, Scheme::Default}) {
        SCOPED_TRACE(nameOf(scheme));
        window->useScheme(scheme);
        const ReadText invalid = readText(window->photograph("edBreite"));
        const ReadText section = readText(window->photograph("edGegenseiteUnten"));
        const ReadText current = readText(window->photograph("edSchnitt"));
        const ReadText outOfDate = readText(window->photograph("edAnschlag"));
        for (const auto& [what, read] : {std::pair{"main window's invalid input", invalid},
                                         {"test cut's invalid field", section}}) {
            EXPECT_GE(read.contrast, 4.5) << what << ": " << testing::PrintToString(read);
            EXPECT_GE(redness(read.background), 20) << what << ": marked in red";
        }
        if (scheme == Scheme::Default) {
            EXPECT_EQ(current.background, silver);
            EXPECT_EQ(outOfDate.background, silver);
        } else {
            EXPECT_GE(current.contrast, 4.5) << testing::PrintToString(current);
            EXPECT_GE(outOfDate.contrast, 3.0) << testing::PrintToString(outOfDate);
        }
        // Visibly greyer: it stands out from its background at most two thirds as much.
        EXPECT_LE(outOfDate.contrast - 1, 2.0 / 3.0 * (current.contrast - 1))
            << "out of date " << testing::PrintToString(outOfDate) << ", current "
            << testing::PrintToString(current);
        std::printf("[ pixels   ] %s: invalid input %s; test cut field %s; current result %s; "
                    "out-of-date result %s\n",
                    nameOf(scheme), testing::PrintToString(invalid).c_str(),
                    testing::PrintToString(section).c_str(),
                    testing::PrintToString(current).c_str(),
                    testing::PrintToString(outOfDate).c_str());
    }
}

// The line under the picture that says why it is greyed or schematic takes no room while it has
// nothing to say.
TEST_F(WindowBehaviour, TheNoteUnderThePictureShowsOnlyWhileItHasText) {
    enter("edHoehe", u"20");
    enter("edBreite", u"100");
    openHelp();
    EXPECT_EQ(window->helpNote(), u"");
    EXPECT_FALSE(window->helpNoteShown());

    window->activateMainWindow();
    window->click("edBreite");
    window->press(Key::End);
    window->type(u"x");
    EXPECT_EQ(window->helpNote(),
              u"Die Breite ist nicht lesbar; gezeigt wird die letzte vollständige Einstellung.");
    EXPECT_TRUE(window->helpNoteShown());

    window->press(Key::Backspace);
    EXPECT_EQ(window->helpNote(), u"");
    EXPECT_FALSE(window->helpNoteShown());

    // An empty width: the last complete set-up, greyed, and the note says so.
    for (int i = 0; i < 3; ++i)
        window->press(Key::Backspace);
    ASSERT_EQ(window->text("edBreite"), u"");
    EXPECT_EQ(window->helpNote(),
              u"Die Breite fehlt; gezeigt wird die letzte vollständige Einstellung.");
    EXPECT_TRUE(window->helpNoteShown());
}

} // namespace teilwerk::test
