// SPDX-License-Identifier: MIT
// The picture of the set-up: true to the numbers the window shows, or plainly not to scale.
#include "setup_fixture.h"

#include <teilwerk/calculation.h>
#include <teilwerk/form/form.h>
#include <teilwerk/form/setup.h>
#include <teilwerk/numbertext.h>
#include <teilwerk/utf8.h>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

using namespace teilwerk;
using namespace teilwerk::form;

namespace {

const Shape* shapeOf(const SetupDrawing& d, Part part) {
    for (const Shape& s : d.shapes)
        if (s.part == part)
            return &s;
    return nullptr;
}

double area(const std::vector<Point>& outline) {
    double twice = 0;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const Point& a = outline[i];
        const Point& b = outline[(i + 1) % outline.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::abs(twice) / 2;
}

// The midpoints of the band's edges on the table and on the top of the workpiece.
std::pair<Point, Point> bandEnds(const SetupDrawing& d) {
    const Shape* band = shapeOf(d, Part::Kerf);
    Point bottom, top;
    int nb = 0, nt = 0;
    double topY = 0;
    for (const Point& p : band->outline)
        topY = std::max(topY, p.y);
    for (const Point& p : band->outline) {
        if (p.y == 0)
            bottom.x += p.x, ++nb;
        else if (p.y == topY)
            top.x += p.x, ++nt;
    }
    bottom.x /= nb;
    top.x /= nt;
    top.y = topY;
    return {bottom, top};
}

bool allFinite(const SetupDrawing& d) {
    const auto ok = [](const Point& p) { return std::isfinite(p.x) && std::isfinite(p.y); };
    for (const Shape& s : d.shapes)
        for (const Point& p : s.outline)
            if (!ok(p))
                return false;
    for (const Dimension& dim : d.dimensions)
        if (!ok(dim.from) || !ok(dim.to) || !std::isfinite(dim.offset))
            return false;
    if (d.angle && (!ok(d.angle->vertex) || !std::isfinite(d.angle->radius) ||
                    !std::isfinite(d.angle->toDegrees)))
        return false;
    return std::isfinite(d.left) && std::isfinite(d.right) && std::isfinite(d.top) &&
           std::isfinite(d.bottom) && d.left < d.right && d.bottom < d.top;
}

} // namespace

TEST_F(SetupTest, TheDrawingMatchesTheNumbersOfTheWorkedExamples) {
    const struct {
        const char16_t *dicke, *winkel, *hoehe, *breite;
        int itemIndex;
        const char16_t* fence;
        int lean; // -1: the top of the band leans away from the fence (left), +1 toward it
    } cases[] = {
        {u"3,0", u"45", u"20", u"100", 0, u"37,88", -1},
        {u"3,0", u"45", u"20", u"100", 1, u"57,88", +1},
        {u"3,0", u"30", u"20", u"100", 0, u"42,49", -1},
        {u"3,0", u"45", u"2", u"100", 0, u"46,88", -1},
        {u"3,0", u"0", u"40", u"100", 0, u"48,50", 0},
        {u"3,0", u"-30", u"20", u"100", 0, u"54,04", +1}, // a negative angle mirrors the lean
        {u"3,0", u"30", u"-20", u"100", 0, u"54,04", +1}, // and so does a negative height
        {u"2,5", u"15", u"60", u"40", 1, u"26,74", +1},
        // A piece so small that each corner lies less than a square millimetre's cross product
        // from the band's edges: the halves are cut there all the same.
        {u"0,1", u"30", u"0,5", u"0,8", 0, u"0,20", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(toUtf8(c.winkel) + " " + toUtf8(c.hoehe) + " " + std::to_string(c.itemIndex));
        SetUp();
        enter(c.dicke, c.winkel, c.hoehe, c.breite, c.itemIndex);
        ASSERT_EQ(form.text(Result::Anschlag), c.fence);
        const SetupDrawing d = form.setupDrawing();
        ASSERT_FALSE(d.schematic) << toUtf8(d.note);
        EXPECT_FALSE(d.greyed);
        EXPECT_TRUE(d.note.empty());
        EXPECT_TRUE(allFinite(d));
        const CalcState& s = form.state();
        const double h = std::abs(s.Hoehe);

        // The fence distance at table level, from the fence's face to the near edge of the kerf.
        ASSERT_EQ(d.dimensions.size(), 2u);
        EXPECT_EQ(d.dimensions[0].from, (Point{0, 0}));
        EXPECT_NEAR(d.dimensions[0].to.x, -s.Anschlag, 1e-9);
        EXPECT_EQ(d.dimensions[0].to.y, 0);
        EXPECT_EQ(d.dimensions[0].text, c.fence);
        // The kerf across the band, with the kerf's text.
        EXPECT_NEAR(std::abs(d.dimensions[1].to.x - d.dimensions[1].from.x), s.Schnitt, 1e-9);
        EXPECT_EQ(d.dimensions[1].text, form.text(Result::Schnitt));
        // The band's centre line passes through the centre of the cross-section.
        const auto [bottom, top] = bandEnds(d);
        EXPECT_NEAR((bottom.x + top.x) / 2, -s.Breite / 2, 1e-9);
        EXPECT_NEAR(top.y / 2, h / 2, 1e-9);
        // The near edge of the band at the table is where the fence dimension ends.
        EXPECT_NEAR(bottom.x + s.Schnitt / 2, d.dimensions[0].to.x, 1e-9);
        // Leaning as the direction says.
        const double dx = top.x - bottom.x;
        EXPECT_EQ(dx > 1e-9 ? 1 : dx < -1e-9 ? -1 : 0, c.lean);
        // Two halves of equal area, which with the band fill the workpiece.
        const double left = area(shapeOf(d, Part::LeftHalf)->outline);
        const double right = area(shapeOf(d, Part::RightHalf)->outline);
        const double band = area(shapeOf(d, Part::Kerf)->outline);
        EXPECT_NEAR(left, right, 1e-9 * s.Breite * h);
        EXPECT_NEAR(left + right + band, s.Breite * h, 1e-9 * s.Breite * h);
        // The angle at the blade, from the vertical to the band.
        ASSERT_TRUE(d.angle.has_value());
        EXPECT_EQ(d.angle->fromDegrees, 90);
        EXPECT_NEAR(std::abs(d.angle->toDegrees - 90), std::abs(s.Winkel), 1e-9);
        EXPECT_EQ(d.angle->text, std::u16string(c.winkel) + u"°");
        // The table runs under the whole workpiece and out past the fence on both sides.
        const Box table = boxOf(shapeOf(d, Part::Table)->outline);
        const Box fence = boxOf(shapeOf(d, Part::Fence)->outline);
        EXPECT_LT(table.left, -s.Breite);
        EXPECT_GT(table.right, fence.right);
        EXPECT_EQ(fence.left, 0);
        // Everything drawn lies inside the extent shown.
        for (const Shape& shape : d.shapes)
            for (const Point& p : shape.outline)
                EXPECT_TRUE(p.x >= d.left && p.x <= d.right && p.y >= d.bottom && p.y <= d.top);
    }
}

TEST_F(SetupTest, DescribesTheSetUpInWords) {
    enter(u"3,0", u"45", u"20", u"100", 0);
    EXPECT_EQ(form.setupDrawing().description,
              u"Sägeblatt 45° vom Anschlag weg geneigt, Anschlag 37,88 mm an der Tischoberfläche "
              u"bis zur nahen Schnittkante, Schnittbreite 4,24 mm, Werkstück 100 mm breit und 20 "
              u"mm hoch. Zwischen Anschlag und Schnitt bleiben weniger als 120 mm: Schieben Sie "
              u"das Werkstück mit einem Schiebestock vor und verwenden Sie einen niedrigen "
              u"Hilfsanschlag.");
    form.directionChanged(1);
    EXPECT_NE(form.setupDrawing().description.find(u"45° zum Anschlag hin geneigt, Anschlag 57,88"),
              std::u16string::npos);
}

TEST_F(SetupTest, ShowsTheLastCompleteSetUpGreyedWithWhatIsMissing) {
    const SetupDrawing first = form.setupDrawing();
    EXPECT_TRUE(first.schematic);
    EXPECT_EQ(first.note, u"Für die Zeichnung bitte Höhe und Breite eingeben.");
    EXPECT_TRUE(first.dimensions.empty());
    EXPECT_TRUE(allFinite(first));

    enter(u"3,0", u"45", u"20", u"100", 0);
    const struct {
        Input input;
        const char16_t* text;
        const char16_t* note;
    } cases[] = {
        {Input::Breite, u"",
         u"Die Breite fehlt; gezeigt wird die letzte vollständige Einstellung."},
        {Input::Dicke, u"-",
         u"Die Sägeblattdicke ist nicht lesbar; gezeigt wird die letzte vollständige Einstellung."},
        {Input::Hoehe, u"20 mm",
         u"Die Höhe ist nicht lesbar; gezeigt wird die letzte vollständige Einstellung."},
        {Input::Winkel, u"90",
         u"Der Anschlag lässt sich für diese Eingaben nicht berechnen; "
         u"gezeigt wird die letzte vollständige Einstellung."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.input));
        const std::u16string before = form.text(c.input);
        form.inputChanged(c.input, c.text);
        const SetupDrawing d = form.setupDrawing();
        EXPECT_TRUE(d.greyed);
        EXPECT_EQ(d.note, c.note);
        // Still the last complete set-up, with its numbers.
        ASSERT_EQ(d.dimensions.size(), 2u);
        EXPECT_EQ(d.dimensions[0].text, u"37,88");
        form.inputChanged(c.input, before);
        EXPECT_FALSE(form.setupDrawing().greyed);
    }
}

namespace {

const std::u16string kickback =
    u"Achtung, Rückschlaggefahr: Das Sägeblatt neigt sich über die Hälfte am Anschlag; sie kann "
    u"unter dem Blatt klemmen und zurückgeschleudert werden. Setzen Sie den Anschlag besser auf "
    u"die andere Seite des Sägeblatts";
const std::u16string pushStick =
    u"Zwischen Anschlag und Schnitt bleiben weniger als 120 mm: Schieben Sie das Werkstück mit "
    u"einem Schiebestock vor und verwenden Sie einen niedrigen Hilfsanschlag.";

} // namespace

// The remedy never names the direction already checked; the push stick looks at the narrowest
// place of the half at the fence.
TEST(SafetyWarning, SpeaksOfTheChosenSetUpInItsOwnWords) {
    const std::u16string toLinks = kickback + u", dann gilt „nach links“.";
    const std::u16string angleSign =
        kickback + u" und geben Sie dann den Winkel ohne Minuszeichen ein.";
    const std::u16string heightSign =
        kickback + u" und geben Sie dann die Höhe ohne Minuszeichen ein.";
    const std::optional<double> none;
    const struct {
        const char* name;
        ChosenSetup chosen;
        std::u16string warning;
    } cases[] = {
        {"links, leaning away, wide", {-1, 45, 20, 137.88}, u""},
        {"links, narrow at the table", {-1, 45, 20, 119.99}, pushStick},
        {"links, 120,00 as written is not narrow", {-1, 45, 20, 119.996}, u""},
        {"rechts: to links", {+1, 45, 20, 157.88}, toLinks},
        // 177,88 at the table, 117,88 at the top face where the blade meets the hand.
        {"rechts, narrow at the top face", {+1, 45, 60, 177.88}, toLinks + u" " + pushStick},
        {"rechts, 120,00 at the top face", {+1, 45, 60, 179.996}, toLinks},
        {"rechts, 119,99 at the top face", {+1, 45, 60, 179.994}, toLinks + u" " + pushStick},
        {"links, negative angle: the sign, not links", {-1, -45, 20, 157.88}, angleSign},
        {"links, negative angle, narrow at the top",
         {-1, -45, 60, 177.88},
         angleSign + u" " + pushStick},
        {"links, negative height", {-1, 45, -20, 157.88}, heightSign},
        {"links, both negative: leaning away", {-1, -45, -20, 137.88}, u""},
        {"rechts, both negative: to links", {+1, -45, -20, 157.88}, toLinks},
        {"rechts, negative angle: leaning away", {+1, -45, 20, 137.88}, u""},
        {"links, beyond 90 degrees: no sign to drop", {-1, 135, 20, 500}, kickback + u"."},
        {"upright", {+1, 0, 20, 150}, u""},
        // Without a current fence distance: the lean alone, unknown values counting as positive.
        {"rechts, nothing typed", {+1, none, none, none}, toLinks},
        {"links, nothing typed", {-1, none, none, none}, u""},
        {"links, negative angle, no height", {-1, -45, none, none}, angleSign},
        {"links, negative height, no angle", {-1, none, -20, none}, heightSign},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(safetyWarning(c.chosen), c.warning);
    }
}

// While the picture keeps the last complete set-up, greyed, the warning comes from what is chosen
// now; a fence distance that is not current gives no push-stick advice.
TEST_F(SetupTest, TheWarningFollowsTheChoiceWhileThePictureIsGreyed) {
    const auto warning = [&] { return form.setupDrawing().warning; };
    const auto said = [&] {
        const SetupDrawing d = form.setupDrawing();
        return d.warning.empty() || d.description.ends_with(u" " + d.warning);
    };
    EXPECT_EQ(warning(), u"") << "the schematic picture, nach links";
    form.directionChanged(1);
    EXPECT_EQ(warning(), kickback + u", dann gilt „nach links“.") << "schematic, nach rechts";
    form.directionChanged(0);
    form.inputChanged(Input::Winkel, u"-45");
    EXPECT_EQ(warning(), kickback + u" und geben Sie dann den Winkel ohne Minuszeichen ein.");

    enter(u"3,0", u"45", u"20", u"300", 0);
    EXPECT_EQ(warning(), u"");
    form.inputChanged(Input::Breite, u"");
    form.directionChanged(1);
    ASSERT_TRUE(form.setupDrawing().greyed);
    EXPECT_EQ(warning(), kickback + u", dann gilt „nach links“.");
    EXPECT_TRUE(said());
    form.inputChanged(Input::Breite, u"30O");
    form.directionChanged(0);
    ASSERT_TRUE(form.setupDrawing().greyed);
    EXPECT_EQ(warning(), u"");
    form.inputChanged(Input::Hoehe, u"-20");
    EXPECT_EQ(warning(), kickback + u" und geben Sie dann die Höhe ohne Minuszeichen ein.");
    EXPECT_TRUE(said());
    // An angle that does not read counts as positive, as the schematic picture has it.
    form.inputChanged(Input::Winkel, u"4x");
    EXPECT_EQ(warning(), kickback + u" und geben Sie dann die Höhe ohne Minuszeichen ein.");

    // Narrow as the last set-up was, an out-of-date fence asks for nothing.
    enter(u"3,0", u"45", u"20", u"100", 0);
    EXPECT_EQ(warning(), pushStick);
    form.inputChanged(Input::Breite, u"");
    EXPECT_EQ(warning(), u"");
}

TEST_F(SetupTest, WhatCannotBeDrawnToScaleIsSchematicWithANote) {
    const struct {
        const char16_t *dicke, *winkel, *hoehe, *breite;
        const char16_t* note;
    } cases[] = {
        {u"3,0", u"80", u"20", u"100",
         u"Der Winkel ist zu steil: der Schnitt träte seitlich aus dem Werkstück aus."},
        {u"3,0", u"-89,9", u"20", u"100",
         u"Der Winkel ist zu steil: der Schnitt träte seitlich aus dem Werkstück aus."},
        {u"3,0", u"45", u"20", u"-100",
         u"Höhe und Breite müssen über null liegen, um den Schnitt zu zeichnen."},
        {u"3,0", u"45", u"0", u"100",
         u"Höhe und Breite müssen über null liegen, um den Schnitt zu zeichnen."},
        {u"3,0", u"1", u"3000", u"100",
         u"Das Werkstück ist zu hoch, um es maßstäblich zu zeichnen."},
        {u"3,0", u"45", u"1", u"100",
         u"Das Werkstück ist zu flach, um es maßstäblich zu zeichnen."},
        {u"3,0", u"45", u"1e200", u"1e201", u"Ein Wert ist zu groß, um den Schnitt zu zeichnen."},
        {u"-3", u"45", u"20", u"100",
         u"Die Schnittbreite passt nicht in das Werkstück; so lässt sich nicht zeichnen."},
        {u"300", u"45", u"20", u"100",
         u"Die Schnittbreite passt nicht in das Werkstück; so lässt sich nicht zeichnen."},
        {u"1e-300", u"45", u"1e-300", u"1e-299",
         u"Das Werkstück ist zu klein, um den Schnitt zu zeichnen."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(toUtf8(c.winkel) + " " + toUtf8(c.hoehe) + " " + toUtf8(c.breite));
        SetUp();
        enter(c.dicke, c.winkel, c.hoehe, c.breite, 0);
        ASSERT_FALSE(form.marks().isOutOfDate(Result::Anschlag));
        const SetupDrawing d = form.setupDrawing();
        EXPECT_TRUE(d.schematic);
        EXPECT_FALSE(d.greyed);
        EXPECT_EQ(d.note, c.note);
        EXPECT_TRUE(d.dimensions.empty()); // no numbers on a drawing that is not to scale
        EXPECT_FALSE(d.angle.has_value());
        EXPECT_TRUE(allFinite(d));
    }
}

// The picture places the dimension lines with this; a sign slip would put the fence distance into
// the workpiece.
TEST(SetupPaint, DimensionLinesLieToTheLeftOfFromTo) {
    const struct {
        const char* name;
        Dimension dim;
        Point from, to;
    } cases[] = {
        {"right to left: below",
         {Part::FenceDimension, {0, 0}, {-40, 0}, 5, u""},
         {0, -5},
         {-40, -5}},
        {"left to right: above",
         {Part::FenceDimension, {-40, 0}, {0, 0}, 5, u""},
         {-40, 5},
         {0, 5}},
        {"negative offset: the other side",
         {Part::FenceDimension, {0, 0}, {-40, 0}, -5, u""},
         {0, 5},
         {-40, 5}},
        {"upwards: to the left",
         {Part::FenceDimension, {0, 0}, {0, 10}, 2, u""},
         {-2, 0},
         {-2, 10}},
        {"no length: stays", {Part::FenceDimension, {1, 1}, {1, 1}, 5, u""}, {1, 1}, {1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [from, to] = dimensionLine(c.dim);
        EXPECT_EQ(from, c.from);
        EXPECT_EQ(to, c.to);
    }
}
