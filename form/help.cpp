// SPDX-License-Identifier: MIT
#include <teilwerk/form/help.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace teilwerk::form {
namespace {

constexpr double degree = std::numbers::pi / 180.0;

// The text height of the window font at 96 dpi, which the pixel sizes below are given for.
constexpr int designTextHeight = 16;

Point operator+(Point a, Point b) {
    return {a.x + b.x, a.y + b.y};
}
Point operator-(Point a, Point b) {
    return {a.x - b.x, a.y - b.y};
}
Point operator*(Point a, double f) {
    return {a.x * f, a.y * f};
}
double lengthOf(Point a) {
    return std::hypot(a.x, a.y);
}

// Turns a drawing's millimetres into the area's pixels and collects the operations.
class Painter {
  public:
    Painter(const SetupDrawing& d, const PictureFrame& frame, const MeasureTextF& measure,
            std::optional<Probemass> measured)
        : m_drawing(d), m_measure(measure), m_measured(measured), m_unit(frame.unit),
          m_scale(frame.scale), m_left(frame.origin.x), m_top(frame.origin.y) {
        m_picture.plain = d.greyed || d.schematic;
        m_ink = m_picture.plain ? plainInk : sheetInk;
    }

    HelpPicture paint() {
        for (const Shape& shape : m_drawing.shapes)
            addShape(shape);
        for (const Dimension& dimension : m_drawing.dimensions)
            addDimension(dimension);
        if (m_drawing.angle)
            addAngle(*m_drawing.angle);
        if (m_measured)
            if (const auto width = measuredWidth(m_drawing, *m_measured))
                addMeasuredWidth(width->first, width->second);
        return std::move(m_picture);
    }

  private:
    Point at(const Point& q) const {
        return {m_left + (q.x - m_drawing.left) * m_scale, m_top + (m_drawing.top - q.y) * m_scale};
    }

    DrawOp& add(DrawOp::Kind kind, Part part, std::vector<Point> points) {
        DrawOp& op = m_picture.ops.emplace_back();
        op.kind = kind;
        op.part = part;
        op.points = std::move(points);
        op.ink = m_ink;
        op.penWidth = m_unit;
        return op;
    }

    // Centred on a point.
    void addText(Part part, Point centre, const std::u16string& text) {
        const SizeF size = m_measure(text);
        DrawOp& op = add(DrawOp::Kind::Text, part,
                         {{centre.x - size.width / 2.0, centre.y - size.height / 2.0}});
        op.text = text;
        op.textSize = size;
    }

    void addShape(const Shape& shape) {
        if (shape.outline.size() < 3)
            return;
        std::vector<Point> corners;
        for (const Point& q : shape.outline)
            corners.push_back(at(q));
        DrawOp& op = add(DrawOp::Kind::Polygon, shape.part, std::move(corners));
        op.fill = m_picture.plain ? faded(fillOf(shape.part)) : fillOf(shape.part);
        // The workpiece's outline a little stronger, so that its halves read as one piece.
        if (shape.part == Part::Workpiece)
            op.penWidth = 1.5 * m_unit;
        if (shape.part == Part::RightHalf && m_drawing.overFenceHalf && !m_picture.plain) {
            op.ink = warningInk;
            op.penWidth = 2 * m_unit;
        }
    }

    // Extension lines from the points a little beyond the dimension line, the line with an
    // arrowhead at each end, and the text beside it, away from the points.
    void addDimension(const Dimension& dim) {
        const Point a = at(dim.from), b = at(dim.to);
        const double length = lengthOf(b - a);
        if (!(length > 0))
            return;
        const Point along = (b - a) * (1 / length);
        const Point side{-along.y, along.x};
        const auto [lineFrom, lineTo] = dimensionLine(dim);
        const Point la = at(lineFrom), lb = at(lineTo);
        const Point shift = la - a;
        add(DrawOp::Kind::Line, dim.part, {a, la + shift * 0.15});
        add(DrawOp::Kind::Line, dim.part, {b, lb + shift * 0.15});
        add(DrawOp::Kind::Line, dim.part, {la, lb});
        for (const auto& [tip, inward] : {std::pair{la, along}, std::pair{lb, along * -1}}) {
            const Point back = tip + inward * (6 * m_unit);
            DrawOp& head = add(DrawOp::Kind::Polygon, dim.part,
                               {tip, back + side * (2.5 * m_unit), back - side * (2.5 * m_unit)});
            head.fill = m_ink;
        }
        const double shiftLength = lengthOf(shift);
        const Point away = shiftLength > 0 ? shift * (1 / shiftLength) : Point{};
        addText(dim.part, (la + lb) * 0.5 + away * (m_measure(dim.text).height * 0.7), dim.text);
    }

