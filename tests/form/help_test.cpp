// SPDX-License-Identifier: MIT
// The help window as the form lays it out: its picture, read as the user sees it on the screen
// (in pixels, y down), its size and place, and what a screen reader is told.
#include "setup_fixture.h"

#include <teilwerk/form/colours.h>
#include <teilwerk/form/form.h>
#include <teilwerk/form/help.h>
#include <teilwerk/form/probeschnitt.h>
#include <teilwerk/utf8.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <tuple>
#include <vector>

using namespace teilwerk;
using namespace teilwerk::form;

namespace {

// Every character 7 pixels wide, the text 16 high: about the window font at 96 dpi.
FormSize measure(std::u16string_view text) {
    return {static_cast<int>(text.size()) * 7, 16};
}
constexpr FormSize area{500, 300};
constexpr double tolerance = 1e-9;

std::vector<const DrawOp*> opsOf(const HelpPicture& picture, Part part, DrawOp::Kind kind) {
    std::vector<const DrawOp*> found;
    for (const DrawOp& op : picture.ops)
        if (op.part == part && op.kind == kind)
            found.push_back(&op);
    return found;
}

const DrawOp& onlyOp(const HelpPicture& picture, Part part, DrawOp::Kind kind) {
    const std::vector<const DrawOp*> found = opsOf(picture, part, kind);
    if (found.size() != 1)
        throw std::runtime_error("not exactly one such operation: " + std::to_string(found.size()));
    return *found.front();
}

// On the screen, x lies left (-1) or right (+1) of the other, or straight above or below it (0).
int sideOf(double x, double other) {
    return x < other - 1e-6 ? -1 : x > other + 1e-6 ? +1 : 0;
}

Point middle(Point a, Point b) {
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

Point textCentre(const DrawOp& text) {
    return {text.points.at(0).x + text.textSize.width / 2.0,
            text.points.at(0).y + text.textSize.height / 2.0};
}

// The band's edge on the table and on the top of the workpiece, each as its middle point: on the
// screen, the kerf's corners lowest and highest.
std::pair<Point, Point> bandFootAndHead(const HelpPicture& picture) {
    const DrawOp& kerf = onlyOp(picture, Part::Kerf, DrawOp::Kind::Polygon);
    const Box box = boxOf(kerf.points);
    std::vector<double> foot, head;
    for (const Point& p : kerf.points) {
        if (std::abs(p.y - box.bottom) < tolerance)
            foot.push_back(p.x);
        if (std::abs(p.y - box.top) < tolerance)
            head.push_back(p.x);
    }
    const auto centre = [](const std::vector<double>& xs) {
        return (*std::min_element(xs.begin(), xs.end()) + *std::max_element(xs.begin(), xs.end())) /
               2;
    };
    return {{centre(foot), box.bottom}, {centre(head), box.top}};
}

class HelpPictureTest : public SetupTest {
  protected:
    HelpPicture picture() const { return helpPicture(form.setupDrawing(), area, measure); }
};

const struct Example {
    const char16_t *dicke, *winkel, *hoehe, *breite;
    int itemIndex;
    int lean; // on the screen: -1 the blade's top leans left, away from the fence; +1 toward it
} examples[] = {
    {u"3,0", u"45", u"20", u"100", 0, -1},
    {u"3,0", u"45", u"20", u"100", 1, +1},
    {u"3,0", u"30", u"20", u"100", 0, -1},
    {u"3,0", u"-30", u"20", u"100", 0, +1}, // a negative angle mirrors the lean
    {u"3,0", u"30", u"-20", u"100", 0, +1}, // and so does a negative height
    {u"2,5", u"15", u"60", u"40", 1, +1},
};

std::string nameOf(const Example& e) {
    return toUtf8(e.winkel) + "° " + toUtf8(e.hoehe) + " x " + toUtf8(e.breite) +
           (e.itemIndex == 0 ? " nach links" : " nach rechts");
}

} // namespace

TEST_F(HelpPictureTest, TheFenceDistanceRunsBelowTheTableFromTheFenceFaceToTheNearEdgeOfTheKerf) {
    for (const Example& e : examples) {
        SCOPED_TRACE(nameOf(e));
        SetUp();
        enter(e.dicke, e.winkel, e.hoehe, e.breite, e.itemIndex);
        const HelpPicture p = picture();
        ASSERT_FALSE(p.plain);
        const Box table = boxOf(onlyOp(p, Part::Table, DrawOp::Kind::Polygon).points);
        const double fenceFace = boxOf(onlyOp(p, Part::Fence, DrawOp::Kind::Polygon).points).left;
        // The kerf's corner on the table nearest the fence.
        double nearEdge = -1e300;
        for (const Point& q : onlyOp(p, Part::Kerf, DrawOp::Kind::Polygon).points)
            if (std::abs(q.y - table.top) < tolerance)
                nearEdge = std::max(nearEdge, q.x);
        ASSERT_LT(nearEdge, fenceFace) << "the kerf lies left of the fence";

        // Three lines: two extension lines down from the table's surface, and the dimension line
        // between them, below the table.
        const std::vector<const DrawOp*> lines = opsOf(p, Part::FenceDimension, DrawOp::Kind::Line);
        ASSERT_EQ(lines.size(), 3u);
        const DrawOp* dimension = nullptr;
        std::vector<const DrawOp*> extensions;
        for (const DrawOp* line : lines) {
            if (std::abs(line->points[0].y - line->points[1].y) < tolerance)
                dimension = line;
            else
                extensions.push_back(line);
        }
        ASSERT_NE(dimension, nullptr);
        const double lineY = dimension->points[0].y;
        EXPECT_GT(lineY, table.bottom) << "below the table";
        const double left = std::min(dimension->points[0].x, dimension->points[1].x);
        const double right = std::max(dimension->points[0].x, dimension->points[1].x);
        EXPECT_NEAR(left, nearEdge, tolerance);
        EXPECT_NEAR(right, fenceFace, tolerance);
        ASSERT_EQ(extensions.size(), 2u);
        std::vector<double> extensionXs;
        for (const DrawOp* line : extensions) {
            EXPECT_NEAR(line->points[0].x, line->points[1].x, tolerance) << "upright";
            EXPECT_NEAR(line->points[0].y, table.top, tolerance) << "from the table's surface";
            EXPECT_GT(line->points[1].y, lineY) << "a little beyond the dimension line";
            extensionXs.push_back(line->points[0].x);
        }
        std::sort(extensionXs.begin(), extensionXs.end());
        EXPECT_NEAR(extensionXs[0], nearEdge, tolerance);
        EXPECT_NEAR(extensionXs[1], fenceFace, tolerance);

        // An arrowhead at each end, pointing outward.
        const std::vector<const DrawOp*> heads =
            opsOf(p, Part::FenceDimension, DrawOp::Kind::Polygon);
        ASSERT_EQ(heads.size(), 2u);
        for (const DrawOp* head : heads) {
            ASSERT_EQ(head->points.size(), 3u);
            const Point tip = head->points[0];
            EXPECT_NEAR(tip.y, lineY, tolerance);
            const bool atLeft = std::abs(tip.x - left) < tolerance;
            EXPECT_TRUE(atLeft || std::abs(tip.x - right) < tolerance);
            for (std::size_t i = 1; i < 3; ++i)
                EXPECT_TRUE(head->points[i].x > left && head->points[i].x < right);
        }
        // The number under the line, in its middle.
        const DrawOp& text = onlyOp(p, Part::FenceDimension, DrawOp::Kind::Text);
        EXPECT_EQ(text.text, form.text(Result::Anschlag));
        EXPECT_NEAR(textCentre(text).x, (left + right) / 2, tolerance);
        EXPECT_GT(text.points[0].y, lineY);
    }
}

TEST_F(HelpPictureTest, TheAngleArcRunsFromTheVerticalToTheBandOnTheSideTheBladeLeansTo) {
    for (const Example& e : examples) {
        SCOPED_TRACE(nameOf(e));
        SetUp();
        enter(e.dicke, e.winkel, e.hoehe, e.breite, e.itemIndex);
        const HelpPicture p = picture();
        const auto [foot, head] = bandFootAndHead(p);
        EXPECT_EQ(sideOf(head.x, foot.x), e.lean) << "the band leans as the blade";

        const DrawOp& arc = onlyOp(p, Part::BladeAngle, DrawOp::Kind::Arc);
        const Point centre = middle(arc.points[0], arc.points[1]);
        EXPECT_NEAR(centre.x, foot.x, tolerance) << "around the foot of the band";
        EXPECT_NEAR(centre.y, foot.y, tolerance);
        const double radius = (arc.points[1].x - arc.points[0].x) / 2;
        // One end straight above the foot, the other on the band's centre line, on the side the
        // blade leans to, whichever way round the arc runs.
        Point up = arc.points[2], band = arc.points[3];
        if (std::abs(up.x - centre.x) > tolerance)
            std::swap(up, band);
        EXPECT_NEAR(up.x, centre.x, tolerance);
        EXPECT_NEAR(up.y, centre.y - radius, tolerance);
        const Point toHead{head.x - foot.x, head.y - foot.y},
            toEnd{band.x - foot.x, band.y - foot.y};
        EXPECT_NEAR(toHead.x * toEnd.y - toHead.y * toEnd.x, 0, 1e-6) << "on the centre line";
        EXPECT_GT(toHead.x * toEnd.x + toHead.y * toEnd.y, 0) << "towards the top, not the table";
        EXPECT_EQ(sideOf(band.x, centre.x), e.lean);
        EXPECT_NEAR(arc.sweepDegrees, std::abs(form.state().Winkel), 1e-9);
        // Counter-clockwise as seen from the start to the end: from the vertical when the blade
        // leans left, from the band when it leans right.
        EXPECT_EQ(arc.points[2] == up, e.lean < 0);

        // The angle's text inside the angle, beyond the arc.
        const DrawOp& text = onlyOp(p, Part::BladeAngle, DrawOp::Kind::Text);
        EXPECT_EQ(text.text, std::u16string(e.winkel) + u"°");
        const Point label = textCentre(text);
        EXPECT_LT(label.y, centre.y);
        EXPECT_EQ(sideOf(label.x, centre.x), e.lean);
        EXPECT_GT(std::hypot(label.x - centre.x, label.y - centre.y), radius);
    }
}

// Before height and width are typed, and when the set-up cannot be drawn to scale, the picture
// is schematic: still leaning the way the direction says.
TEST_F(HelpPictureTest, TheSchematicPictureLeansAsTheDirectionSays) {
    const struct {
        const char16_t *winkel, *hoehe, *breite;
        int itemIndex, lean;
        const char16_t* words;
    } cases[] = {
        {u"45", u"", u"", 0, -1, u"vom Anschlag weg geneigt"},
        {u"45", u"", u"", 1, +1, u"zum Anschlag hin geneigt"},
        {u"80", u"20", u"100", 0, -1, u"vom Anschlag weg geneigt"},
        {u"80", u"20", u"100", 1, +1, u"zum Anschlag hin geneigt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(toUtf8(c.winkel) + " " + toUtf8(c.hoehe) + " " + std::to_string(c.itemIndex));
        SetUp();
        enter(u"3,0", c.winkel, c.hoehe, c.breite, c.itemIndex);
        const SetupDrawing drawing = form.setupDrawing();
        ASSERT_TRUE(drawing.schematic);
        const HelpPicture p = helpPicture(drawing, area, measure);
        EXPECT_TRUE(p.plain);
        const auto [foot, head] = bandFootAndHead(p);
        EXPECT_EQ(sideOf(head.x, foot.x), c.lean);
        EXPECT_NE(drawing.description.find(c.words), std::u16string::npos)
            << toUtf8(drawing.description);
    }
}

// A steep blade on a wide workpiece: the band runs out of the workpiece through the fence face
// below the top and through the far side above the table, and the halves are triangles.
TEST_F(HelpPictureTest, ABandLeavingThroughTheSidesCutsTheHalvesAtTheSides) {
    enter(u"3,0", u"78", u"20", u"100", 1);
    ASSERT_FALSE(form.marks().isOutOfDate(Result::Anschlag));
    const SetupDrawing d = form.setupDrawing();
    ASSERT_FALSE(d.schematic) << toUtf8(d.note);
    const CalcState& s = form.state();
    const double lean = std::tan(78 * std::numbers::pi / 180); // across per millimetre up
    const double nearFoot = d.dimensions.at(0).to.x;           // where the fence distance ends
    EXPECT_NEAR(nearFoot, -s.Anschlag, tolerance);
    const double farFoot = nearFoot - s.Schnitt;
    const double farHead = farFoot + 20 * lean;
    ASSERT_LT(farFoot, -100);
    ASSERT_GT(nearFoot + 20 * lean, 0);

    const auto outline = [&d](Part part) {
        for (const Shape& shape : d.shapes)
            if (shape.part == part)
                return shape.outline;
        return std::vector<Point>{};
    };
    // Right: from the near edge on the table to the fence face, up the face to where the band
    // meets it.
    const std::vector<Point> right = outline(Part::RightHalf);
    ASSERT_EQ(right.size(), 3u);
    EXPECT_EQ(right[0], (Point{nearFoot, 0}));
    EXPECT_EQ(right[1], (Point{0, 0}));
    EXPECT_EQ(right[2].x, 0);
    EXPECT_NEAR(right[2].y, -nearFoot / lean, tolerance);
    // Left: from where the band's far edge leaves the top, to the far top corner, down the far
    // side to where the band meets it.
    const std::vector<Point> left = outline(Part::LeftHalf);
    ASSERT_EQ(left.size(), 3u);
    EXPECT_EQ(left[0].y, 20);
    EXPECT_NEAR(left[0].x, farHead, tolerance);
    EXPECT_EQ(left[1], (Point{-100, 20}));
    EXPECT_EQ(left[2].x, -100);
    EXPECT_NEAR(left[2].y, (-100 - farFoot) / lean, tolerance);
    // The band between them: the rest of the workpiece.
    const std::vector<Point> kerf = outline(Part::Kerf);
    ASSERT_EQ(kerf.size(), 6u);
    EXPECT_EQ(kerf[0], (Point{-100, 0}));
    EXPECT_EQ(kerf[1], right[0]);
    EXPECT_EQ(kerf[2], right[2]);
    EXPECT_EQ(kerf[3], (Point{0, 20}));
    EXPECT_EQ(kerf[4], left[0]);
    EXPECT_EQ(kerf[5], left[2]);
}

// The picture is a sheet of its own: the same paper, ink and tints whatever the system's colours;
// greyed or schematic, everything in grey.
TEST_F(HelpPictureTest, PaintsInTheSheetsOwnColoursAndPlainInGrey) {
    const struct {
        Part part;
        FormColor fill, plainFill;
    } parts[] = {
        {Part::Table, {196, 196, 196}, {225, 225, 225}},
        {Part::Fence, {120, 132, 150}, {149, 149, 149}},
        {Part::Workpiece, {240, 220, 180}, {253, 253, 253}},
        {Part::LeftHalf, {226, 186, 120}, {217, 217, 217}},
        {Part::RightHalf, {176, 206, 140}, {212, 212, 212}},
        {Part::Kerf, {70, 70, 70}, {80, 80, 80}},
    };
    enter(u"3,0", u"45", u"20", u"100", 0);
    const HelpPicture current = picture();
    form.inputChanged(Input::Breite, u"100x");
    const HelpPicture greyed = picture();
    ASSERT_TRUE(form.setupDrawing().greyed);
    const HelpPicture schematic =
        helpPicture(schematicSetup({-1, {}, {}, {}}, u"Hinweis"), area, measure);

    for (const auto& [p, plain, ink] : {std::tuple{&current, false, FormColor{0, 0, 0}},
                                        std::tuple{&greyed, true, FormColor{130, 130, 130}},
                                        std::tuple{&schematic, true, FormColor{130, 130, 130}}}) {
        SCOPED_TRACE(p == &current ? "current" : p == &greyed ? "greyed" : "schematic");
        EXPECT_EQ(p->plain, plain);
        EXPECT_EQ(p->background, (FormColor{255, 255, 255}));
        for (const auto& part : parts) {
            SCOPED_TRACE(static_cast<int>(part.part));
            const DrawOp& shape = onlyOp(*p, part.part, DrawOp::Kind::Polygon);
            EXPECT_EQ(shape.fill, plain ? part.plainFill : part.fill);
        }
        for (const DrawOp& op : p->ops) {
            EXPECT_EQ(op.ink, ink);
            if (op.part == Part::FenceDimension && op.kind == DrawOp::Kind::Polygon) {
                EXPECT_EQ(op.fill, ink) << "arrowheads in ink";
            }
        }
    }
    EXPECT_NE(parts[3].fill, parts[4].fill) << "the halves apart";
}

// The pixel sizes grow with the window font, as the main window's layout does: the window font at
// 120 dpi (text height 20) draws everything a quarter larger around the same picture.
TEST_F(HelpPictureTest, PensMarginsAndArrowheadsGrowWithTheTextHeight) {
    enter(u"3,0", u"45", u"20", u"100", 0);
    const auto measure20 = [](std::u16string_view text) {
        return FormSize{static_cast<int>(text.size()) * 9, 20};
    };
    const HelpPicture at16 = picture();
    const HelpPicture at20 = helpPicture(form.setupDrawing(), area, measure20);
    const auto headLength = [](const HelpPicture& p) {
        const DrawOp* head = opsOf(p, Part::FenceDimension, DrawOp::Kind::Polygon).at(0);
        return std::abs(middle(head->points[1], head->points[2]).x - head->points[0].x);
    };
    EXPECT_NEAR(headLength(at16), 6, tolerance);
    EXPECT_NEAR(headLength(at20), 7.5, tolerance);
    EXPECT_EQ(onlyOp(at16, Part::Workpiece, DrawOp::Kind::Polygon).penWidth, 1.5);
    EXPECT_EQ(onlyOp(at20, Part::Workpiece, DrawOp::Kind::Polygon).penWidth, 1.875);
    EXPECT_EQ(onlyOp(at16, Part::Kerf, DrawOp::Kind::Polygon).penWidth, 1);
    EXPECT_EQ(onlyOp(at20, Part::Kerf, DrawOp::Kind::Polygon).penWidth, 1.25);
    // The drawing's extent fills the area but for the margin, on one axis, and is centred on both:
    // in the area above, which leaves room above and below, and in a wide one, which leaves it on
    // the sides.
    const SetupDrawing d = form.setupDrawing();
    const FormSize wide{900, 200};
    for (const auto& [p, size, margin] : {std::tuple{at16, area, 8.0}, std::tuple{at20, area, 10.0},
                                          std::tuple{helpPicture(d, wide, measure), wide, 8.0}}) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        const double scale = std::min((size.width - 2 * margin) / (d.right - d.left),
                                      (size.height - 2 * margin) / (d.top - d.bottom));
        const Box table = boxOf(onlyOp(p, Part::Table, DrawOp::Kind::Polygon).points);
        const Box tableMm = boxOf(d.shapes.at(0).outline);
        EXPECT_NEAR(table.right - table.left, scale * (tableMm.right - tableMm.left), tolerance);
        const double left = (size.width - scale * (d.right - d.left)) / 2;
        EXPECT_NEAR(table.left, left + (tableMm.left - d.left) * scale, tolerance);
        const double top = (size.height - scale * (d.top - d.bottom)) / 2;
        EXPECT_NEAR(table.top, top + (d.top - tableMm.bottom) * scale, tolerance); // y turned
    }
}

TEST_F(HelpPictureTest, NothingButTheSheetWhereThereIsNoRoom) {
    enter(u"3,0", u"45", u"20", u"100", 0);
    for (const FormSize tiny : {FormSize{16, 16}, FormSize{0, 0}, FormSize{-5, 200}}) {
        const HelpPicture p = helpPicture(form.setupDrawing(), tiny, measure);
        EXPECT_TRUE(p.ops.empty());
        EXPECT_EQ(p.background, sheetColor);
    }
}

// While a field of the test cut's section has the focus, the picture marks the width it asks for:
// across the half that lay against the fence or the other one, on the face that lay on the table
// or on the top. The mark's ends are the drawn half's corners on that face, and the width between
// them is the one the set-up gives: with the fence A, the kerf S, the width B, the height H and
// the angle W, the fence half is A wide at the table, the other one B - A - S, and the fence half
// A - R * H * tan W at the top (R = -1 nach links).
TEST_F(HelpPictureTest, AFocusedMeasureIsMarkedAcrossItsHalfOnItsFace) {
    const struct {
        const char* name;
        const char16_t* hoehe;
        int itemIndex;
    } setups[] = {
        {"nach links", u"20", 0}, {"nach rechts", u"20", 1}, {"negative height", u"-20", 0}};
    const struct {
        Probemass mass;
        Part half;
        bool top;
        std::u16string words;
    } measures[] = {
        {Probemass::AnschlagUnten, Part::RightHalf, false,
         u" Markiert: wo „Hälfte am Anschlag, unten“ gemessen wird."},
        {Probemass::GegenseiteUnten, Part::LeftHalf, false,
         u" Markiert: wo „Andere Hälfte, unten“ gemessen wird."},
        {Probemass::AnschlagOben, Part::RightHalf, true,
         u" Markiert: wo „Hälfte am Anschlag, oben“ gemessen wird."},
    };
    for (const auto& setup : setups) {
        SetUp();
        enter(u"3,0", u"45", setup.hoehe, u"100", setup.itemIndex);
        const SetupDrawing drawing = form.setupDrawing();
        ASSERT_FALSE(drawing.greyed || drawing.schematic);
        const CalcState& s = form.state();
        const double r = setup.itemIndex == 0 ? -1 : 1;
        const double tanW = std::tan(45 * std::numbers::pi / 180);
        const HelpPicture plain = picture();
        EXPECT_TRUE(opsOf(plain, Part::MeasuredWidth, DrawOp::Kind::Line).empty()) << "no focus";
        EXPECT_EQ(accessibleTextOf(HelpPart::Picture, drawing).description, drawing.description);

        for (const auto& m : measures) {
            SCOPED_TRACE(std::string(setup.name) + ", " + toUtf8(nameOf(m.mass)));
            const HelpPicture p = helpPicture(drawing, area, measure, m.mass);
            // The workpiece on the screen: 100 mm from its left side to the fence face.
            const Box piece = boxOf(onlyOp(p, Part::Workpiece, DrawOp::Kind::Polygon).points);
            const double perMm = (piece.right - piece.left) / 100;
            const double faceY = m.top ? piece.top : piece.bottom;
            const double left = m.mass == Probemass::GegenseiteUnten ? -100
                                : m.top ? -s.Anschlag + r * s.Hoehe * tanW
                                        : -s.Anschlag;
            const double right = m.mass == Probemass::GegenseiteUnten ? -s.Anschlag - s.Schnitt : 0;

            const DrawOp& line = onlyOp(p, Part::MeasuredWidth, DrawOp::Kind::Line);
            ASSERT_EQ(line.points.size(), 2u);
            const Point from = line.points[0], to = line.points[1];
            EXPECT_NEAR(from.y, faceY, tolerance);
            EXPECT_NEAR(to.y, faceY, tolerance);
            EXPECT_NEAR(from.x, piece.right + left * perMm, 1e-6);
            EXPECT_NEAR(to.x, piece.right + right * perMm, 1e-6);
            // Exactly the half's corners on that face, as its outline is drawn.
            std::vector<Point> corners;
            for (const Point& q : onlyOp(p, m.half, DrawOp::Kind::Polygon).points)
                if (q.y == faceY)
                    corners.push_back(q);
            std::sort(corners.begin(), corners.end(),
                      [](const Point& a, const Point& b) { return a.x < b.x; });
            EXPECT_EQ(corners, (std::vector<Point>{from, to}));
            EXPECT_GT(line.penWidth, 1) << "stronger than the outlines";
            EXPECT_EQ(line.ink, measureInk);

            // An arrowhead at each end, its tip on the corner, pointing outward.
            const std::vector<const DrawOp*> heads =
                opsOf(p, Part::MeasuredWidth, DrawOp::Kind::Polygon);
            ASSERT_EQ(heads.size(), 2u);
            EXPECT_EQ(heads[0]->points.at(0), from);
            EXPECT_EQ(heads[1]->points.at(0), to);
            for (const DrawOp* head : heads) {
                EXPECT_EQ(head->fill, measureInk);
                for (std::size_t i = 1; i < head->points.size(); ++i)
                    EXPECT_TRUE(head->points[i].x > from.x && head->points[i].x < to.x);
            }
            // On top of everything, the rest of the picture as without it.
            ASSERT_EQ(p.ops.size(), plain.ops.size() + 3);
            EXPECT_EQ(p.ops[plain.ops.size()].part, Part::MeasuredWidth);
            EXPECT_EQ(accessibleTextOf(HelpPart::Picture, drawing, m.mass).description,
                      drawing.description + m.words);
        }
    }
    EXPECT_NE(measureInk, sheetInk);
    EXPECT_NE(measureInk, plainInk);
}

// No mark on a picture that is no set-up the test cut was made with: greyed or schematic. Nor
// where the half does not reach the face: a steep blade on a wide workpiece leaves the other half
// no face on the table, the fence half none on the top.
TEST_F(HelpPictureTest, NoMeasureIsMarkedOnAPlainPictureOrAFaceTheHalfDoesNotReach) {
    enter(u"3,0", u"45", u"20", u"100", 0);
    form.inputChanged(Input::Breite, u"100x");
    const SetupDrawing greyed = form.setupDrawing();
    ASSERT_TRUE(greyed.greyed);
    const SetupDrawing schematic = schematicSetup({-1, {}, {}, {}}, u"Hinweis");
    SetUp();
    enter(u"3,0", u"78", u"20", u"100", 1);
    const SetupDrawing steep = form.setupDrawing();
    ASSERT_FALSE(steep.greyed || steep.schematic);
    for (Probemass mass : allProbemasse) {
        SCOPED_TRACE(toUtf8(nameOf(mass)));
        for (const SetupDrawing* d : {&greyed, &schematic}) {
            EXPECT_FALSE(measuredWidth(*d, mass));
            EXPECT_TRUE(
                opsOf(helpPicture(*d, area, measure, mass), Part::MeasuredWidth, DrawOp::Kind::Line)
                    .empty());
            EXPECT_EQ(accessibleTextOf(HelpPart::Picture, *d, mass).description, d->description);
        }
        const bool reaches = mass == Probemass::AnschlagUnten;
        EXPECT_EQ(measuredWidth(steep, mass).has_value(), reaches);
        EXPECT_EQ(
            opsOf(helpPicture(steep, area, measure, mass), Part::MeasuredWidth, DrawOp::Kind::Line)
                .size(),
            reaches ? 1u : 0u);
    }
}

// What a screen reader hears of the help window: each part by its name, and what it shows.
TEST_F(HelpPictureTest, AScreenReaderHearsTheSetUpAndAGreyedOneWithItsNoteFirst) {
    enter(u"3,0", u"45", u"20", u"100", 0);
    const SetupDrawing current = form.setupDrawing();
    EXPECT_EQ(accessibleTextOf(HelpPart::Picture, current),
              (AccessibleText{u"Zeichnung des Schnitts", current.description}));
    EXPECT_EQ(accessibleTextOf(HelpPart::Note, current),
              (AccessibleText{u"Hinweis zur Zeichnung", u""}));

    form.inputChanged(Input::Breite, u"");
    const SetupDrawing greyed = form.setupDrawing();
    const std::u16string note =
        u"Die Breite fehlt; gezeigt wird die letzte vollständige Einstellung.";
    // The set-up's words, without the push stick that the fence distance, no longer current,
    // called for.
    ASSERT_FALSE(current.warning.empty());
    EXPECT_EQ(greyed.warning, u"");
    EXPECT_EQ(
        accessibleTextOf(HelpPart::Picture, greyed).description,
        note + u" " +
            current.description.substr(0, current.description.size() - current.warning.size() - 1));
    EXPECT_EQ(accessibleTextOf(HelpPart::Note, greyed),
              (AccessibleText{u"Hinweis zur Zeichnung", note}));

    const AccessibleText text = accessibleTextOf(HelpPart::Text, greyed);
    EXPECT_EQ(text.name, u"Hilfe");
    for (std::u16string_view paragraph : helpParagraphs())
        EXPECT_NE(text.description.find(paragraph), std::u16string::npos);
}

// The warning beside the picture: the blade's top leaning toward the fence, however the signs of
// direction, angle and height get it there; a fence distance below 120 mm (a push stick's rule),
// either way, where the half at the fence is narrowest: at its top face where the blade leans
// over it. It goes with the set-up chosen now: a greyed picture keeps its set-up's picture and
// words, but the warning is for the direction, angle and height chosen now, without the push
// stick of a fence distance no longer current. The picture draws the half under the blade in red
// where it is in colour.
TEST_F(HelpPictureTest, WarnsOfTheBladeOverTheHalfAtTheFenceAndOfANarrowHalf) {
    const std::u16string over =
        u"Achtung, Rückschlaggefahr: Das Sägeblatt neigt sich über die Hälfte am Anschlag; sie "
        u"kann unter dem Blatt klemmen und zurückgeschleudert werden. Setzen Sie den Anschlag "
        u"besser auf die andere Seite des Sägeblatts, dann gilt „nach links“.";
    const std::u16string narrow =
        u"Zwischen Anschlag und Schnitt bleiben weniger als 120 mm: Schieben Sie das Werkstück "
        u"mit einem Schiebestock vor und verwenden Sie einen niedrigen Hilfsanschlag.";
    // With "nach links" checked, the remedy does not name it again.
    const std::u16string overBySign =
        u"Achtung, Rückschlaggefahr: Das Sägeblatt neigt sich über die Hälfte am Anschlag; sie "
        u"kann unter dem Blatt klemmen und zurückgeschleudert werden. Setzen Sie den Anschlag "
        u"besser auf die andere Seite des Sägeblatts und geben Sie dann ";
    const std::u16string overByAngle = overBySign + u"den Winkel ohne Minuszeichen ein.";
    const std::u16string overByHeight = overBySign + u"die Höhe ohne Minuszeichen ein.";
    const struct {
        const char16_t *winkel, *hoehe, *breite;
        int itemIndex;
        const char16_t* fence;
        std::u16string warning;
    } cases[] = {
        {u"45", u"20", u"300", 0, u"137,88", u""},
        {u"45", u"20", u"300", 1, u"157,88", over},
        {u"45", u"20", u"100", 1, u"57,88", over + u" " + narrow},
        {u"45", u"20", u"100", 0, u"37,88", narrow},
        // Below 120 mm as the window shows the fence distance: 119,9987 shows as 120,00.
        {u"45", u"20", u"264,24", 0, u"120,00", u""},
        {u"45", u"20", u"264,23", 0, u"119,99", narrow},
        // A negative angle or height turns the blade the other way round.
        {u"-45", u"20", u"300", 1, u"137,88", u""},
        {u"45", u"-20", u"300", 1, u"137,88", u""},
        {u"-45", u"20", u"300", 0, u"157,88", overByAngle},
        {u"45", u"-20", u"300", 0, u"157,88", overByHeight},
        // Leaning over the half at the fence, narrowest at its top face: 177,88 - 60 = 117,88.
        {u"45", u"60", u"300", 1, u"177,88", over + u" " + narrow},
        {u"-45", u"60", u"300", 0, u"177,88", overByAngle + u" " + narrow},
        {u"45", u"60", u"300", 0, u"117,88", narrow},
        {u"45", u"60", u"320", 1, u"187,88", over},
        // Too flat to draw to scale: schematic, but still this set-up's warning.
        {u"45", u"1", u"100", 1, u"48,38", over + u" " + narrow},
        {u"-45", u"1", u"300", 1, u"147,38", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(toUtf8(c.winkel) + "° " + toUtf8(c.hoehe) + " x " + toUtf8(c.breite) +
                     (c.itemIndex == 0 ? " nach links" : " nach rechts"));
        SetUp();
        enter(u"3,0", c.winkel, c.hoehe, c.breite, c.itemIndex);
        ASSERT_EQ(form.text(Result::Anschlag), c.fence);
        const SetupDrawing d = form.setupDrawing();
        EXPECT_EQ(d.warning, c.warning);
        EXPECT_TRUE(d.description.ends_with(c.warning.empty() ? u"." : u". " + c.warning))
            << toUtf8(d.description);
        EXPECT_EQ(accessibleTextOf(HelpPart::Warning, d),
                  (AccessibleText{u"Sicherheitshinweis", c.warning}));
        // The picture points at the half under the blade, where it is drawn in colour.
        const bool leansOver = c.warning.starts_with(u"Achtung");
        EXPECT_EQ(d.overFenceHalf, leansOver);
        const HelpPicture p = helpPicture(d, area, measure);
        const DrawOp& half = onlyOp(p, Part::RightHalf, DrawOp::Kind::Polygon);
        const bool marked = leansOver && !d.schematic;
        EXPECT_EQ(half.ink, marked ? warningInk : d.schematic ? plainInk : sheetInk);
        EXPECT_EQ(half.penWidth, marked ? 2 : 1);
    }
    EXPECT_GE(contrastRatio(warningInk, sheetColor), 4.5);
    EXPECT_GE(contrastRatio(warningInk, fillOf(Part::RightHalf)), 3);

    // Before there is a set-up: only the direction.
    for (int itemIndex : {0, 1}) {
        SetUp();
        form.directionChanged(itemIndex);
        const SetupDrawing d = form.setupDrawing();
        ASSERT_TRUE(d.schematic);
        EXPECT_EQ(d.warning, itemIndex == 1 ? over : u"");
    }

    // A greyed picture shows the last complete set-up after its note, with the warning for the
    // direction chosen now.
    SetUp();
    enter(u"3,0", u"45", u"20", u"100", 1);
    const SetupDrawing current = form.setupDrawing();
    const std::u16string words =
        current.description.substr(0, current.description.size() - current.warning.size() - 1);
    form.inputChanged(Input::Breite, u"");
    SetupDrawing greyed = form.setupDrawing();
    ASSERT_TRUE(greyed.greyed);
    EXPECT_EQ(greyed.warning, over);
    EXPECT_EQ(greyed.description, greyed.note + u" " + words + u" " + over);
    form.directionChanged(0);
    EXPECT_EQ(form.setupDrawing().warning, u"");
    EXPECT_EQ(form.setupDrawing().description, greyed.note + u" " + words);
    form.directionChanged(1);
    greyed = form.setupDrawing();
    EXPECT_EQ(
        onlyOp(helpPicture(greyed, area, measure), Part::RightHalf, DrawOp::Kind::Polygon).ink,
        plainInk);
}

TEST(HelpWindow, HasItsTitleAndSaysWhereTheFenceDistanceIsMeasured) {
    EXPECT_EQ(helpWindowTitle, u"Teilwerk – Hilfe");
    std::u16string all;
    for (std::u16string_view p : helpParagraphs())
        all += std::u16string(p) + u"\n";
    for (std::u16string_view needle : {u"Tischoberfläche", u"Probeschnitt", u"vom Anschlag weg",
                                       u"zum Anschlag hin", u"Sägeblattdicke", u"Höhe und Breite"})
        EXPECT_NE(all.find(needle), std::u16string::npos);
}

// On a laptop's screen the window is as tall as the work area lets it be, and the picture keeps
// its least height while the parts under it scroll.
TEST(HelpWindow, FitsTheWorkAreaAndLeavesThePictureItsHeight) {
    const struct {
        int textHeight;
        FormSize work, decoration, client;
    } sizes[] = {
        {16, {1280, 1024}, {16, 39}, {520, 940}}, {16, {1366, 768}, {0, 0}, {520, 768}},
        {16, {1366, 728}, {16, 39}, {520, 689}},  {16, {1280, 720}, {0, 0}, {520, 720}},
        {20, {1536, 824}, {20, 45}, {650, 779}}, // 1920 x 1080 at 125 %, less a task bar
        {32, {1024, 768}, {0, 0}, {1024, 768}},   {16, {10, 10}, {16, 39}, {0, 0}},
    };
    for (const auto& c : sizes) {
        SCOPED_TRACE(testing::Message() << c.work.width << " x " << c.work.height);
        EXPECT_EQ(helpWindowSize(c.textHeight, c.work, c.decoration), c.client);
    }
    EXPECT_EQ(helpPictureLeastHeight(16), 220);
    EXPECT_EQ(helpPictureLeastHeight(20), 275);
    const struct {
        int room, below, textHeight, picture;
    } splits[] = {
        {880, 600, 16, 280}, // everything fits: the picture takes the rest
        {820, 600, 16, 220}, // just fits
        {819, 600, 16, 220}, // one pixel short: the parts under it scroll by one
        {700, 600, 16, 220}, {700, 600, 20, 275}, {150, 600, 16, 150}, // never more than there is
        {0, 600, 16, 0},
    };
    for (const auto& c : splits) {
        SCOPED_TRACE(testing::Message() << c.room << " " << c.below << " " << c.textHeight);
        EXPECT_EQ(helpPictureHeight(c.room, c.below, c.textHeight), c.picture);
    }
    // A control that takes the focus: by the keyboard as little scrolled as shows it whole; by a
    // click only where it does not show whole.
    const struct {
        const char* name;
        int top, bottom, view, scrolled;
        bool byKeyboard;
        int textHeight, scroll;
    } scrolls[] = {
        {"Tab back up to a field: the text above it too", 357, 381, 490, 116, true, 16, 0},
        {"a click on it: the view stays", 357, 381, 490, 116, false, 16, 116},
        {"Tab down to the button", 560, 586, 490, 0, true, 16, 112},
        {"the button, not in view, by a click", 560, 586, 490, 0, false, 16, 112},
        {"the button half in view, by a click", 560, 586, 490, 80, false, 16, 112},
        {"the margin grows with the font", 560, 586, 490, 0, true, 20, 116},
        {"taller than the view: its top", 100, 700, 490, 0, true, 16, 100},
    };
    for (const auto& c : scrolls) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(helpScrollFor(c.top, c.bottom, c.view, c.scrolled, c.byKeyboard, c.textHeight),
                  c.scroll);
    }
}

TEST(HelpWindow, GrowsWithTheTextHeightAndOpensBesideTheMainWindow) {
    EXPECT_EQ(helpWindowSize(16), (FormSize{520, 940}));
    EXPECT_EQ(helpWindowSize(20), (FormSize{650, 1175}));
    const FormRect screen{0, 0, 1280, 1024};
    const FormSize help{536, 599};
    const struct {
        const char* name;
        FormRect main, work;
        int textHeight;
        FormRect place;
    } cases[] = {
        {"room on the right", {100, 80, 370, 280}, screen, 16, {478, 80, 536, 599}},
        {"the gap grows with the font", {100, 80, 370, 280}, screen, 20, {480, 80, 536, 599}},
        {"no room on the right: left", {700, 80, 370, 280}, screen, 16, {156, 80, 536, 599}},
        {"room on neither side: at the work area's left edge",
         {300, 80, 700, 280},
         screen,
         16,
         {0, 80, 536, 599}},
        {"low on the screen: raised to fit",
         {100, 700, 370, 280},
         screen,
         16,
         {478, 425, 536, 599}},
        {"above the work area: lowered into it",
         {100, -50, 370, 280},
         screen,
         16,
         {478, 0, 536, 599}},
        {"on a second screen",
         {1380, 100, 370, 280},
         {1280, 0, 1920, 1080},
         16,
         {1758, 100, 536, 599}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(helpWindowPlace(c.main, help, c.work, c.textHeight), c.place);
    }
}
