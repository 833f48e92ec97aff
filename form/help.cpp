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
        m_frame = {at({m_drawing.left, m_drawing.top}), at({m_drawing.right, m_drawing.bottom})};
        for (const Shape& shape : m_drawing.shapes)
            addShape(shape);
        // The arc before the texts, which keep clear of it; then each text where it meets no
        // outline, line or other text.
        if (m_drawing.angle)
            addArc(*m_drawing.angle);
        for (const Dimension& dimension : m_drawing.dimensions)
            addDimension(dimension);
        if (m_drawing.angle)
            addAngleText(*m_drawing.angle);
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

    // A text's box, centred on a point, with a margin that keeps it off what it must not meet.
    struct Box {
        Point from, to; // top-left and bottom-right
    };
    Box boxAround(Point centre, SizeF size, double margin) const {
        return {{centre.x - size.width / 2 - margin, centre.y - size.height / 2 - margin},
                {centre.x + size.width / 2 + margin, centre.y + size.height / 2 + margin}};
    }
    static bool inside(Point p, const Box& b) {
        return p.x >= b.from.x && p.x <= b.to.x && p.y >= b.from.y && p.y <= b.to.y;
    }
    static double cross(Point o, Point a, Point b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    }
    static bool segmentsMeet(Point a, Point b, Point c, Point d) {
        const double d1 = cross(c, d, a), d2 = cross(c, d, b), d3 = cross(a, b, c),
                     d4 = cross(a, b, d);
        return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0));
    }
    static bool meets(const Box& b, Point p, Point q) {
        if (inside(p, b) || inside(q, b))
            return true;
        const Point corners[4] = {b.from, {b.to.x, b.from.y}, b.to, {b.from.x, b.to.y}};
        for (int i = 0; i < 4; ++i)
            if (segmentsMeet(p, q, corners[i], corners[(i + 1) % 4]))
                return true;
        return false;
    }
    static bool overlap(const Box& a, const Box& b) {
        return a.from.x < b.to.x && b.from.x < a.to.x && a.from.y < b.to.y && b.from.y < a.to.y;
    }

    // Free: inside the drawing's extent, clear of every outline, line and placed text.
    bool isFree(const Box& box) const {
        if (box.from.x < m_frame.from.x || box.from.y < m_frame.from.y || box.to.x > m_frame.to.x ||
            box.to.y > m_frame.to.y)
            return false;
        for (const auto& [p, q] : m_obstacles)
            if (meets(box, p, q))
                return false;
        for (const Box& other : m_labels)
            if (overlap(box, other))
                return false;
        return true;
    }

    void obstruct(const std::vector<Point>& points, bool closed) {
        for (std::size_t i = 0; i + 1 < points.size(); ++i)
            m_obstacles.emplace_back(points[i], points[i + 1]);
        if (closed && points.size() > 2)
            m_obstacles.emplace_back(points.back(), points.front());
    }

    // The text centred on the first of the candidates where it is free. Where none is, on the
    // first free one of the farther places, with a leader line from the text to the anchor;
    // where not even one of those is, on the first candidate.
    void placeText(Part part, const std::u16string& text, const std::vector<Point>& candidates,
                   const std::vector<Point>& farther, Point anchor) {
        const SizeF size = m_measure(text);
        const double margin = 2 * m_unit;
        const auto put = [&](Point centre) {
            DrawOp& op = add(DrawOp::Kind::Text, part,
                             {{centre.x - size.width / 2.0, centre.y - size.height / 2.0}});
            op.text = text;
            op.textSize = size;
            m_labels.push_back(boxAround(centre, size, margin));
        };
        for (const Point& c : candidates)
            if (isFree(boxAround(c, size, margin))) {
                put(c);
                return;
            }
        for (const Point& c : farther) {
            const Box box = boxAround(c, size, margin);
            if (!isFree(box))
                continue;
            // From the box's edge nearest the anchor.
            const Point from{std::clamp(anchor.x, box.from.x + margin, box.to.x - margin),
                             std::clamp(anchor.y, box.from.y + margin, box.to.y - margin)};
            add(DrawOp::Kind::Line, part, {from, anchor});
            put(c);
            return;
        }
        if (!candidates.empty())
            put(candidates.front());
    }

    // Places beyond the workpiece for a text with a leader: above it, then below the table,
    // from the middle outward.
    std::vector<Point> placesBeyondTheWorkpiece(SizeF size) const {
        double top = m_frame.to.y, bottom = m_frame.from.y, left = m_frame.to.x,
               right = m_frame.from.x;
        for (const Shape& shape : m_drawing.shapes)
            if (shape.part == Part::Workpiece || shape.part == Part::Table)
                for (const Point& q : shape.outline) {
                    const Point p = at(q);
                    if (shape.part == Part::Workpiece)
                        top = std::min(top, p.y);
                    else
                        bottom = std::max(bottom, p.y);
                    left = std::min(left, p.x);
                    right = std::max(right, p.x);
                }
        std::vector<Point> places;
        const double middle = (left + right) / 2, step = size.width / 2 + 4 * m_unit;
        for (double y : {top - size.height, top - 2.2 * size.height, bottom + size.height,
                         bottom + 2.2 * size.height})
            for (int i = 0; i < 12; ++i)
                places.push_back({middle + (i % 2 ? -1 : 1) * ((i + 1) / 2) * step, y});
        return places;
    }

    void addShape(const Shape& shape) {
        if (shape.outline.size() < 3)
            return;
        std::vector<Point> corners;
        for (const Point& q : shape.outline)
            corners.push_back(at(q));
        obstruct(corners, true);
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
        const SizeF size = m_measure(dim.text);
        const Point middle = (la + lb) * 0.5;
        // Beside the middle of its line, away from the points; else farther out or along it.
        std::vector<Point> candidates;
        for (double out : {0.7, 1.3, 2.0})
            for (double slide : {0.0, 0.6, -0.6, 1.2, -1.2})
                candidates.push_back(middle + away * (size.height * out) +
                                     along * (slide * size.width));
        placeText(dim.part, dim.text, candidates, placesBeyondTheWorkpiece(size), middle);
        obstruct({a, la}, false);
        obstruct({b, lb}, false);
        obstruct({la, lb}, false);
    }

    // The arc from the vertical to the band around its foot: about 24 pixels long where the
    // drawing has the room, so that a small angle shows as an arc and not as a dash, reaching
    // above the workpiece where it must.
    void addArc(const AngleMark& angle) {
        const Point v = at(angle.vertex);
        const double sweep = std::abs(angle.toDegrees - angle.fromDegrees);
        const double base = angle.radius * m_scale;
        // No farther than the top of the drawing's extent, less room for its text.
        const double room = v.y - m_frame.from.y - 24 * m_unit;
        m_arcRadius =
            sweep > 0 ? std::max(base, std::min(room, 24 * m_unit / (sweep * degree))) : base;
        const double r = m_arcRadius;
        const double start = std::min(angle.fromDegrees, angle.toDegrees);
        // Shorter than two pixels it would not show; and a painter that takes the arc by its ends
        // would draw a whole circle once they round to the same pixel.
        if (sweep * degree * r >= 2) {
            DrawOp& arc = add(DrawOp::Kind::Arc, Part::BladeAngle,
                              {v - Point{r, r}, v + Point{r, r}, onCircle(v, start, r),
                               onCircle(v, start + sweep, r)});
            arc.startDegrees = start;
            arc.sweepDegrees = sweep;
            std::vector<Point> along;
            for (int i = 0; i <= 16; ++i)
                along.push_back(onCircle(v, start + sweep * i / 16, r));
            obstruct(along, false);
        }
    }

    static Point onCircle(Point centre, double degrees, double radius) {
        return centre + Point{std::cos(degrees * degree), -std::sin(degrees * degree)} * radius;
    }

    // The angle's text beyond the middle of the arc, else beside it at a growing distance, else
    // beyond the workpiece with a leader to the arc.
    void addAngleText(const AngleMark& angle) {
        const Point v = at(angle.vertex);
        const double r = m_arcRadius;
        const double start = std::min(angle.fromDegrees, angle.toDegrees);
        const double sweep = std::abs(angle.toDegrees - angle.fromDegrees);
        const double middle = start + sweep / 2;
        const SizeF size = m_measure(angle.text);
        // Inside the angle or beyond the band, on the side the blade leans to: the whole text.
        const double lean = onCircle(v, angle.toDegrees, r).x - v.x;
        std::vector<Point> candidates;
        for (double out : {12.0, 20.0, 30.0, 44.0})
            for (double turn : {0.0, 10.0, -10.0, 20.0, -20.0, 35.0, -35.0}) {
                const Point c = onCircle(v, middle + turn, r + out * m_unit + size.width / 4);
                const double near = lean < 0 ? c.x + size.width / 2 : c.x - size.width / 2;
                if ((near - v.x) * lean > 0)
                    candidates.push_back(c);
            }
        placeText(Part::BladeAngle, angle.text, candidates, placesBeyondTheWorkpiece(size),
                  onCircle(v, middle, r));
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
    // What a text must keep clear of: the outlines, lines and arc drawn so far, the texts placed.
    std::vector<std::pair<Point, Point>> m_obstacles;
    std::vector<Box> m_labels;
    Box m_frame; // the drawing's extent
    double m_arcRadius = 0;
};

} // namespace

