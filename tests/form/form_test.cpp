// SPDX-License-Identifier: MIT
// The form's state and entry points: user actions in, result fields to write out.
#include "form_file.h"

#include <teilwerk/calculation.h>
#include <teilwerk/form/form.h>
#include <teilwerk/numbertext.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

using namespace teilwerk;
using namespace teilwerk::form;

namespace {

// One row of a scripted session. Rows are not independent: each action runs on the form as the
// rows before it left it, so moving or dropping one changes what the later ones must expect. The
// text in what only labels a failure.
struct Step {
    const char* what;
    std::function<FormUpdate(Form&)> action;
    FormUpdate update;          // the fields to write
    std::size_t recalculations; // since the previous step
};

// Adds a log of recalculations to the fresh form. A test either drives the form directly and looks
// at its fields and marks, or hands run a table of steps.
class FormTest : public FreshFormTest {
  protected:
    // The base class has to go first because it assigns a new form, and the observer belongs on
    // that one. As createdForm has already called FormCreate by then, the log starts after
    // creation.
    void SetUp() override {
        FreshFormTest::SetUp();
        form.setRecalculationObserver([this](const CalcInputs& in) {
            // One entry is angle, thickness, height, width and direction index, for example
            // "30|-|20|100|0". The texts are logged as typed, so a rejected "-" shows up too. The
            // index becomes a single character, which reads as a number only from 0 to 9.
            runs.push_back(std::u16string(in.Winkel) + u"|" + std::u16string(in.Dicke) + u"|" +
                           std::u16string(in.Hoehe) + u"|" + std::u16string(in.Breite) + u"|" +
                           static_cast<char16_t>(u'0' + in.ItemIndex));
        });
    }

    // Each step's result fields to write and its number of recalculations.
    template <std::size_t N> void run(const Step (&steps)[N]) {
        for (const Step& s : steps) {
            SCOPED_TRACE(s.what);
            // The log keeps growing across steps, so a step's own recalculations are the
            // difference in size.
            const std::size_t before = runs.size();
            const FormUpdate update = s.action(form);
            // Only the result texts are compared. A step that also marks a field, such as the
            // thickness "-", does not have to list that mark in its row.
            EXPECT_EQ(update.results, s.update.results);
            EXPECT_EQ(runs.size() - before, s.recalculations);
        }
    }

    // Nothing empties this log, not even a second SetUp within a test, so compare sizes rather
    // than expecting a fixed total after several steps.
    std::vector<std::u16string> runs;
};

// An empty optional, written {} in the tables, means that the field is not to be written. The
// marks stay at their defaults, so comparing a whole FormUpdate with this one also demands that no
// field is marked.
FormUpdate write(std::optional<std::u16string> kerf, std::optional<std::u16string> fence) {
    return {{std::move(kerf), std::move(fence)}, {}};
}

// The three helpers below build actions to be run later. They capture their arguments by value,
// because the table calls them after the helper has returned.
auto type(Input input, std::u16string text) {
    return [input, text](Form& f) { return f.inputChanged(input, text); };
}
auto direction(int itemIndex) {
    return [itemIndex](Form& f) { return f.directionChanged(itemIndex); };
}
auto symbol(std::u16string s) {
    return [s](Form& f) { return f.separatorChanged(s); };
}

} // namespace

TEST_F(FormTest, StartsWithTheLayoutsPresetsAndHasComputedNothing) {
    EXPECT_EQ(form.text(Input::Dicke), u"3,0");
    EXPECT_EQ(form.text(Input::Winkel), u"45");
    EXPECT_EQ(form.text(Input::Hoehe), u"");
    EXPECT_EQ(form.text(Input::Breite), u"");
    EXPECT_EQ(form.text(Result::Schnitt), u"4,24");
    EXPECT_EQ(form.text(Result::Anschlag), u"");
    EXPECT_EQ(form.itemIndex(), 0);
    EXPECT_EQ(form.tabStopItem(), 0);
    EXPECT_TRUE(runs.empty());
    // Exactly 4.24 shows that the preset is still in place: a calculation from thickness 3 and
    // angle 45 would give 3 / cos 45° = 4.2426, which has the same text.
    EXPECT_EQ(form.state().Schnitt, 4.24);
    EXPECT_EQ(form.state().Richtung, -1);
    EXPECT_EQ(form.state().Dicke, 3.0);
    EXPECT_EQ(form.state().Winkel, 45.0);
    EXPECT_EQ(form.state().Hoehe, 0.0);
}

