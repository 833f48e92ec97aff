// SPDX-License-Identifier: MIT
#include "teilwerk/calculation.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <optional>
#include <string>

#include "teilwerk/numbertext.h"

namespace {

using teilwerk::CalcInputs;
using teilwerk::CalcOutputs;
using teilwerk::CalcState;
using teilwerk::recalculate;

constexpr std::int32_t nachLinks = 0;
constexpr std::int32_t nachRechts = 1;

// A result text, or none (nullptr) when the run leaves the field as it is.
std::optional<std::u16string> text(const char16_t* s) {
    return s ? std::optional<std::u16string>(s) : std::nullopt;
}

std::string ascii(const char16_t* s) {
    std::string result;
    for (; *s; ++s)
        result += static_cast<char>(*s);
    return result;
}

// The state as the window's creation leaves it.
CalcState freshState() {
    CalcState state{};
    teilwerk::setDefaults(state);
    return state;
}

class Recalculation : public ::testing::Test {
  protected:
    CalcOutputs run(std::u16string_view winkel, std::u16string_view dicke,
                    std::u16string_view hoehe, std::u16string_view breite,
                    std::int32_t itemIndex = nachLinks) {
        return recalculate(state, CalcInputs{winkel, dicke, hoehe, breite, itemIndex}, separator);
    }

