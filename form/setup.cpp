// SPDX-License-Identifier: MIT
#include <teilwerk/form/setup.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

namespace teilwerk::form {
namespace {

constexpr double degree = std::numbers::pi / 180.0;

// Where p lies against the line through a and b: above 0 on its left, seen from a towards b.
double side(const Point& p, const Point& a, const Point& b) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// Where the edge from p to q crosses the line through a and b, a band's edge from the table to
// the top. On the table or the top the crossing is the band's own corner, so that stays exact; on
// a side of the workpiece it keeps the side's own x. The line is taken from its lower point, so
// that a half and the kerf, which see it the other way round, share the corner to the last bit.
Point crossing(const Point& p, const Point& q, Point a, Point b) {
    if (b.y < a.y || (b.y == a.y && b.x < a.x))
        std::swap(a, b);
    if (p.y == q.y && (p.y == a.y || p.y == b.y))
        return p.y == a.y ? a : b;
    if (p.x == q.x)
        return {p.x, a.y + (b.y - a.y) * (p.x - a.x) / (b.x - a.x)};
    const double sp = side(p, a, b), sq = side(q, a, b);
    const double t = sp / (sp - sq);
    return {p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t};
}

// The part of a convex outline on the left of the line through a and b, seen from a towards b.
std::vector<Point> leftOf(const std::vector<Point>& outline, const Point& a, const Point& b) {
    std::vector<Point> out;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const Point& p = outline[i];
        const Point& q = outline[(i + 1) % outline.size()];
        const double sp = side(p, a, b), sq = side(q, a, b);
        if (sp >= 0)
            out.push_back(p);
        if ((sp > 0 && sq < 0) || (sp < 0 && sq > 0))
            out.push_back(crossing(p, q, a, b));
    }
    return out;
}

std::vector<Point> rectangle(double left, double bottom, double right, double top) {
    return {{left, bottom}, {right, bottom}, {right, top}, {left, top}};
}

// Why a set-up cannot be drawn to scale; empty when it can.
std::u16string whyNotDrawable(const SetupValues& v, double offsetPerHeight) {
    for (double value : {v.Dicke, v.Winkel, v.Hoehe, v.Breite, v.Schnitt, v.Anschlag})
        if (!std::isfinite(value) || std::abs(value) > 1e5)
            return u"Ein Wert ist zu groß, um den Schnitt zu zeichnen.";
    if (v.Breite <= 0 || v.Hoehe == 0)
        return u"Höhe und Breite müssen über null liegen, um den Schnitt zu zeichnen.";
    if (v.Breite < 1e-3 || std::abs(v.Hoehe) < 1e-3)
        return u"Das Werkstück ist zu klein, um den Schnitt zu zeichnen.";
    if (std::abs(v.Hoehe) > 20 * v.Breite)
        return u"Das Werkstück ist zu hoch, um es maßstäblich zu zeichnen.";
    if (v.Breite > 50 * std::abs(v.Hoehe))
        return u"Das Werkstück ist zu flach, um es maßstäblich zu zeichnen.";
    // The centre line must meet the table and the top inside the workpiece.
    if (!std::isfinite(offsetPerHeight) || std::abs(v.Hoehe) * std::abs(offsetPerHeight) > v.Breite)
        return u"Der Winkel ist zu steil: der Schnitt träte seitlich aus dem Werkstück aus.";
    if (v.Schnitt < 0 || v.Schnitt >= v.Breite)
        return u"Die Schnittbreite passt nicht in das Werkstück; so lässt sich nicht zeichnen.";
    return {};
}

std::u16string leaning(double sign) {
    if (sign < 0)
        return u"vom Anschlag weg geneigt";
    if (sign > 0)
        return u"zum Anschlag hin geneigt";
    return u"senkrecht";
}

double sgn(double v) {
    return v > 0 ? 1.0 : v < 0 ? -1.0 : 0.0;
}

// The band's tilt per unit of height as drawn, x(y) = ... + y * offsetPerHeight: above 0 its top
// lies nearer the fence than its foot. An angle or height not known counts as positive.
double offsetPerHeightOf(const ChosenSetup& c) {
    const double height = c.Hoehe ? sgn(*c.Hoehe) : 1.0;
    return c.Richtung * height * std::tan(c.Winkel.value_or(45) * degree);
}

// The warning said after the set-up in words, so that a screen reader tells it with the picture.
void warn(SetupDrawing& d, std::u16string warning) {
    d.warning = std::move(warning);
    if (!d.warning.empty())
        d.description += u' ' + d.warning;
}

// Table, fence and workpiece with the band for the given centre-line offset per unit of height.
void drawParts(SetupDrawing& d, double b, double h, double s, double offsetPerHeight) {
    const double size = std::max(b, h);
    const double fenceWidth = 0.12 * size, fenceHeight = std::max(1.2 * h, 0.25 * size);
    const double tableDepth = 0.06 * size;
    const auto centre = [&](double y) { return -b / 2 + (y - h / 2) * offsetPerHeight; };
    const double x0 = centre(0), xh = centre(h);
    d.shapes.push_back(
        {Part::Table, rectangle(-b - 0.15 * size, -tableDepth, fenceWidth + 0.1 * size, 0)});
    d.shapes.push_back({Part::Fence, rectangle(0, 0, fenceWidth, fenceHeight)});
    const std::vector<Point> workpiece = rectangle(-b, 0, 0, h);
    d.shapes.push_back({Part::Workpiece, workpiece});
    // The band's edges, from the table up, cut the workpiece into the halves and the kerf.
    const Point nearBottom{x0 + s / 2, 0}, nearTop{xh + s / 2, h};
    const Point farBottom{x0 - s / 2, 0}, farTop{xh - s / 2, h};
    d.shapes.push_back({Part::LeftHalf, leftOf(workpiece, farBottom, farTop)});
    d.shapes.push_back({Part::RightHalf, leftOf(workpiece, nearTop, nearBottom)});
    d.shapes.push_back(
        {Part::Kerf, leftOf(leftOf(workpiece, nearBottom, nearTop), farTop, farBottom)});
    d.left = -b - 0.2 * size;
    d.right = fenceWidth + 0.15 * size;
    d.bottom = -tableDepth - 0.2 * size;
    d.top = std::max(fenceHeight, h + 0.2 * size) + 0.05 * size;
}

// The schematic drawing without its warning, its band leaning as the sign says.
SetupDrawing schematic(double lean, std::u16string note) {
    SetupDrawing d;
    d.schematic = true;
    drawParts(d, 100, 40, 6, lean * std::tan(30 * degree));
    d.description =
        u"Schematische Zeichnung, nicht maßstäblich: Sägeblatt " + leaning(lean) + u". " + note;
    d.note = std::move(note);
    return d;
}

} // namespace