// The numbers follow from kerf = thickness / cos(angle) and fence = (width ∓ height · tan(angle) −
// kerf) / 2, with minus for index 0 and plus for index 1. At 45°, height 20 and width 100 this is
// (100 − 20 − 4.2426) / 2 = 37.88, or 57.88 to the right. An expected {} means the shown text
// stays, either because the new one is equal or because the value was not computed.
TEST_F(FormTest, EachUserActionIsOneRecalculationAndWritesOnlyWhatChanged) {
    const Step steps[] = {
        // The road of one event: the kerf text equals the shown one, the fence block is skipped.
        {"height 2", type(Input::Hoehe, u"2"), {}, 1},
        {"width 1", type(Input::Breite, u"1"), write({}, u"-2,62"), 1},
        {"width 10", type(Input::Breite, u"10"), write({}, u"1,88"), 1},
        {"width 100", type(Input::Breite, u"100"), write({}, u"46,88"), 1},
        // A user edit that leaves the same text is still a change.
        {"100 typed over 100", type(Input::Breite, u"100"), {}, 1},
        {"height 20", type(Input::Hoehe, u"20"), write({}, u"37,88"), 1},
        {"the checked direction again", direction(0), {}, 0},
        {"nach rechts", direction(1), write({}, u"57,88"), 1},
        {"nach rechts again", direction(1), {}, 0},
        {"nach links", direction(0), write({}, u"37,88"), 1},
        {"angle 30", type(Input::Winkel, u"30"), write(u"3,46", u"42,49"), 1},
        {"thickness 3 gives the same kerf", type(Input::Dicke, u"3"), {}, 1},
        {"a rejected thickness keeps the kerf", type(Input::Dicke, u"-"), {}, 1},
        {"an empty width skips the fence", type(Input::Breite, u""), {}, 1},
        {"width back", type(Input::Breite, u"100"), {}, 1},
    };
    run(steps);
    // The last run still received the rejected "-", while both results below rest on the last
    // thickness that could be read, 3.
    EXPECT_EQ(runs.back(), u"30|-|20|100|0");
    EXPECT_EQ(form.text(Result::Schnitt), u"3,46");
    EXPECT_EQ(form.text(Result::Anschlag), u"42,49");
}

TEST_F(FormTest, ANewDecimalSymbolRewritesNothingAndReadsTheNextTextsWithIt) {
    const Step steps[] = {
        {"the desktop switches to a point", symbol(u"."), {}, 0},
        {"\"3,0\" no longer reads, the kerf stays", type(Input::Hoehe, u"20"), {}, 1},
        {"a point text reads", type(Input::Dicke, u"2.5"), write(u"3.54", {}), 1},
        {"a symbol of two characters means a point", symbol(u",,"), {}, 0},
        {"back to a comma", symbol(u","), {}, 0},
        {"the width reads with the comma again", type(Input::Breite, u"100,0"), write({}, u"38,23"),
         1},
    };
    run(steps);
}

TEST_F(FormTest, AProgramWrittenTextIsReadNextTimeButIsNoChange) {
    form.setText(Input::Hoehe, u"20");
    form.setText(Input::Breite, u"100");
    EXPECT_TRUE(runs.empty());
    // Typing the angle that is already there changes no value but triggers the calculation, which
    // now picks up the height and width set by the program.
    EXPECT_EQ(form.inputChanged(Input::Winkel, u"45"), write({}, u"37,88"));
    EXPECT_EQ(runs.size(), 1u);
}

