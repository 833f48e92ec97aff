// SPDX-License-Identifier: MIT
#include <teilwerk/form/card.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>

#ifndef TEILWERK_VERSION
#error "TEILWERK_VERSION names the program's version"
#endif

namespace teilwerk::form {
namespace {

// Advance widths of Tahoma and Tahoma Bold, in thousandths of an em, as the fonts the program
// brings along have them (Wine's Tahoma, metrically Tahoma).
// U+0020-U+007E, U+00A0-U+00FF, then – — „ “ ” … −
constexpr std::array<std::uint16_t, 198> regularWidths{
    312, 332, 401, 728, 546, 977, 674, 211, 383, 383, 546, 728, 303, 363, 303, 382,  546,  546,
    546, 546, 546, 546, 546, 546, 546, 546, 354, 354, 728, 728, 728, 474, 909, 600,  589,  601,
    678, 561, 521, 667, 675, 373, 417, 588, 498, 771, 667, 708, 551, 708, 621, 557,  584,  656,
    597, 902, 581, 576, 559, 383, 382, 383, 728, 546, 546, 525, 553, 461, 553, 526,  318,  553,
    558, 229, 282, 498, 229, 840, 558, 543, 553, 553, 360, 446, 334, 558, 498, 742,  495,  498,
    444, 480, 382, 480, 728, 312, 332, 546, 546, 546, 546, 382, 546, 546, 929, 493,  573,  728,
    363, 929, 546, 471, 728, 493, 493, 546, 568, 546, 303, 546, 493, 493, 573, 1000, 1000, 1000,
    474, 600, 600, 600, 600, 600, 600, 913, 601, 561, 561, 561, 561, 373, 373, 373,  373,  698,
    667, 708, 708, 708, 708, 708, 728, 708, 656, 656, 656, 656, 576, 565, 548, 525,  525,  525,
    525, 525, 525, 880, 461, 526, 526, 526, 526, 229, 229, 229, 229, 546, 558, 543,  543,  543,
    543, 543, 728, 543, 558, 558, 558, 558, 498, 553, 498, 546, 909, 397, 401, 401,  817,  728};
// Must keep the order and length of regularWidths, since widthOf uses the same index for both: 95
// entries, then 96, then the 7 of laterCharacters.
constexpr std::array<std::uint16_t, 198> boldWidths{
    293, 343,  489,  818, 637, 1199, 781, 275, 454, 454, 637, 818, 312, 431, 312, 577,  637,  637,
    637, 637,  637,  637, 637, 637,  637, 637, 363, 363, 818, 818, 818, 566, 920, 685,  686,  667,
    757, 615,  581,  745, 764, 483,  500, 696, 572, 893, 771, 770, 657, 770, 726, 633,  612,  739,
    675, 1028, 685,  670, 623, 454,  577, 454, 818, 637, 546, 599, 632, 527, 629, 594,  382,  629,
    640, 302,  363,  603, 302, 954,  640, 617, 629, 629, 434, 515, 416, 640, 579, 890,  604,  576,
    503, 623,  637,  623, 818, 293,  343, 637, 637, 637, 637, 637, 637, 546, 929, 508,  703,  818,
    431, 929,  1000, 520, 818, 539,  539, 546, 651, 637, 363, 527, 539, 539, 703, 1128, 1128, 1128,
    566, 685,  685,  685, 685, 685,  685, 989, 667, 615, 615, 615, 615, 483, 483, 483,  483,  774,
    771, 770,  770,  770, 770, 770,  818, 770, 739, 739, 739, 739, 670, 659, 646, 599,  599,  599,
    599, 599,  599,  937, 527, 594,  594, 594, 594, 302, 302, 302, 302, 620, 640, 617,  617,  617,
    617, 617,  818,  617, 640, 640,  640, 640, 576, 629, 576, 637, 909, 489, 489, 489,  1000, 818};

// In the order of the last seven entries of both width tables; a character added here needs a
// width at the same place in each.
constexpr std::array<char16_t, 7> laterCharacters{u'–', u'—', u'„', u'“', u'”', u'…', u'−'};

// The width of one UTF-16 unit in thousandths of an em. The second range starts at index 95, so
// U+00E4 is found at 95 + 68 = 163. A character outside the tables counts as a full em, and a
// surrogate pair as two, because each half is looked up by itself.
std::uint16_t widthOf(char16_t c, bool bold) {
    const auto& widths = bold ? boldWidths : regularWidths;
    if (c >= 0x20 && c <= 0x7E)
        return widths[c - 0x20];
    if (c >= 0xA0 && c <= 0xFF)
        return widths[95 + (c - 0xA0)];
    for (std::size_t i = 0; i < laterCharacters.size(); ++i)
        if (c == laterCharacters[i])
            return widths[95 + 96 + i];
    return 1000;
}

// A line of text takes 1.21 em: the font's ascent (1 em, accents included) above the baseline
// and its descent below.
constexpr double ascent = 1.0, lineBox = 1.21;

// The sizes on the card, in millimetres.
constexpr double titleSize = 5, valueSize = 4, warningSize = 3.5, labelSize = 3.5, noteSize = 3;
// One pixel of the help at its design size: its pens, arrowheads and label distances on paper.
constexpr double pictureUnit = 0.25;
// The check lines: 100 mm, ticks every millimetre, longer every 5 and 10.
constexpr double checkLength = 100, checkPen = 0.3, tickPen = 0.12;
// The drawing's box ends left of the vertical check line's ticks and above the horizontal one's.
constexpr double checkBottom = cardHeight - 17; // the horizontal line's y
constexpr double checkTop = checkBottom - checkLength;
// The longest ticks reach 4 mm inward from the check lines, so 8 mm leaves about 4 mm between them
// and the box.
constexpr double drawingRight = cardWidth - 8, drawingBottom = checkBottom - 8;

// factor is millimetres on paper per millimetre of the workpiece; denominator is the same ratio as
// printed after "1:", so the two must be changed together.
struct Scale {
    double factor;
    std::u16string_view denominator; // with ',' for the decimal symbol
};
// Largest first: drawing takes the first entry that fits.
constexpr std::array<Scale, 5> scales{
    {{1, u"1"}, {0.5, u"2"}, {0.4, u"2,5"}, {0.2, u"5"}, {0.1, u"10"}}};

// Collects the drawing operations of one card in m_card, in millimetres with y growing downward
// and text placed by its baseline. The layout runs from top to bottom, each block returning the y
// from which the next one is placed. It keeps only a reference to the form, which must outlive it,
// and build moves the card out, so a builder serves for one card.
class CardBuilder {
  public:
    explicit CardBuilder(const Form& form) : m_form(form) {}