ChosenSetup chosenOf(const SetupValues& v) {
    return {v.Richtung, v.Winkel, v.Hoehe, v.Anschlag};
}

std::u16string safetyWarning(const ChosenSetup& c) {
    std::u16string warning;
    const double offsetPerHeight = offsetPerHeightOf(c);
    // The half between blade and fence is held down by the blade above it: it binds, and the
    // teeth rising at the back throw it toward the user. With the fence on the other side the
    // blade leans away from it; the remedy says what that changes in the window, never the
    // direction already checked: with "nach links" checked it is the sign that tips the blade.
    if (offsetPerHeight > 0) {
        warning = u"Achtung, Rückschlaggefahr: Das Sägeblatt neigt sich über die Hälfte am "
                  u"Anschlag; sie kann unter dem Blatt klemmen und zurückgeschleudert werden. "
                  u"Setzen Sie den Anschlag besser auf die andere Seite des Sägeblatts";
        if (c.Richtung > 0)
            warning += u", dann gilt „nach links“.";
        else if (c.Winkel && *c.Winkel < 0)
            warning += u" und geben Sie dann den Winkel ohne Minuszeichen ein.";
        else if (c.Hoehe && *c.Hoehe < 0)
            warning += u" und geben Sie dann die Höhe ohne Minuszeichen ein.";
        else
            warning += u'.'; // a blade beyond 90°: no sign to drop
    }
    // Where the half at the fence is narrowest: where the blade leans over it, at its top face,
    // Hoehe * tan(Winkel) closer to the fence than at the table. To the hundredth, as the window
    // writes widths: "120,00" is not less than 120 mm.
    static_assert(narrowHalfWidth == 120, "the advice names the width");
    if (c.Anschlag && c.Winkel && c.Hoehe && std::isfinite(*c.Anschlag)) {
        const double narrowest = *c.Anschlag - std::max(0.0, offsetPerHeight * std::abs(*c.Hoehe));
        if (std::round(narrowest * 100) < narrowHalfWidth * 100) {
            if (!warning.empty())
                warning += u' ';
            warning += u"Zwischen Anschlag und Schnitt bleiben weniger als 120 mm: Schieben Sie "
                       u"das Werkstück mit einem Schiebestock vor und verwenden Sie einen "
                       u"niedrigen Hilfsanschlag.";
        }
    }
    return warning;
}

SetupDrawing drawSetup(const SetupValues& v) {
    return drawSetup(v, chosenOf(v));
}