    // The arc from the vertical to the band around its foot, and the angle's text beyond the
    // middle of the arc.
    void addAngle(const AngleMark& angle) {
        const Point v = at(angle.vertex);
        const double r = angle.radius * m_scale;
        const double start = std::min(angle.fromDegrees, angle.toDegrees);
        const double sweep = std::abs(angle.toDegrees - angle.fromDegrees);
        const auto onCircle = [&](double degrees, double radius) {
            return v + Point{std::cos(degrees * degree), -std::sin(degrees * degree)} * radius;
        };
        // Shorter than two pixels it would not show; and a painter that takes the arc by its ends
        // would draw a whole circle once they round to the same pixel.
        if (sweep * degree * r >= 2) {
            DrawOp& arc = add(
                DrawOp::Kind::Arc, Part::BladeAngle,
                {v - Point{r, r}, v + Point{r, r}, onCircle(start, r), onCircle(start + sweep, r)});
            arc.startDegrees = start;
            arc.sweepDegrees = sweep;
        }
        addText(Part::BladeAngle, onCircle(start + sweep / 2, r + 12 * m_unit), angle.text);
    }

    // On the face itself, so that it shows which face and exactly how far; an arrowhead at each
    // corner, pointing outward as on a dimension.
    void addMeasuredWidth(const Point& from, const Point& to) {
        const Point a = at(from), b = at(to);
        const double length = lengthOf(b - a);
        if (!(length > 0))
            return;
        const Point along = (b - a) * (1 / length);
        const Point side{-along.y, along.x};
        DrawOp& line = add(DrawOp::Kind::Line, Part::MeasuredWidth, {a, b});
        line.ink = measureInk;
        line.penWidth = 2 * m_unit;
        for (const auto& [tip, inward] : {std::pair{a, along}, std::pair{b, along * -1}}) {
            const Point back = tip + inward * (7 * m_unit);
            DrawOp& head = add(DrawOp::Kind::Polygon, Part::MeasuredWidth,
                               {tip, back + side * (3.5 * m_unit), back - side * (3.5 * m_unit)});
            head.ink = measureInk;
            head.fill = measureInk;
        }
    }

    const SetupDrawing& m_drawing;
    const MeasureTextF& m_measure;
    std::optional<Probemass> m_measured;
    double m_unit = 1, m_scale = 0, m_left = 0, m_top = 0;
    FormColor m_ink;
    HelpPicture m_picture;
};

} // namespace

FormSize helpWindowSize(int textHeight) {
    // Room for a warning of five lines under the picture, which leaves the picture its height.
    return {scaled(520, textHeight, designTextHeight),
            scaled(620, textHeight, designTextHeight) + probeschnittSectionHeight(textHeight)};
}

int probeschnittSectionHeight(int textHeight) {
    // A frame with its title, three rows of caption and field, up to seven result lines (a
    // warning and the advice after another angle may wrap), and the button.
    return scaled(280, textHeight, designTextHeight);
}

FormRect helpWindowPlace(const FormRect& main, FormSize help, const FormRect& work,
                         int textHeight) {
    const int gap = scaled(8, textHeight, designTextHeight);
    int left = main.right() + gap;
    if (left + help.width > work.right())
        left = main.left - gap - help.width;
    left = std::max(work.left, std::min(left, work.right() - help.width));
    const int top = std::max(work.top, std::min(main.top, work.bottom() - help.height));
    return {left, top, help.width, help.height};
}