    // The returned reference is good only until the next operation is added, which may move the
    // stored ones.
    CardOp& text(CardItem item, Point baselineLeft, std::u16string text, double size, bool bold,
                 FormColor ink = sheetInk) {
        CardOp& op = m_card.ops.emplace_back();
        op.kind = CardOp::Kind::Text;
        op.item = item;
        op.points = {baselineLeft};
        op.ink = ink;
        op.fontSize = size;
        op.bold = bold;
        // Measured before the text is moved into the operation; em times font size gives
        // millimetres.
        op.width = cardTextWidth(text, bold) * size;
        op.text = std::move(text);
        return op;
    }

    void line(CardItem item, std::vector<Point> points, double pen) {
        CardOp& op = m_card.ops.emplace_back();
        op.kind = CardOp::Kind::Line;
        op.item = item;
        op.points = std::move(points);
        op.penWidth = pen;
    }

    // Breaks text at spaces into lines no wider than width, from the baseline y on; returns the
    // baseline under the last line.
    double paragraph(CardItem item, double x, double y, double width, std::u16string_view text,
                     double size, bool bold) {
        std::u16string lineText;
        std::size_t at = 0;
        while (at < text.size()) {
            std::size_t end = text.find(u' ', at);
            if (end == std::u16string_view::npos)
                end = text.size();
            const std::u16string_view word = text.substr(at, end - at);
            std::u16string longer =
                lineText.empty() ? std::u16string(word) : lineText + u' ' + std::u16string(word);
            // A line is written only when it already holds something, so a single word wider than
            // the room gets a line of its own and runs over instead of leaving an empty line
            // before it.
            if (!lineText.empty() && cardTextWidth(longer, bold) * size > width) {
                this->text(item, {x, y}, std::move(lineText), size, bold);
                y += size * lineBox * 1.1;
                longer = std::u16string(word);
            }
            // Also gives lineText a defined value again after the move above.
            lineText = std::move(longer);
            // After the last word this is one past the end of the text, which ends the loop.
            at = end + 1;
        }
        if (!lineText.empty()) {
            this->text(item, {x, y}, std::move(lineText), size, bold);
            y += size * lineBox * 1.1;
        }
        return y;
    }

