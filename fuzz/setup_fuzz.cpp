// SPDX-License-Identifier: MIT
// The picture of the set-up on arbitrary values, including NaN, infinities, zeros and huge ones:
// it is drawn to scale or schematic with a note, never with a coordinate that is not finite, and
// its drawing operations for an area of any size are whole and finite too.
#include <teilwerk/form/help.h>
#include <teilwerk/form/setup.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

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
    const HelpPicture picture = helpPicture(d, area, [](std::u16string_view text) {
        return FormSize{static_cast<int>(text.size()) * 7, 16};
    });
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