FormSize helpWindowSize(int textHeight) {
    // Room for a warning of five lines and the card's print button under the picture, which
    // leaves the picture its height.
    return {scaled(520, textHeight, designTextHeight),
            scaled(660, textHeight, designTextHeight) + probeschnittSectionHeight(textHeight)};
}

int probeschnittSectionHeight(int textHeight) {
    // A frame with its title, three rows of caption and field, up to seven result lines (a
    // warning and the advice after another angle may wrap), and the button.
    return scaled(280, textHeight, designTextHeight);
}

FormSize helpWindowSize(int textHeight, FormSize workArea, FormSize decoration) {
    const FormSize design = helpWindowSize(textHeight);
    return {std::max(0, std::min(design.width, workArea.width - decoration.width)),
            std::max(0, std::min(design.height, workArea.height - decoration.height))};
}

int helpPictureLeastHeight(int textHeight) {
    return scaled(220, textHeight, designTextHeight);
}

int helpPictureHeight(int room, int below, int textHeight) {
    return std::max(0, std::min(room, std::max(room - below, helpPictureLeastHeight(textHeight))));
}

int helpScrollFor(int top, int bottom, int viewHeight, int scrolled, bool byKeyboard,
                  int textHeight) {
    if (!byKeyboard && top >= scrolled && bottom <= scrolled + viewHeight)
        return scrolled;
    const int margin = scaled(16, textHeight, designTextHeight);
    return std::max(0, std::min(top, bottom + margin - viewHeight));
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