    // A caption and its value beside it; a value too long for its room is set smaller.
    void value(double x, double valueX, double right, double y, std::u16string_view caption,
               std::u16string value, bool bold) {
        text(CardItem::Value, {x, y}, std::u16string(caption), valueSize, bold);
        // With 40 mm of room, a value 12.5 em wide is set at 3.2 mm instead of 4. An empty value
        // has width 0, so the quotient becomes infinite and valueSize is kept.
        const double size = std::min(valueSize, (right - valueX) / cardTextWidth(value, bold));
        text(CardItem::Value, {valueX, y}, std::move(value), size, bold);
    }

    // Sets the form's inputs and results in two columns of four rows below top and returns the
    // lower edge of the block.
    double values(double top) {
        const std::u16string direction = m_form.itemIndex() == 0 ? u"nach links" : u"nach rechts";
        struct Row {
            std::u16string_view caption;
            std::u16string value;
            bool bold;
        };
        const std::array<std::array<Row, 4>, 2> columns{{
            {{{u"Schrägstellung:", direction, false},
              {u"Sägeblattdicke [mm]:", m_form.text(Input::Dicke), false},
              {u"Winkel [°]:", m_form.text(Input::Winkel), false},
              {u"Schnittbreite [mm]:", m_form.text(Result::Schnitt), false}}},
            {{{u"Höhe [mm]:", m_form.text(Input::Hoehe), false},
              {u"Breite [mm]:", m_form.text(Input::Breite), false},
              {u"Anschlag [mm]:", m_form.text(Result::Anschlag), true},
              {u"", u"", false}}},
        }};
        const double columnWidth = cardWidth / 2;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const double x = c * columnWidth;
            // The widest caption of a column decides where its values start, so that they line up.
            double captionWidth = 0;
            for (const Row& row : columns[c])
                captionWidth =
                    std::max(captionWidth, cardTextWidth(row.caption, row.bold) * valueSize);
            double y = top + valueSize;
            for (const Row& row : columns[c]) {
                // The empty row only fills the right column up to four, as both columns share one
                // array type.
                if (!row.caption.empty())
                    value(x, x + captionWidth + 3, x + columnWidth - 3, y, row.caption, row.value,
                          row.bold);
                y += valueSize * 1.5;
            }
        }
        // Four rows of 4 mm at 1.5 line spacing: always 24 mm below top, whatever the values are.
        return top + 4 * valueSize * 1.5;
    }

