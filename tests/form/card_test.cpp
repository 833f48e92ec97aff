// SPDX-License-Identifier: MIT
// The card that goes to the saw, read as it lies on paper: in millimetres from the card area's
// top-left corner, y down.
#include "setup_fixture.h"

#include <teilwerk/form/card.h>
#include <teilwerk/utf8.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

using namespace teilwerk;
using namespace teilwerk::form;

namespace {

// Lays out setup cards from typed values and measures the drawing operations they consist of,
// without painting anything. A test fills the form through its fixture, calls setupCard, and gets
// either a card or a reason why there is none. The helpers pick operations by item or part and
// turn them into boxes, edges and joined texts, on which sizes, angles and overlaps are checked.
// The last test applies one label check to the card and to the help's picture. Helpers that return
// pointers or references point into the card, so the card must be kept in a variable while they
// are used.
std::vector<const CardOp*> opsOf(const Card& card, CardItem item) {
    std::vector<const CardOp*> found;
    for (const CardOp& op : card.ops)
        if (op.item == item)
            found.push_back(&op);
    return found;
}

// Returns the first polygon of that part. A missing shape throws, which ends the test as a
// failure, so callers can use the result without a check.
const CardOp& shapeOf(const Card& card, Part part) {
    for (const CardOp& op : card.ops)
        if (op.item == CardItem::Drawing && op.part == part && op.kind == CardOp::Kind::Polygon)
            return op;
    throw std::runtime_error("no such shape");
}

// A text's box: its advance, from the font's ascent above the baseline to its descent below.
Box boxOfText(const CardOp& text) {
    // The point of a text is the left end of its baseline, not a corner of its box.
    const Point base = text.points.at(0);
    // With y running down, the ascent is subtracted and the descent added. A text of size 4 on a
    // baseline at y = 10 reaches from 6 to 10.84.
    return {base.x, base.y - text.fontSize, base.x + text.width, base.y + 0.21 * text.fontSize};
}

// The space an operation takes up on paper, so that text and strokes can be held against the same
// limits.
Box boxOfOp(const CardOp& op) {
    if (op.kind == CardOp::Kind::Text)
        return boxOfText(op);
    Box box = boxOf(op.points);
    // A stroke lies half on either side of its line: a pen of 0.5 reaches 0.25 beyond the points.
    // Without this a line on the card's edge would seem to fit.
    const double pen = op.penWidth / 2;
    return {box.left - pen, box.top - pen, box.right + pen, box.bottom + pen};
}

// The comparisons are strict, so boxes that merely touch do not overlap: one that ends at x = 10
// and one that starts there pass.
bool overlap(const Box& a, const Box& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// A bar follows each text, so a search for a text between two bars matches it whole: "|30|" is not
// found in "|300|". The first text has no bar before it and cannot be found that way. The result
// is empty only if the card has no operation of this item.
std::u16string textsOf(const Card& card, CardItem item) {
    std::u16string all;
    for (const CardOp* op : opsOf(card, item))
        all += op->text + u"|";
    return all;
}

// The edges of a half that run from the table to its top, as the card draws them: on paper,
// lines from the lowest y to the highest.
std::vector<std::pair<Point, Point>> edgesAcross(const CardOp& shape) {
    const Box box = boxOf(shape.points);
    std::vector<std::pair<Point, Point>> edges;
    for (std::size_t i = 0; i < shape.points.size(); ++i) {
        // The modulo joins the last point to the first, so the closing edge is examined as well.
        const Point a = shape.points[i], b = shape.points[(i + 1) % shape.points.size()];
        // One end must be at the top and the other at the bottom, in either drawing direction.
        // Edges along the top or the bottom have both ends at one height and drop out. The pair
        // keeps the order in which it was drawn, so a caller has to find out which end is the
        // upper one.
        const bool spans = (std::abs(a.y - box.top) < 1e-9 && std::abs(b.y - box.bottom) < 1e-9) ||
                           (std::abs(b.y - box.top) < 1e-9 && std::abs(a.y - box.bottom) < 1e-9);
        if (spans)
            edges.emplace_back(a, b);
    }
    return edges;
}

// The absolute differences give an angle from 0 to 90 degrees and lose the side to which the edge
// leans; that has to be checked separately. A run of 17.32 over a height of 30 gives 30 degrees.
double degreesFromVertical(std::pair<Point, Point> edge) {
    return std::atan2(std::abs(edge.second.x - edge.first.x),
                      std::abs(edge.second.y - edge.first.y)) *
           180 / std::numbers::pi;
}

double lengthOf(std::pair<Point, Point> edge) {
    return std::hypot(edge.second.x - edge.first.x, edge.second.y - edge.first.y);
}

class CardTest : public SetupTest {};

// The first three texts after the name and the width go to enter in this order. A null scaleText
// selects the branch without a card, and that branch reads reasonWords, which must then be set.
struct CardCase {
    const char* name;
    // As typed into the form. In rows with a card the height is also read by std::stod, so it has
    // to be a whole number there: a decimal comma would end the reading early.
    const char16_t *dicke, *winkel, *hoehe, *breite;
    // With 0 the card must say "nach links", otherwise "nach rechts".
    int itemIndex;
    const char16_t* scaleText;    // nullptr: no card
    const char16_t* warningWords; // words the warning has, or nullptr for none
    const char16_t* reasonWords;  // where there is no card
};

// The widths show why the scales change: a board of 400 would be 160 mm wide on paper at 1:2,5 and
// is 80 mm at 1:5, while one of 2000 would still take 200 mm at 1:10. The last four rows have no
// card, each for a different reason.
const CardCase cardCases[] = {
    {"the worked example fits at 1:1, with the push stick", u"3,0", u"30", u"30", u"120", 0,
     u"Maßstab 1:1", u"Schiebestock", nullptr},
    {"a wide fence needs 1:2,5, and no warning", u"3,0", u"45", u"20", u"300", 0, u"Maßstab 1:2,5",
     nullptr, nullptr},
    {"toward the fence: kickback", u"3,0", u"45", u"20", u"100", 1, u"Maßstab 1:1",
     u"Rückschlaggefahr", nullptr},
    {"a board of 400 needs 1:5", u"3,0", u"30", u"60", u"400", 0, u"Maßstab 1:5", nullptr, nullptr},
    {"a beam needs 1:2", u"3,0", u"10", u"150", u"200", 0, u"Maßstab 1:2", u"Schiebestock",
     nullptr},
    {"a wide board needs 1:10", u"3,0", u"30", u"100", u"900", 0, u"Maßstab 1:10", nullptr,
     nullptr},
    {"too large even at 1:10", u"3,0", u"30", u"100", u"2000", 0, nullptr, nullptr,
     u"auch im Maßstab 1:10"},
    {"nothing typed yet", u"3,0", u"45", u"", u"", 0, nullptr, nullptr,
     u"Die Höhe fehlt; ein Einrichtblatt gibt es nur mit aktuellen Werten."},
    {"a height that does not read", u"3,0", u"45", u"20 mm", u"100", 0, nullptr, nullptr,
     u"Die Höhe ist nicht lesbar"},
    {"a steep blade that leaves through the side", u"3,0", u"80", u"100", u"50", 0, nullptr,
     nullptr, u"Darum gibt es kein Einrichtblatt."},
};

} // namespace

TEST_F(CardTest, ATableOfCardsInsideTheAreaEveryPaperShares) {
    for (const CardCase& c : cardCases) {
        SCOPED_TRACE(c.name);
        // The framework calls this once per test, but here all rows share one test, so it is
        // repeated for each row.
        SetUp();
        enter(c.dicke, c.winkel, c.hoehe, c.breite, c.itemIndex);
        const CardOrReason result = setupCard(form);
        if (!c.scaleText) {
            ASSERT_FALSE(result.card);
            EXPECT_NE(result.reason.find(c.reasonWords), std::u16string::npos)
                << toUtf8(result.reason);
            continue;
        }
        // The card is dereferenced next, so a missing one has to stop the test here, with the
        // reason as the message.
        ASSERT_TRUE(result.card) << toUtf8(result.reason);
        const Card& card = *result.card;
        EXPECT_EQ(toUtf8(card.scaleText), toUtf8(c.scaleText));
        // Stated as prominently as the title.
        const std::vector<const CardOp*> scale = opsOf(card, CardItem::Scale);
        ASSERT_EQ(scale.size(), 1u);
        EXPECT_EQ(scale[0]->text, card.scaleText);
        const CardOp& title = *opsOf(card, CardItem::Title).at(0);
        EXPECT_EQ(scale[0]->fontSize, title.fontSize);
        EXPECT_EQ(scale[0]->bold, title.bold);
        // Drawn at that scale: the halves are as high as the workpiece times the scale.
        const double height = std::abs(std::stod(toUtf8(c.hoehe)));
        const Box left = boxOf(shapeOf(card, Part::LeftHalf).points);
        // The scale is a factor on real lengths: 150 at a factor of 0.5 has to come out as 75 on
        // paper.
        EXPECT_NEAR(left.bottom - left.top, height * card.scale, 1e-9);
        // The values as the main window shows them.
        const std::u16string values = textsOf(card, CardItem::Value);
        // The expected texts are taken from the form and not written out, so card and window are
        // compared with each other. The bars on both sides demand a whole text, not a part of a
        // longer one.
        for (const std::u16string& shown :
             {form.text(Input::Dicke), form.text(Input::Winkel), form.text(Input::Hoehe),
              form.text(Input::Breite), form.text(Result::Schnitt), form.text(Result::Anschlag),
              std::u16string(c.itemIndex == 0 ? u"nach links" : u"nach rechts")})
            EXPECT_NE(values.find(u"|" + shown + u"|"), std::u16string::npos) << toUtf8(shown);
        // A row without warning words requires that there is no warning operation at all, so a
        // needless warning fails too.
        const std::u16string warning = textsOf(card, CardItem::Warning);
        if (c.warningWords)
            EXPECT_NE(warning.find(c.warningWords), std::u16string::npos) << toUtf8(warning);
        else
            EXPECT_TRUE(warning.empty()) << toUtf8(warning);
        EXPECT_NE(textsOf(card, CardItem::Version).find(u"Teilwerk "), std::u16string::npos);
        // Everything inside the card's area, and no text over another.
        for (const CardOp& op : card.ops) {
            const Box box = boxOfOp(op);
            EXPECT_GE(box.left, 0) << toUtf8(op.text);
            EXPECT_GE(box.top, 0) << toUtf8(op.text);
            EXPECT_LE(box.right, cardWidth) << toUtf8(op.text);
            EXPECT_LE(box.bottom, cardHeight) << toUtf8(op.text);
        }
        // Comparing addresses takes each pair once and never sets a text against itself. The
        // operations lie in one container, so the order of their addresses is meaningful.
        for (const CardOp& a : card.ops)
            for (const CardOp& b : card.ops)
                if (&a < &b && a.kind == CardOp::Kind::Text && b.kind == CardOp::Kind::Text) {
                    EXPECT_FALSE(overlap(boxOfText(a), boxOfText(b)))
                        << toUtf8(a.text) << " over " << toUtf8(b.text);
                }
        // The drawing keeps clear of the texts around it and of the check lines.
        Box drawing = boxOf(shapeOf(card, Part::Table).points);
        // The box starts as the table's and grows to take in each drawing operation. Starting from
        // an empty box at 0, 0 would stretch it to the card's corner.
        for (const CardOp& op : card.ops)
            if (op.item == CardItem::Drawing) {
                const Box b = boxOfOp(op);
                drawing = {std::min(drawing.left, b.left), std::min(drawing.top, b.top),
                           std::max(drawing.right, b.right), std::max(drawing.bottom, b.bottom)};
            }
        // The whole drawing counts as one rectangle here, so a text in an empty corner of it fails
        // as well.
        for (const CardOp& op : card.ops)
            if (op.item != CardItem::Drawing) {
                EXPECT_FALSE(overlap(boxOfOp(op), drawing)) << toUtf8(op.text);
            }
    }
}

TEST_F(CardTest, TheWorkedExampleAtTrueSize) {
    enter(u"3,0", u"30", u"30", u"120", 0);
    const Card card = setupCard(form).card.value();
    // The lengths below are real millimetres and hold only at a factor of exactly 1.
    ASSERT_EQ(card.scale, 1);
    // The halves' outer edges as high as the workpiece; the kerf's faces 30 / cos 30° long at
    // 30° to the vertical, the top leaning left, away from the fence.
    const Box left = boxOf(shapeOf(card, Part::LeftHalf).points);
    const Box right = boxOf(shapeOf(card, Part::RightHalf).points);
    EXPECT_NEAR(left.bottom - left.top, 30, 1e-9);
    EXPECT_NEAR(right.bottom - right.top, 30, 1e-9);
    // Measured from outer edge to outer edge, so the 120 includes the kerf between the halves.
    EXPECT_NEAR(right.right - left.left, 120, 1e-9);
    const std::vector<std::pair<Point, Point>> faces = edgesAcross(shapeOf(card, Part::Kerf));
    ASSERT_EQ(faces.size(), 2u);
    for (const auto& face : faces) {
        // A cut at 30 degrees through a height of 30 is 30 / 0.8660, or about 34.64, long.
        EXPECT_NEAR(lengthOf(face), 30 / std::cos(30 * std::numbers::pi / 180), 1e-9);
        EXPECT_NEAR(degreesFromVertical(face), 30, 1e-9);
        // The polygon may run either way round; the end with the smaller y is the upper one on
        // paper.
        const Point top = face.first.y < face.second.y ? face.first : face.second;
        const Point foot = face.first.y < face.second.y ? face.second : face.first;
        EXPECT_LT(top.x, foot.x) << "the top leans away from the fence";
    }
    // The fence distance dimensioned with the main window's text.
    bool dimensioned = false;
    // Part and text must agree in the same operation; the right number elsewhere on the card does
    // not count.
    for (const CardOp& op : card.ops)
        dimensioned |= op.part == Part::FenceDimension && op.text == form.text(Result::Anschlag);
    EXPECT_TRUE(dimensioned);
    // Two check lines of exactly 100 mm, one across and one up, and the words beside them.
    std::vector<const CardOp*> lines;
    // The item also takes in operations with thinner pens; the width limit leaves the two lines
    // that are to be measured.
    for (const CardOp* op : opsOf(card, CardItem::CheckLine))
        if (op->penWidth > 0.2)
            lines.push_back(op);
    ASSERT_EQ(lines.size(), 2u);
    // The order in the card matters: the line across comes first, the upright one second.
    EXPECT_EQ(lines[0]->points.at(0).y, lines[0]->points.at(1).y);
    EXPECT_EQ(lines[1]->points.at(0).x, lines[1]->points.at(1).x);
    for (const CardOp* line : lines)
        EXPECT_NEAR(lengthOf({line->points.at(0), line->points.at(1)}), 100, 1e-12);
    // The note is spread over several operations. Each bar becomes a blank, which is why the
    // expected sentence ends with one.
    std::u16string note = textsOf(card, CardItem::CheckNote);
    std::replace(note.begin(), note.end(), u'|', u' ');
    EXPECT_EQ(toUtf8(note), toUtf8(u"Diese Linie muss 100 mm lang sein; sonst beim Drucken "
                                   u"„Tatsächliche Größe“ bzw. „100 %“ wählen. "));
}

TEST_F(CardTest, TheScaleTakesTheDecimalSymbolInForce) {
    // Set before the values are entered, because "3.0" is written with the point. The values are
    // those of the table row that gives 1:2,5.
    form.separatorChanged(u".");
    enter(u"3.0", u"45", u"20", u"300", 0);
    EXPECT_EQ(toUtf8(setupCard(form).card.value().scaleText), "Maßstab 1:2.5");
}

TEST(CardText, WidthsInTheCardFont) {
    EXPECT_DOUBLE_EQ(cardTextWidth(u"0", false), 0.546);
    EXPECT_DOUBLE_EQ(cardTextWidth(u"0", true), 0.637);
    // Widths are in ems and simply add up, here to 1.844, with no correction between neighbouring
    // letters.
    EXPECT_DOUBLE_EQ(cardTextWidth(u"Maß", false), 0.771 + 0.525 + 0.548);
    // Unknown characters a whole em, so that nothing comes out longer than laid out.
    EXPECT_DOUBLE_EQ(cardTextWidth(u"\u2192", false), 1.0);
}

namespace {

// A common form for both pictures, which place their texts differently: the help by the top left
// corner, the card by the baseline.
struct TextBox {
    double left, top, right, bottom;
    std::u16string text;
};

// True if the segment from p to q touches the box. Either an end lies in it, border included, or
// the segment crosses one of the four sides.
bool meetsSegment(const TextBox& b, Point p, Point q) {
    const auto inside = [&b](Point r) {
        return r.x >= b.left && r.x <= b.right && r.y >= b.top && r.y <= b.bottom;
    };
    // Needed besides the crossing test, since a segment that lies wholly inside crosses no side.
    if (inside(p) || inside(q))
        return true;
    // The sign tells on which side of the line from o through a the point c lies.
    const auto cross = [](Point o, Point a, Point c) {
        return (a.x - o.x) * (c.y - o.y) - (a.y - o.y) * (c.x - o.x);
    };
    const Point corners[4] = {
        {b.left, b.top}, {b.right, b.top}, {b.right, b.bottom}, {b.left, b.bottom}};
    for (int i = 0; i < 4; ++i) {
        const Point c = corners[i], d = corners[(i + 1) % 4];
        // Two segments cross if each separates the ends of the other. For a box from 0, 0 to 10,
        // 10 and a segment from -5, 5 to 15, 5, the right side gives 150 and -50 for the segment's
        // ends, and the segment gives -100 and 100 for the side's ends, so they cross.
        if ((cross(c, d, p) > 0) != (cross(c, d, q) > 0) &&
            (cross(p, q, c) > 0) != (cross(p, q, d) > 0))
            return true;
    }
    return false;
}

// The parts whose outlines labels must keep off. Others, such as the fence dimension, are left
// out.
bool isShape(Part part) {
    return part == Part::Table || part == Part::Fence || part == Part::Workpiece ||
           part == Part::LeftHalf || part == Part::RightHalf || part == Part::Kerf;
}

// No text's box meets a shape's outline or another text's box.
void expectLabelsInFreeSpace(const std::vector<TextBox>& texts,
                             const std::vector<std::vector<Point>>& outlines) {
    for (const TextBox& t : texts) {
        for (const std::vector<Point>& outline : outlines)
            for (std::size_t i = 0; i < outline.size(); ++i)
                if (meetsSegment(t, outline[i], outline[(i + 1) % outline.size()])) {
                    // Leaves the function at the first hit, so one misplaced label does not report
                    // every edge it meets.
                    ADD_FAILURE() << toUtf8(t.text) << " meets an outline";
                    return;
                }
        for (const TextBox& other : texts)
            if (&t < &other && t.left < other.right && other.left < t.right &&
                t.top < other.bottom && other.top < t.bottom)
                ADD_FAILURE() << toUtf8(t.text) << " over " << toUtf8(other.text);
    }
}

} // namespace

// Over a sweep of angles both ways, heights and widths, on the help's picture and on the card.
TEST_F(CardTest, LabelsStandWhereNoShapeIsAndNoOtherLabel) {
    // A fixed 7 by 16 for each UTF-16 unit makes the layout independent of installed fonts: three
    // characters measure 21 by 16.
    const MeasureText measure = [](std::u16string_view text) {
        return FormSize{static_cast<int>(text.size()) * 7, 16};
    };
    // 14 angles, two directions and six sizes make 168 combinations. The first size is spelled out
    // as a pair so that the bare braces after it have a type.
    for (const char16_t* winkel : {u"0,5", u"1", u"3", u"5", u"10", u"15", u"20", u"25", u"30",
                                   u"33,2", u"40", u"45", u"50", u"60"})
        for (int itemIndex : {0, 1})
            for (const auto& [hoehe, breite] : {std::pair{u"20", u"100"},
                                                {u"30", u"120"},
                                                {u"10", u"40"},
                                                {u"60", u"400"},
                                                {u"50", u"60"},
                                                {u"19", u"300"}}) {
                SCOPED_TRACE(toUtf8(winkel) + "° " + toUtf8(hoehe) + " x " + toUtf8(breite) +
                             (itemIndex == 0 ? " nach links" : " nach rechts"));
                SetUp();
                enter(u"3,0", winkel, hoehe, breite, itemIndex);
                const SetupDrawing drawing = form.setupDrawing();
                // Skips the card as well as the picture, so the demand for a card further down
                // applies only to the remaining combinations.
                if (drawing.schematic)
                    continue;
                const HelpPicture picture = helpPicture(drawing, {500, 300}, measure);
                std::vector<TextBox> texts;
                std::vector<std::vector<Point>> outlines;
                for (const DrawOp& op : picture.ops) {
                    if (op.kind == DrawOp::Kind::Text)
                        texts.push_back({op.points[0].x, op.points[0].y,
                                         op.points[0].x + op.textSize.width,
                                         op.points[0].y + op.textSize.height, op.text});
                    else if (op.kind == DrawOp::Kind::Polygon && isShape(op.part))
                        outlines.push_back(op.points);
                    // An arc, not a dash, from 10° on: a dozen pens long at least.
                    if (op.kind == DrawOp::Kind::Arc && form.state().Winkel >= 10) {
                        // Arc length is the angle in radians times the radius, and half the width
                        // between the arc's two points is that radius. At 10 degrees, or 0.1745, a
                        // length of 12 needs a radius of about 69.
                        EXPECT_GE(op.sweepDegrees * std::numbers::pi / 180 *
                                      (op.points[1].x - op.points[0].x) / 2,
                                  12);
                    }
                }
                {
                    // The inner block ends this trace before the card is checked, so that a
                    // failure there is not put down to the picture.
                    SCOPED_TRACE("the help's picture");
                    expectLabelsInFreeSpace(texts, outlines);
                }
                const CardOrReason card = setupCard(form);
                ASSERT_TRUE(card.card) << toUtf8(card.reason);
                // The vectors are used again, and labels left from the picture would be compared
                // with the card's.
                texts.clear();
                outlines.clear();
                for (const CardOp& op : card.card->ops) {
                    // The card's other texts are held against the drawing as a whole in the table
                    // test.
                    if (op.item != CardItem::Drawing)
                        continue;
                    if (op.kind == CardOp::Kind::Text) {
                        const Box b = boxOfText(op);
                        texts.push_back({b.left, b.top, b.right, b.bottom, op.text});
                    } else if (op.kind == CardOp::Kind::Polygon && isShape(op.part)) {
                        outlines.push_back(op.points);
                    }
                }
                SCOPED_TRACE("the card");
                expectLabelsInFreeSpace(texts, outlines);
            }
}