SetupDrawing drawSetup(const SetupValues& v, const ChosenSetup& chosen) {
    const double offsetPerHeight = v.Richtung * sgn(v.Hoehe) * std::tan(v.Winkel * degree);
    if (std::u16string why = whyNotDrawable(v, offsetPerHeight); !why.empty()) {
        // Not to scale, but the user's set-up all the same: leaning its way, with its warning.
        SetupDrawing d = schematic(sgn(offsetPerHeight), std::move(why));
        d.overFenceHalf = offsetPerHeight > 0;
        warn(d, safetyWarning(chosen));
        return d;
    }

    const double b = v.Breite, h = std::abs(v.Hoehe), s = v.Schnitt;
    SetupDrawing d;
    drawParts(d, b, h, s, offsetPerHeight);
    const double size = std::max(b, h);
    const auto centre = [&](double y) { return -b / 2 + (y - h / 2) * offsetPerHeight; };
    const double nearEdge = centre(0) + s / 2;
    // At table level, from the fence's face to the near edge of the kerf: below the table.
    d.dimensions.push_back(
        {Part::FenceDimension, {0, 0}, {nearEdge, 0}, 0.12 * size, v.anschlagText});
    // Across the band at the top of the workpiece: above it.
    d.dimensions.push_back({Part::KerfDimension,
                            {centre(h) + s / 2, h},
                            {centre(h) - s / 2, h},
                            -0.08 * size,
                            v.schnittText});
    const double lean = std::atan2(1.0, offsetPerHeight) / degree;
    d.angle = AngleMark{{centre(0), 0}, 0.45 * h, 90.0, lean, v.winkelText + u"°"};
    d.left = std::min(d.left, nearEdge - 0.1 * size);
    d.description = u"Sägeblatt " + v.winkelText + u"° " +
                    leaning(v.Richtung * sgn(v.Hoehe) * sgn(v.Winkel)) + u", Anschlag " +
                    v.anschlagText + u" mm an der Tischoberfläche bis zur nahen Schnittkante, " +
                    u"Schnittbreite " + v.schnittText + u" mm, Werkstück " + v.breiteText +
                    u" mm breit und " + v.hoeheText + u" mm hoch.";
    d.overFenceHalf = offsetPerHeight > 0;
    warn(d, safetyWarning(chosen));
    return d;
}

SetupDrawing schematicSetup(const ChosenSetup& chosen, std::u16string note) {
    const double offsetPerHeight = offsetPerHeightOf(chosen);
    SetupDrawing d = schematic(sgn(offsetPerHeight), std::move(note));
    d.overFenceHalf = offsetPerHeight > 0;
    warn(d, safetyWarning(chosen));
    return d;
}

std::pair<Point, Point> dimensionLine(const Dimension& dim) {
    const double dx = dim.to.x - dim.from.x, dy = dim.to.y - dim.from.y;
    const double length = std::hypot(dx, dy);
    if (!(length > 0))
        return {dim.from, dim.to};
    const Point shift{-dy / length * dim.offset, dx / length * dim.offset};
    return {{dim.from.x + shift.x, dim.from.y + shift.y}, {dim.to.x + shift.x, dim.to.y + shift.y}};
}

const std::vector<std::u16string_view>& helpParagraphs() {
    static const std::vector<std::u16string_view> paragraphs{
        u"Die Zeichnung zeigt den Schnitt von vorn, wie Sie vor der Säge stehen: rechts der "
        u"Anschlag auf dem Tisch, links davon das Werkstück, das am Anschlag anliegt, und der "
        u"schräge Schnitt, der es in zwei gleiche Hälften teilt.",
        u"Sägeblattdicke: die Schnittdicke des Sägeblatts, also die Breite der Zähne. "
        u"Winkel: die Neigung des Sägeblatts gegen die Senkrechte. Höhe und Breite: die Maße "
        u"des Werkstücks im Querschnitt.",
        u"„nach links“: das Sägeblatt neigt sich vom Anschlag weg. „nach rechts“: es neigt sich "
        u"zum Anschlag hin. Schauen Sie an Ihrer Säge nach, wohin sich das Blatt neigt.",
        u"Schnittbreite: so breit ist der Schnitt quer durch das Werkstück gemessen; sie wächst "
        u"mit dem Winkel. Prüfen Sie sie mit einem Probeschnitt in einem Reststück.",
        u"Anschlag: der Abstand vom Anschlag bis zur nahen Kante des Schnitts, gemessen auf der "
        u"Tischoberfläche, nicht bis zur Mitte des Sägeblatts.",
        u"Ein rot hinterlegtes Feld lässt sich nicht lesen; ein durchgestrichenes Ergebnis passt "
        u"nicht mehr zu den Eingaben.",
    };
    return paragraphs;
}

} // namespace teilwerk::form