    // The cross-section in its box, at the largest scale that fits; false where none does.
    bool drawing(const SetupDrawing& d, double top) {
        const double boxWidth = drawingRight, boxHeight = drawingBottom - top;
        // The drawing's own y grows upward, hence top minus bottom for the height.
        const Point extent{d.right - d.left, d.top - d.bottom};
        const Scale* chosen = nullptr;
        // An extent 300 mm wide in a box of 180 mm fails at 1:1 and takes 1:2 with 150 mm,
        // provided that the height fits too.
        for (const Scale& s : scales)
            if (extent.x * s.factor <= boxWidth && extent.y * s.factor <= boxHeight) {
                chosen = &s;
                break;
            }
        if (!chosen)
            return false;
        m_card.scale = chosen->factor;
        m_card.scaleText = u"Maßstab 1:" + std::u16string(chosen->denominator);
        // The table writes 2,5 with a comma; this gives the scale the same decimal symbol as the
        // form's numbers.
        for (char16_t& c : m_card.scaleText)
            if (c == u',')
                c = m_form.decimalSeparator();
        PictureFrame frame;
        frame.scale = chosen->factor;
        frame.unit = pictureUnit;
        // Half of the room left over goes on each side: 150 mm of drawing in a box of 180 mm
        // starts at x = 15.
        frame.origin = {(boxWidth - extent.x * frame.scale) / 2,
                        top + (boxHeight - extent.y * frame.scale) / 2};
        // Labels are measured in the regular face at labelSize, just as add sets them; changing
        // the size or weight in one place only would put them out of position.
        const HelpPicture picture = framedPicture(d, frame, [](std::u16string_view text) {
            return SizeF{cardTextWidth(text, false) * labelSize, lineBox * labelSize};
        });
        for (const DrawOp& op : picture.ops)
            add(op);
        return true;
    }

    // Turns one operation of the help picture into a card operation. Coordinates are taken over as
    // they are, since framedPicture was given the card's frame; only arcs and texts are converted.
    void add(const DrawOp& from) {
        CardOp op;
        op.item = CardItem::Drawing;
        op.part = from.part;
        op.ink = from.ink;
        op.penWidth = from.penWidth;
        switch (from.kind) {
        case DrawOp::Kind::Line:
            op.kind = CardOp::Kind::Line;
            op.points = from.points;
            break;
        case DrawOp::Kind::Polygon:
            op.kind = CardOp::Kind::Polygon;
            op.points = from.points;
            op.filled = true;
            op.fill = from.fill;
            break;
        case DrawOp::Kind::Arc: {
            // As a line through points a degree or less apart: every painter draws that alike.
            op.kind = CardOp::Kind::Line;
            // The two points are opposite corners of the square around the full circle, so their
            // midpoint is the centre and half the width the radius.
            const Point centre{(from.points[0].x + from.points[1].x) / 2,
                               (from.points[0].y + from.points[1].y) / 2};
            const double r = (from.points[1].x - from.points[0].x) / 2;
            // A sweep of 45.5 degrees makes 46 steps and thus 47 points.
            const int steps = std::max(2, static_cast<int>(std::ceil(from.sweepDegrees)));
            for (int i = 0; i <= steps; ++i) {
                const double a = (from.startDegrees + from.sweepDegrees * i / steps) * degree;
                // The sine is subtracted because y grows downward: positive angles turn
                // counter-clockwise on paper.
                op.points.push_back({centre.x + r * std::cos(a), centre.y - r * std::sin(a)});
            }
            break;
        }
        case DrawOp::Kind::Text:
            op.kind = CardOp::Kind::Text;
            // The picture places a text by its top left corner, the card by its baseline, which
            // lies one ascent (3.5 mm at labelSize) lower.
            op.points = {{from.points[0].x, from.points[0].y + ascent * labelSize}};
            op.text = from.text;
            op.fontSize = labelSize;
            op.width = from.textSize.width;
            // Clears the pen width copied above for all kinds.
            op.penWidth = 0;
            break;
        }
        m_card.ops.push_back(std::move(op));
    }