    CalcState state = freshState();
    char16_t separator = u','; // a German system's
};

TEST(CalcDefaults, ZeroAtStartThenPresetsOfTheWindow) {
    const CalcState s = freshState();
    EXPECT_EQ(s.Richtung, -1);
    EXPECT_EQ(s.Dicke, 3.0);
    EXPECT_EQ(s.Winkel, 45.0);
    EXPECT_EQ(s.Schnitt, 4.24); // the rounded text "4,24", not 3 / cos 45
    EXPECT_EQ(s.Hoehe, 0.0);
    EXPECT_EQ(s.Breite, 0.0);
    EXPECT_EQ(s.Anschlag, 0.0);
}

struct ExampleCase {
    const char16_t *winkel, *dicke, *hoehe, *breite;
    std::int32_t itemIndex;
    const char16_t *kerf, *fence;
};

// One run from the fresh state each. Negative angles and heights mirror the direction;
// a negative thickness gives a negative kerf; nothing selected (-1) counts as "nach rechts".
const ExampleCase examples[] = {
    {u"45", u"3,0", u"20", u"100", nachLinks, u"4,24", u"37,88"},
    {u"45", u"3,0", u"20", u"100", nachRechts, u"4,24", u"57,88"},
    {u"60", u"3,0", u"40", u"200", nachLinks, u"6,00", u"62,36"},
    {u"60", u"3,0", u"40", u"200", nachRechts, u"6,00", u"131,64"},
    {u"30", u"3,0", u"20", u"100", nachLinks, u"3,46", u"42,49"},
    {u"30", u"3,0", u"20", u"100", nachRechts, u"3,46", u"54,04"},
    {u"0", u"3,0", u"20", u"100", nachLinks, u"3,00", u"48,50"},
    {u"0", u"3,0", u"20", u"100", nachRechts, u"3,00", u"48,50"},
    {u"-45", u"3,0", u"20", u"100", nachLinks, u"4,24", u"57,88"},
    {u"-45", u"3,0", u"20", u"100", nachRechts, u"4,24", u"37,88"},
    {u"-30", u"3,0", u"20", u"100", nachLinks, u"3,46", u"54,04"},
    {u"180", u"3,0", u"20", u"100", nachLinks, u"-3,00", u"51,50"},
    {u"180", u"3,0", u"20", u"100", nachRechts, u"-3,00", u"51,50"},
    {u"89,9", u"3,0", u"20", u"100", nachLinks, u"1718,87", u"-6539,01"},
    {u"45", u"3,0", u"-20", u"100", nachLinks, u"4,24", u"57,88"},
    {u"45", u"-3", u"20", u"100", nachLinks, u"-4,24", u"42,12"},
    {u"45", u"3,0", u"20", u"100", -1, u"4,24", u"57,88"},
    // precision 6 even in the fixed-point form: 617271.3786796564
    {u"45", u"3,0", u"20", u"1234567", nachLinks, u"4,24", u"617271,00"},
    {u"45", u"1e300", u"20", u"100", nachLinks, u"1,41421E300", u"-7,07107E299"},
    // at 90 degrees cos is -2.5e-20 (the extended pi exceeds pi) and tan 0: the fence fails
    {u"90", u"3,0", u"20", u"100", nachLinks, u"-1,19604E20", nullptr},
    {u"90", u"3,0", u"0", u"100", nachLinks, u"-1,19604E20", nullptr}, // 0 / 0
    // at -90 the fence's tangent is +5.0e-20 and it does not fail
    {u"-90", u"3,0", u"20", u"100", nachLinks, u"-1,19604E20", u"-1,39538E20"},
    {u"-90", u"3,0", u"20", u"100", nachRechts, u"-1,19604E20", u"2,59142E20"},
};

TEST_F(Recalculation, WorkedExamples) {
    for (const auto& tc : examples) {
        SCOPED_TRACE(ascii(tc.winkel) + " | " + ascii(tc.dicke) + " | " + ascii(tc.hoehe) + " | " +
                     ascii(tc.breite) + " | " + std::to_string(tc.itemIndex));
        state = freshState();
        const CalcOutputs out = run(tc.winkel, tc.dicke, tc.hoehe, tc.breite, tc.itemIndex);
        EXPECT_EQ(out.Schnitt, text(tc.kerf));
        EXPECT_EQ(out.Anschlag, text(tc.fence));
        // The kerf and fence formulas on their own give what the blocks stored, and fail where
        // they failed.
        const CalcState& s = state;
        const std::optional<teilwerk::Extended> kerf = teilwerk::kerfWidth(s.Winkel, s.Dicke);
        ASSERT_EQ(kerf && std::isfinite(kerf->toDouble()), out.Schnitt.has_value());
        if (kerf) {
            EXPECT_EQ(kerf->toDouble(), s.Schnitt);
        }
        const std::optional<teilwerk::Extended> fence =
            teilwerk::fenceDistance(s.Richtung, s.Hoehe, s.Breite, s.Winkel, s.Schnitt);
        ASSERT_EQ(fence.has_value(), out.Anschlag.has_value());
        if (fence) {
            EXPECT_EQ(fence->toDouble(), s.Anschlag);
        }
    }
}

// The thickness for a kerf undoes the kerf block's division by the cosine.
TEST(ThicknessForKerf, GivesTheThicknessOfTheKerfBack) {
    EXPECT_EQ(teilwerk::thicknessForKerf(0, 4.6), teilwerk::Extended(4.6));
    EXPECT_NEAR(teilwerk::thicknessForKerf(45, 0x1.0f876ccdf6cd9p+2)->toDouble(), 3.0, 1e-15);
    EXPECT_NEAR(teilwerk::thicknessForKerf(-60, 6.0)->toDouble(), 3.0, 1e-15);
    EXPECT_FALSE(teilwerk::thicknessForKerf(std::nan(""), 4.6));
}

TEST_F(Recalculation, StoresEveryValueRoundedToADouble) {
    run(u"45", u"3,0", u"20", u"100", nachLinks);
    const CalcState& s = state;
    EXPECT_EQ(s.Richtung, -1);
    EXPECT_EQ(s.Winkel, 45.0);
    EXPECT_EQ(s.Dicke, 3.0);
    EXPECT_EQ(s.Hoehe, 20.0);
    EXPECT_EQ(s.Breite, 100.0);
    EXPECT_EQ(s.Schnitt, 0x1.0f876ccdf6cd9p+2);  // 4.242640687119285
    EXPECT_EQ(s.Anschlag, 0x1.2f07893320932p+5); // 37.878679656440355

    run(u"45", u"3,0", u"20", u"100", nachRechts);
    EXPECT_EQ(s.Richtung, 1);
    EXPECT_EQ(s.Schnitt, 0x1.0f876ccdf6cd9p+2);
    EXPECT_EQ(s.Anschlag, 0x1.cf07893320932p+5); // 57.878679656440355
}

TEST_F(Recalculation, RunningTwiceGivesTheSameStateAndTexts) {
    const CalcOutputs first = run(u"30", u"3,0", u"20", u"100", nachRechts);
    const CalcState before = state;
    const CalcOutputs second = run(u"30", u"3,0", u"20", u"100", nachRechts);
    const CalcState& after = state;
    EXPECT_EQ(first.Schnitt, second.Schnitt);
    EXPECT_EQ(first.Anschlag, second.Anschlag);
    EXPECT_EQ(after.Richtung, before.Richtung);
    EXPECT_EQ(after.Winkel, before.Winkel);
    EXPECT_EQ(after.Dicke, before.Dicke);
    EXPECT_EQ(after.Hoehe, before.Hoehe);
    EXPECT_EQ(after.Breite, before.Breite);
    EXPECT_EQ(after.Schnitt, before.Schnitt);
    EXPECT_EQ(after.Anschlag, before.Anschlag);
}

// The presets, then "2" into the height (width still empty), then "100" typed into the width.
TEST_F(Recalculation, RoadOfOneEvent) {
    CalcOutputs out = run(u"45", u"3,0", u"2", u"");
    EXPECT_EQ(out.Schnitt, text(u"4,24")); // equals the preset text: the field stays untouched
    EXPECT_EQ(out.Anschlag, std::nullopt);
    EXPECT_EQ(state.Schnitt, 0x1.0f876ccdf6cd9p+2);
    EXPECT_EQ(state.Anschlag, 0.0);

    const struct {
        const char16_t *breite, *fence;
    } widths[] = {{u"1", u"-2,62"}, {u"10", u"1,88"}, {u"100", u"46,88"}};
    for (const auto& w : widths) {
        out = run(u"45", u"3,0", u"2", w.breite);
        EXPECT_EQ(out.Schnitt, text(u"4,24"));
        EXPECT_EQ(out.Anschlag, text(w.fence));
    }
}

TEST_F(Recalculation, EmptyTextSkipsItsBlockAndTheOtherBlockUsesTheStoredValues) {
    run(u"45", u"3,0", u"20", u"100", nachLinks);
    CalcOutputs out = run(u"", u"3,0", u"20", u"100", nachRechts);
    EXPECT_EQ(out.Schnitt, std::nullopt);
    EXPECT_EQ(out.Anschlag, text(u"57,88")); // stored angle 45 and kerf, new direction

    out = run(u"45", u"3,0", u"", u"50", nachLinks);
    EXPECT_EQ(out.Schnitt, text(u"4,24"));
    EXPECT_EQ(out.Anschlag, std::nullopt);
    EXPECT_EQ(state.Breite, 100.0);
    EXPECT_EQ(state.Anschlag, 0x1.cf07893320932p+5);
}

TEST_F(Recalculation, LoneMinusInTheAngleThenMinus30) {
    run(u"45", u"3,0", u"20", u"100");
    CalcOutputs out = run(u"-", u"3,0", u"20", u"100");
    EXPECT_EQ(out.Schnitt, std::nullopt);
    EXPECT_EQ(out.Anschlag, text(u"37,88")); // recomputed with the stored 45: unchanged
    EXPECT_EQ(state.Winkel, 45.0);

    out = run(u"-30", u"3,0", u"20", u"100");
    EXPECT_EQ(out.Schnitt, text(u"3,46"));
    EXPECT_EQ(out.Anschlag, text(u"54,04"));
}

// The thickness "-" is rejected after the angle was stored: the fence takes the new angle with
// the old kerf, 42,11 instead of the 42,49 of a valid thickness.
TEST_F(Recalculation, RejectedThicknessWhileTheAngleChanges) {
    run(u"45", u"3,0", u"20", u"100");
    for (const char16_t* winkel : {u"45", u"3", u"30"}) {
        const CalcOutputs out = run(winkel, u"-", u"20", u"100");
        EXPECT_EQ(out.Schnitt, std::nullopt);
    }
    const CalcOutputs out = run(u"30", u"-", u"20", u"100");
    EXPECT_EQ(out.Anschlag, text(u"42,11"));
    EXPECT_EQ(state.Winkel, 30.0);
    EXPECT_EQ(state.Dicke, 3.0);
    EXPECT_EQ(state.Schnitt, 0x1.0f876ccdf6cd9p+2);
}

TEST_F(Recalculation, ThicknessOfOneSpaceIsNotEmpty) {
    CalcOutputs out = run(u"30", u"", u"", u"");
    EXPECT_EQ(out.Schnitt, std::nullopt);
    EXPECT_EQ(state.Winkel, 45.0); // an empty thickness leaves the angle alone

    out = run(u"30", u" ", u"", u"");
    EXPECT_EQ(out.Schnitt, std::nullopt);
    EXPECT_EQ(state.Winkel, 30.0); // stored before the thickness was rejected
    EXPECT_EQ(state.Dicke, 3.0);
    EXPECT_EQ(state.Schnitt, 4.24);
}

TEST_F(Recalculation, PointSeparatorRejectsThePresetThickness) {
    separator = u'.';
    CalcOutputs out = run(u"30", u"3,0", u"20", u"100");
    EXPECT_EQ(out.Schnitt, std::nullopt);
    EXPECT_EQ(out.Anschlag, text(u"42.11")); // 30 degrees with the default kerf 4.24
    EXPECT_EQ(state.Winkel, 30.0);
    EXPECT_EQ(state.Schnitt, 4.24);

    out = run(u"30", u"3.0", u"20", u"100");
    EXPECT_EQ(out.Schnitt, text(u"3.46"));
    EXPECT_EQ(out.Anschlag, text(u"42.49"));
}

TEST_F(Recalculation, At90DegreesTheKerfIsHugeAndNegativeAndTheFenceFails) {
    run(u"45", u"3,0", u"10", u"50");
    const double anschlag = state.Anschlag;
    const CalcOutputs out = run(u"90", u"3,0", u"20", u"100");
    EXPECT_EQ(out.Schnitt, text(u"-1,19604E20"));
    EXPECT_EQ(out.Anschlag, std::nullopt);
    const CalcState& s = state;
    EXPECT_EQ(s.Schnitt, -0x1.9ef5a0e90038fp+66); // 3 / -2.508e-20
    EXPECT_EQ(s.Hoehe, 20.0);                     // stored before the division by zero
    EXPECT_EQ(s.Breite, 100.0);
    EXPECT_EQ(s.Anschlag, anschlag);
}

TEST_F(Recalculation, AtMinus90TheFenceIsHugeWithTheSignOfTheDirection) {
    run(u"-90", u"3,0", u"20", u"100", nachLinks);
    EXPECT_EQ(state.Schnitt, -0x1.9ef5a0e90038fp+66);
    EXPECT_EQ(state.Anschlag, -0x1.e41e910fd597cp+66); // about -1.4e20
    run(u"-90", u"3,0", u"20", u"100", nachRechts);
    EXPECT_EQ(state.Anschlag, 0x1.c18a18fc6ae85p+67); // about +2.6e20
}

TEST_F(Recalculation, ValuesBeyondTheDoubleRangeFailTheirStore) {
    // a kerf too large for a double: 1e300 / -2.5e-20
    CalcOutputs out = run(u"90", u"1e300", u"", u"");
    EXPECT_EQ(out.Schnitt, std::nullopt);
    EXPECT_EQ(state.Dicke, 1e300);
    EXPECT_EQ(state.Schnitt, 4.24);

    run(u"45", u"3,0", u"20", u"100");
    // a height too large for a double: the store fails and the block ends there
    out = run(u"45", u"3,0", u"1e400", u"50");
    EXPECT_EQ(out.Anschlag, std::nullopt);
    EXPECT_EQ(state.Hoehe, 20.0);
    EXPECT_EQ(state.Breite, 100.0);

    // a fence too large for a double: 1e308 / 2 / tan(0.1 degrees)
    out = run(u"89,9", u"3,0", u"1e308", u"100");
    EXPECT_EQ(out.Schnitt, text(u"1718,87"));
    EXPECT_EQ(out.Anschlag, std::nullopt);
    EXPECT_EQ(state.Hoehe, 1e308);
    EXPECT_EQ(state.Anschlag, 0x1.2f07893320932p+5);
}

TEST_F(Recalculation, LeavesNoFloatingPointFlagRaised) {
    const struct {
        const char16_t *winkel, *dicke, *hoehe, *breite;
    } failing[] = {
        {u"90", u"3,0", u"20", u"100"},   // division by zero
        {u"90", u"3,0", u"0", u"100"},    // 0 / 0
        {u"90", u"1e300", u"", u""},      // kerf store overflows
        {u"45", u"3,0", u"1e400", u"50"}, // height store overflows
        {u"1e5000", u"3,0", u"x", u"1"},  // rejected texts
        {u"45", u"3,0", u"20", u"100"},   // inexact results
    };
    for (const auto& tc : failing) {
        std::feclearexcept(FE_ALL_EXCEPT);
        run(tc.winkel, tc.dicke, tc.hoehe, tc.breite);
        EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);
        if constexpr (teilwerk::Extended::isSoftware) {
            EXPECT_EQ(teilwerk::Extended::flags(), 0u);
        }
    }
}

} // namespace
