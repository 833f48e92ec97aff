// SPDX-License-Identifier: MIT
// The picture of the set-up on arbitrary values, including NaN, infinities, zeros and huge ones:
// it is drawn to scale or schematic with a note, never with a coordinate that is not finite, and
// its drawing operations for an area of any size are whole and finite too, with the mark of a
// measured width or without.
#include <teilwerk/form/help.h>
#include <teilwerk/form/setup.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

using namespace teilwerk::form;

namespace {

bool finite(const Point& p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    double v[6] = {};
    if (size < sizeof v + 1)
        return 0;
    std::memcpy(v, data, sizeof v);
    SetupValues values{v[0],  v[1],  v[2],   v[3],    v[4],    v[5], (data[sizeof v] & 1) ? 1 : -1,
                       u"45", u"20", u"100", u"4,24", u"37,88"};
    const SetupDrawing d = drawSetup(values);
    if (d.schematic != !d.note.empty() || d.description.empty())
        std::abort();
    if (!(d.left < d.right && d.bottom < d.top) || !std::isfinite(d.left) ||
        !std::isfinite(d.right) || !std::isfinite(d.bottom) || !std::isfinite(d.top))
        std::abort();
    for (const Shape& s : d.shapes)
        for (const Point& p : s.outline)
            if (!finite(p))
                std::abort();
    for (const Dimension& dim : d.dimensions)
        if (!finite(dim.from) || !finite(dim.to) || !std::isfinite(dim.offset))
            std::abort();
    if (d.angle && (!finite(d.angle->vertex) || !std::isfinite(d.angle->radius) ||
                    !std::isfinite(d.angle->toDegrees)))
        std::abort();

    // The area from the next two bytes, when there are any: from nothing to a large window.
    const auto byte = [&](std::size_t i) { return i < size ? data[i] : std::uint8_t{200}; };
    const FormSize area{byte(sizeof v + 1) * 8 - 200, byte(sizeof v + 2) * 6 - 100};
    // The measure whose field has the focus, or none, from the direction's byte.
    std::optional<Probemass> measured;
    if (const int m = (data[sizeof v] >> 1) & 3; m > 0)
        measured = allProbemasse[static_cast<std::size_t>(m - 1)];
    if (measured)
        if (const auto width = measuredWidth(d, *measured);
            width && !(finite(width->first) && finite(width->second) &&
                       width->first.x < width->second.x && width->first.y == width->second.y))
            std::abort();
    const HelpPicture picture = helpPicture(
        d, area,
        [](std::u16string_view text) {
            return FormSize{static_cast<int>(text.size()) * 7, 16};
        },
        measured);
    for (const DrawOp& op : picture.ops) {
        for (const Point& p : op.points)
            if (!finite(p))
                std::abort();
        const std::size_t needed[] = {2, 3, 4, 1}; // Line, Polygon (at least), Arc, Text
        const std::size_t n = needed[static_cast<int>(op.kind)];
        if (op.kind == DrawOp::Kind::Polygon ? op.points.size() < n : op.points.size() != n)
            std::abort();
        if (op.kind == DrawOp::Kind::Arc && !(op.sweepDegrees > 0 && op.sweepDegrees <= 360))
            std::abort();
        if (!(op.penWidth > 0) || !std::isfinite(op.penWidth))
            std::abort();
    }
    return 0;
}