    // An L of two lines of 100 mm at the bottom right, ticks inward, and what to do when they
    // are not 100 mm long beside it.
    void checkLines() {
        // The pen's half beyond the corner stays on the card.
        const Point corner{cardWidth - checkPen / 2, checkBottom};
        line(CardItem::CheckLine, {{corner.x - checkLength, corner.y}, corner}, checkPen);
        line(CardItem::CheckLine, {{corner.x, checkTop}, corner}, checkPen);
        // Both ends are included, so each line gets 101 ticks.
        for (int mm = 0; mm <= 100; ++mm) {
            // Tens are tested first because they are multiples of five as well: 20 gets 4 mm, 15
            // gets 2.5 mm and 7 gets 1.5 mm.
            const double tick = mm % 10 == 0 ? 4 : mm % 5 == 0 ? 2.5 : 1.5;
            line(CardItem::CheckLine,
                 {{corner.x - mm, corner.y - checkPen / 2}, {corner.x - mm, corner.y - tick}},
                 tickPen);
            line(CardItem::CheckLine,
                 {{corner.x - checkPen / 2, corner.y - mm}, {corner.x - tick, corner.y - mm}},
                 tickPen);
        }
        // The first baseline comes out about 1 mm above the horizontal line's height, and the
        // width keeps the note nearly 5 mm clear of that line's left end.
        paragraph(CardItem::CheckNote, 0, checkBottom - noteSize * lineBox * 1.1 + noteSize,
                  cardWidth - checkLength - 5,
                  u"Diese Linie muss 100 mm lang sein; sonst beim Drucken „Tatsächliche Größe“ "
                  u"bzw. „100 %“ wählen.",
                  noteSize, false);
        // The baseline sits one descent (0.63 mm) above the card's lower edge, so the line's box
        // ends exactly there.
        text(CardItem::Version, {0, cardHeight - noteSize * (lineBox - ascent)}, cardVersionText(),
             noteSize, false);
    }

    // Yields either the card with an empty reason or no card with the reason as text for the user.
    // When it gives up halfway, the operations collected so far are dropped with the builder.
    CardOrReason build() {
        const SetupDrawing d = m_form.setupDrawing();
        if (d.schematic)
            return {std::nullopt, d.note + u" Darum gibt es kein Einrichtblatt."};
        // With an ascent of 1 em, a baseline at titleSize makes the title's box start at the
        // card's upper edge.
        double y = titleSize;
        text(CardItem::Title, {0, y}, u"Einrichtblatt: Werkstücke symmetrisch teilen", titleSize,
             true);
        // The scale is known only after drawing has chosen it, but its operation belongs right
        // behind the title; this remembers the place.
        const std::size_t scaleAt = m_card.ops.size();
        y = values(y + 4);
        // paragraph takes and returns baselines, while the blocks around it count from their upper
        // edges: warningSize is added on the way in and taken off again afterwards.
        if (!d.warning.empty())
            y = paragraph(CardItem::Warning, 0, y + 2 + warningSize, cardWidth, d.warning,
                          warningSize, true) -
                warningSize;
        if (!drawing(d, y + 4))
            return {std::nullopt, u"Das Werkstück ist auch im Maßstab 1:10 zu groß für das "
                                  u"Einrichtblatt."};
        // The scale as prominent as the title, on its line at the right.
        CardOp scale;
        scale.kind = CardOp::Kind::Text;
        scale.item = CardItem::Scale;
        // Right-aligned: the text starts its own width to the left of the card's right edge.
        scale.points = {{cardWidth - cardTextWidth(m_card.scaleText, true) * titleSize, titleSize}};
        scale.text = m_card.scaleText;
        scale.fontSize = titleSize;
        scale.bold = true;
        scale.width = cardTextWidth(scale.text, true) * titleSize;
        m_card.ops.insert(m_card.ops.begin() + static_cast<std::ptrdiff_t>(scaleAt),
                          std::move(scale));
        checkLines();
        return {std::move(m_card), {}};
    }

  private:
    static constexpr double degree = 3.14159265358979323846 / 180;
    const Form& m_form;
    Card m_card;
};

} // namespace

double cardTextWidth(std::u16string_view text, bool bold) {
    long sum = 0;
    for (char16_t c : text)
        sum += widthOf(c, bold);
    return sum / 1000.0;
}

// Widens the version byte by byte, which is right only for ASCII; the macro must be a string
// literal.
std::u16string cardVersionText() {
    std::u16string text = u"Teilwerk ";
    for (const char* c = TEILWERK_VERSION; *c; ++c)
        text += static_cast<char16_t>(*c);
    return text;
}

// The entry point. Results that no longer match the inputs are refused before any layout, so that
// a printed card cannot show outdated values.
CardOrReason setupCard(const Form& form) {
    if (!form.setupCurrent())
        return {std::nullopt,
                form.staleReason() + u"; ein Einrichtblatt gibt es nur mit aktuellen Werten."};
    return CardBuilder(form).build();
}

} // namespace teilwerk::form