// Which inputs are marked invalid and which shown results out of date, after each situation in
// which a result could look current while it is not.
TEST_F(FormTest, MarksRejectedInputsAndOutOfDateResultsUntilTheConditionEnds) {
    // A case lists its actions and the marks expected after the last one. An emptied input is not
    // invalid, but the results that depend on it are out of date: the width affects the fence
    // alone, thickness and angle affect both.
    struct Case {
        const char* what;
        std::vector<std::function<FormUpdate(Form&)>> actions;
        std::vector<Input> invalid;
        bool kerfOutOfDate, fenceOutOfDate;
    };
    const Case cases[] = {
        {"everything readable", {}, {}, false, false},
        {"the width emptied", {type(Input::Breite, u"")}, {}, false, true},
        {"a unit in the width", {type(Input::Breite, u"12,5 mm")}, {Input::Breite}, false, true},
        {"the unit taken out again",
         {type(Input::Breite, u"12,5 mm"), type(Input::Breite, u"100")},
         {},
         false,
         false},
        {"a height no double holds", {type(Input::Hoehe, u"1e400")}, {Input::Hoehe}, false, true},
        {"the thickness rejected while the angle changes",
         {type(Input::Dicke, u"-"), type(Input::Winkel, u"30")},
         {Input::Dicke},
         true,
         true},
        {"the angle emptied", {type(Input::Winkel, u"")}, {}, true, true},
        {"a point under the comma texts", {symbol(u".")}, {Input::Dicke}, true, true},
        {"a point where every text is an integer",
         {type(Input::Dicke, u"3"), symbol(u".")},
         {},
         false,
         false},
        {"back to the comma", {symbol(u"."), symbol(u",")}, {}, false, false},
        {"an angle of exactly 90", {type(Input::Winkel, u"90")}, {}, false, true},
        {"the other direction", {direction(1)}, {}, false, false},
        {"a direction change after a rejected width",
         {type(Input::Breite, u"x"), direction(1)},
         {Input::Breite},
         false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Called again by hand so that marks and texts from the previous case cannot leak into
        // this one.
        SetUp();
        EXPECT_EQ(form.marks(), Marks{});
        form.inputChanged(Input::Hoehe, u"20");
        // Every case starts from a fence that is really shown, otherwise there would be no old
        // value to go out of date. A failure here ends the whole test, not just this case.
        ASSERT_EQ(form.inputChanged(Input::Breite, u"100").text(Result::Anschlag), u"37,88");
        // Starts with the current marks so that the case without actions has something to compare
        // as well.
        FormUpdate last{{}, form.marks()};
        for (const auto& action : c.actions)
            last = action(form);
        Marks expected;
        // The marks are indexed by the value of Input, and outOfDate below lists the kerf before
        // the fence.
        for (Input input : c.invalid)
            expected.invalid[static_cast<std::size_t>(input)] = true;
        expected.outOfDate = {c.kerfOutOfDate, c.fenceOutOfDate};
        EXPECT_EQ(last.marks, expected);
        EXPECT_EQ(form.marks(), expected);
    }
}

TEST_F(FormTest, AFenceWorkedOutFromAStaleKerfShowsItsRightValueOnceTheThicknessReads) {
    form.inputChanged(Input::Hoehe, u"20");
    form.inputChanged(Input::Breite, u"100");
    form.inputChanged(Input::Dicke, u"-");
    // The angle is already 30 but the kerf is still the 4.2426 of 45°: (100 − 11.547 − 4.2426) / 2
    // = 42.11. With the right kerf, 3.4641, the same formula gives 42.49, so the two texts tell
    // the cases apart.
    EXPECT_EQ(form.inputChanged(Input::Winkel, u"30").text(Result::Anschlag),
              u"42,11"); // old kerf: marked
    EXPECT_TRUE(form.marks().isOutOfDate(Result::Anschlag));
    EXPECT_EQ(form.inputChanged(Input::Dicke, u"3,0").text(Result::Anschlag), u"42,49");
    EXPECT_EQ(form.marks(), Marks{});
}

// A switch of direction whose fence no double holds leaves the fence of the other direction in
// its field: it must not look current.
TEST_F(FormTest, AFenceThatTheOtherDirectionCannotComputeIsOutOfDate) {
    // Half the width is 0.75e308 and half the height times tan 60° is about 1.299e308. Their
    // difference, −0.549e308, fits a double; their sum for the other direction, 2.049e308, lies
    // above the largest double, about 1.798e308.
    form.inputChanged(Input::Winkel, u"60");
    form.inputChanged(Input::Hoehe, u"1,5e308");
    const std::optional<std::u16string> links =
        form.inputChanged(Input::Breite, u"1,5e308").text(Result::Anschlag);
    ASSERT_EQ(links, u"-5,49038E307");
    EXPECT_EQ(form.marks(), Marks{});

    const FormUpdate rechts = form.directionChanged(1);
    // Nothing is written, so the field keeps the text of the other direction and only the mark
    // tells that it no longer applies.
    EXPECT_EQ(rechts.text(Result::Anschlag), std::nullopt);
    EXPECT_EQ(form.text(Result::Anschlag), links);
    EXPECT_TRUE(rechts.marks.isOutOfDate(Result::Anschlag));
    EXPECT_FALSE(rechts.marks.isOutOfDate(Result::Schnitt));
    EXPECT_EQ(form.markDescription(Result::Anschlag), u"veraltet");
    EXPECT_TRUE(form.setupDrawing().greyed);

    // Switching back computes the same fence again, which clears the mark without any input being
    // retyped.
    EXPECT_EQ(form.directionChanged(0).marks, Marks{});
    EXPECT_EQ(form.markDescription(Result::Anschlag), u"");
}

// What a screen reader hears of a mark: the input's tooltip and "ungültig", the result's
// "veraltet", nothing for a field without a mark.
TEST_F(FormTest, AMarkedFieldsDescriptionNamesItsMark) {
    form.inputChanged(Input::Hoehe, u"20");
    form.inputChanged(Input::Breite, u"100");
    for (Input input : allInputs)
        EXPECT_EQ(form.markDescription(input), u"");
    EXPECT_EQ(form.markDescription(Result::Anschlag), u"");
    // The kerf does not depend on the width, so it stays unmarked until the thickness is rejected
    // as well.
    form.inputChanged(Input::Breite, u"100 mm");
    EXPECT_EQ(form.markDescription(Input::Breite), u"Gesamtbreite des Werkstücks, ungültig");
    EXPECT_EQ(form.markDescription(Input::Hoehe), u"");
    EXPECT_EQ(form.markDescription(Result::Anschlag), u"veraltet");
    EXPECT_EQ(form.markDescription(Result::Schnitt), u"");
    form.inputChanged(Input::Dicke, u"-");
    EXPECT_EQ(form.markDescription(Input::Dicke), u"Schnittdicke des Sägeblatts, ungültig");
    EXPECT_EQ(form.markDescription(Result::Schnitt), u"veraltet");
}

TEST(FormPresets, AreWrittenWithTheDecimalSymbolInForce) {
    // The first row spells out std::tuple so that the plain braces after it can convert to the
    // same type. The symbol of two characters behaves like a point, and "45" has no decimals to
    // differ in.
    for (const auto& [symbol, dicke, schnitt, fence] : {std::tuple{u",", u"3,0", u"4,24", u"42,49"},
                                                        {u".", u"3.0", u"4.24", u"42.49"},
                                                        {u",,", u"3.0", u"4.24", u"42.49"}}) {
        Form form = createdForm(symbol);
        EXPECT_EQ(form.text(Input::Dicke), dicke);
        EXPECT_EQ(form.text(Input::Winkel), u"45");
        EXPECT_EQ(form.text(Result::Schnitt), schnitt);
        EXPECT_EQ(form.marks(), Marks{});
        form.inputChanged(Input::Hoehe, u"20");
        form.inputChanged(Input::Breite, u"100");
        EXPECT_EQ(form.inputChanged(Input::Winkel, u"30").text(Result::Anschlag), fence);
        EXPECT_EQ(form.marks(), Marks{});
    }
}

// Once created, the window shows its presets: a new symbol leaves them as they are.
TEST(FormPresets, StayOnceTheFormIsCreated) {
    // The order matters: createdForm sets the symbol before FormCreate writes the presets, whereas
    // here the symbol changes afterwards. "3,0" then stays in the field and no longer reads.
    Form form = createdForm(u",");
    form.separatorChanged(u".");
    EXPECT_EQ(form.text(Input::Dicke), u"3,0");
    EXPECT_EQ(form.text(Result::Schnitt), u"4,24");
    EXPECT_TRUE(form.marks().isInvalid(Input::Dicke));
}

// Each form has its own calculation state and decimal symbol: what one computes and reads leaves
// the other as it was.
TEST(TwoForms, LiveSideBySide) {
    Form comma = createdForm(u",");
    Form point = createdForm(u".");
    for (Form* form : {&comma, &point}) {
        form->inputChanged(Input::Hoehe, u"20");
        form->inputChanged(Input::Breite, u"100");
    }
    // From here the calls alternate between the forms, so a shared state would show: the direction
    // set on one or the angle typed into the other would turn up in both.
    EXPECT_EQ(comma.directionChanged(1).text(Result::Anschlag), u"57,88");
    EXPECT_EQ(point.inputChanged(Input::Winkel, u"30").text(Result::Anschlag), u"42.49");
    EXPECT_EQ(comma.state().Richtung, 1);
    EXPECT_EQ(comma.state().Winkel, 45.0);
    EXPECT_EQ(point.state().Richtung, -1);
    EXPECT_EQ(point.state().Winkel, 30.0);
    EXPECT_EQ(comma.decimalSeparator(), u',');
    EXPECT_EQ(point.decimalSeparator(), u'.');
    // The same text gives (100.5 + 20 − 4.2426) / 2 = 58.13 on the form with the comma and is
    // invalid on the one with the point.
    EXPECT_EQ(comma.inputChanged(Input::Breite, u"100,5").text(Result::Anschlag), u"58,13");
    EXPECT_TRUE(point.inputChanged(Input::Breite, u"100,5").marks.isInvalid(Input::Breite));
}

TEST(FormNames, MapTheFourInputsAndNothingElse) {
    // Names and inputs must convert both ways without loss. The result fields' own names, like
    // other controls and the empty name, must give no input.
    for (Input input : allInputs)
        EXPECT_EQ(inputNamed(nameOf(input)), input);
    EXPECT_EQ(nameOf(Input::Dicke), "edDicke");
    EXPECT_EQ(nameOf(Input::Breite), "edBreite");
    for (const char* name : {"edSchnitt", "edAnschlag", "Label1", "rgRichtung", ""})
        EXPECT_EQ(inputNamed(name), std::nullopt) << name;
    EXPECT_EQ(nameOf(Result::Schnitt), "edSchnitt");
    EXPECT_EQ(nameOf(Result::Anschlag), "edAnschlag");
}