std::optional<std::pair<Point, Point>> measuredWidth(const SetupDrawing& drawing, Probemass mass) {
    if (drawing.greyed || drawing.schematic)
        return std::nullopt;
    const Part half = mass == Probemass::GegenseiteUnten ? Part::LeftHalf : Part::RightHalf;
    const Shape* outline = nullptr;
    double top = 0;
    for (const Shape& shape : drawing.shapes) {
        if (shape.part == half)
            outline = &shape;
        if (shape.part == Part::Workpiece)
            for (const Point& q : shape.outline)
                top = std::max(top, q.y);
    }
    if (!outline)
        return std::nullopt;
    const double face = mass == Probemass::AnschlagOben ? top : 0;
    std::optional<std::pair<Point, Point>> width;
    for (const Point& q : outline->outline) {
        if (q.y != face)
            continue;
        if (!width)
            width.emplace(q, q);
        else if (q.x < width->first.x)
            width->first = q;
        else if (q.x > width->second.x)
            width->second = q;
    }
    if (!width || !(width->first.x < width->second.x))
        return std::nullopt;
    return width;
}

AccessibleText accessibleTextOf(HelpPart part, const SetupDrawing& drawing,
                                std::optional<Probemass> measured) {
    switch (part) {
    case HelpPart::Picture:
        if (measured && measuredWidth(drawing, *measured))
            return {u"Zeichnung des Schnitts", drawing.description + u" Markiert: wo „" +
                                                   std::u16string(nameOf(*measured)) +
                                                   u"“ gemessen wird."};
        return {u"Zeichnung des Schnitts", drawing.description};
    case HelpPart::Note:
        return {u"Hinweis zur Zeichnung", drawing.note};
    case HelpPart::Warning:
        return {u"Sicherheitshinweis", drawing.warning};
    case HelpPart::Text:
        break;
    }
    std::u16string text;
    for (std::u16string_view paragraph : helpParagraphs()) {
        if (!text.empty())
            text += u'\n';
        text += paragraph;
    }
    return {u"Hilfe", std::move(text)};
}

FormColor fillOf(Part part) {
    switch (part) {
    case Part::Table:
        return {196, 196, 196};
    case Part::Fence:
        return {120, 132, 150};
    case Part::Workpiece:
        return {240, 220, 180};
    case Part::LeftHalf:
        return {226, 186, 120};
    case Part::RightHalf:
        return {176, 206, 140};
    case Part::Kerf:
        return {70, 70, 70};
    case Part::FenceDimension:
    case Part::KerfDimension:
    case Part::BladeAngle:
    case Part::MeasuredWidth:
        break;
    }
    return sheetInk;
}

FormColor faded(FormColor c) {
    const int grey = (c.red * 11 + c.green * 16 + c.blue * 5) / 32;
    const auto v = static_cast<unsigned char>(std::min(255, grey * 115 / 100));
    return {v, v, v};
}

HelpPicture helpPicture(const SetupDrawing& drawing, FormSize area, const MeasureText& measure,
                        std::optional<Probemass> measured) {
    HelpPicture sheet;
    sheet.plain = drawing.greyed || drawing.schematic;
    if (drawing.shapes.empty())
        return sheet;
    const int textHeight = measure(u"0").height;
    PictureFrame frame;
    frame.unit = textHeight > 0 ? double(textHeight) / designTextHeight : 1.0;
    const double margin = 8 * frame.unit;
    const double width = area.width - 2 * margin, height = area.height - 2 * margin;
    const Point extent{drawing.right - drawing.left, drawing.top - drawing.bottom};
    frame.scale = std::min(width / extent.x, height / extent.y);
    if (!std::isfinite(frame.scale) || !(frame.scale > 0))
        return sheet;
    // The extent centred in the area.
    frame.origin = {margin + (width - frame.scale * extent.x) / 2,
                    margin + (height - frame.scale * extent.y) / 2};
    const MeasureTextF inPixels = [&measure](std::u16string_view text) {
        const FormSize size = measure(text);
        return SizeF{double(size.width), double(size.height)};
    };
    return Painter(drawing, frame, inPixels, measured).paint();
}

HelpPicture framedPicture(const SetupDrawing& drawing, const PictureFrame& frame,
                          const MeasureTextF& measure) {
    HelpPicture sheet;
    sheet.plain = drawing.greyed || drawing.schematic;
    if (drawing.shapes.empty() || !std::isfinite(frame.scale) || !(frame.scale > 0))
        return sheet;
    return Painter(drawing, frame, measure, std::nullopt).paint();
}

} // namespace teilwerk::form
