// SPDX-License-Identifier: MIT
// The picture of the set-up on arbitrary values, including NaN, infinities, zeros and huge ones:
// it is drawn to scale or schematic with a note, never with a coordinate that is not finite.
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
    return 0;
}
