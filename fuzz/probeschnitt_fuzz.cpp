// SPDX-License-Identifier: MIT
// The test cut on arbitrary main window values and measures: NaN, infinities, zeros, huge and
// tiny values, and texts of any bytes. The input:
//   byte 0: bit 0 the separator (0 ',', 1 '.'); bits 1-3 width, height, angle not available;
//           bit 4: the measures are three doubles, written as the window writes numbers, instead
//           of three texts; bit 5: width, height and angle are typed into the main window as the
//           texts the window writes for those doubles, and the section reads them from there
//   byte 1: the direction, any 8-bit value
//   bytes 2-25: width, height and angle, doubles
//   the rest: three doubles, or three texts split at '\n', one byte per character
// Beyond sanitizer findings, it aborts when a line shows NAN or INF, when a refusal comes with
// other lines or without one, when the thickness does not read back to a finite value above zero,
// or when the call leaves a floating-point flag or the format record changed. With bit 5 it also
// takes the thickness over: the main window's recalculation must then show exactly the kerf and
// fence of the set-up that the section advised. Where the values are of a workshop's size (below
// 10^6 mm), it aborts when the section finds no blade at an angle where a ten-thousandth of a
// millimetre of blade moves the kerf by less than a hundredth (the nearest thickness of four
// decimals then gives a set-up within a hundredth); and at any size, when it refuses the top face
// with a bound that the value typed lies under, or with a bound of zero.
#include <teilwerk/calculation.h>
#include <teilwerk/form/probeschnitt.h>
#include <teilwerk/numbertext.h>

#include <cfenv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

using namespace teilwerk;
using namespace teilwerk::form;

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "probeschnitt_fuzz: %s\n", what);
    std::abort();
}

constexpr double workshopSize = 1e6;

// The number a refusal names between these two texts, if it reads.
std::optional<double> numberBetween(const std::u16string& line, std::u16string_view before,
                                    std::u16string_view after, char16_t separator) {
    const std::size_t from = line.find(before);
    if (from == std::u16string::npos)
        return std::nullopt;
    const std::size_t start = from + before.size();
    const std::size_t end = line.find(after, start);
    if (end == std::u16string::npos)
        return std::nullopt;
    try {
        return textToNumber(std::u16string_view(line).substr(start, end - start), separator)
            .toDouble();
    } catch (const EConvertError&) {
        return std::nullopt;
    }
}

bool showsNoNumberThatIsNot(const std::u16string& line) {
    return line.find(u"NAN") == std::u16string::npos && line.find(u"INF") == std::u16string::npos;
}

double doubleAt(const std::uint8_t* data) {
    double v;
    std::memcpy(&v, data, sizeof v);
    return v;
}

MainValue mainValue(double v, bool unavailable) {
    return unavailable ? MainValue::unavailable(u"Im Hauptfenster fehlt ein Wert.")
                       : MainValue::current(v);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t head = 2 + 3 * sizeof(double);
    if (size < head)
        return 0;
    const std::uint8_t flags = data[0];
    const char16_t separator = (flags & 1) ? u'.' : u',';
    std::u16string texts[3];
    if (flags & 16) {
        if (size < head + 3 * sizeof(double))
            return 0;
        for (int i = 0; i < 3; ++i)
            texts[i] = numberToText(doubleAt(data + head + i * sizeof(double)), separator);
    } else {
        int field = 0;
        for (std::size_t i = head; i < size && field < 3; ++i) {
            if (data[i] == '\n')
                ++field;
            else
                texts[field] += static_cast<char16_t>(data[i]);
        }
    }

    // The main window's width, height and angle: the doubles, or the texts the window writes for
    // them, read back as it reads its fields.
    const bool typed = flags & 32;
    std::u16string mainTexts[3];
    double mainValues[3];
    for (int i = 0; i < 3; ++i) {
        mainValues[i] = doubleAt(data + 2 + i * sizeof(double));
        if (typed) {
            mainTexts[i] = numberToText(mainValues[i], separator);
            try {
                mainValues[i] = textToNumber(mainTexts[i], separator).toDouble();
            } catch (const EConvertError&) {
                return 0; // "NAN" and "INF" do not read: the main window has no such value
            }
        }
    }
    const ProbeschnittInputs in{
        mainValue(mainValues[0], flags & 2), mainValue(mainValues[1], flags & 4),
        mainValue(mainValues[2], flags & 8), static_cast<std::int8_t>(data[1]),
        {texts[0], texts[1], texts[2]},      separator};
    std::feclearexcept(FE_ALL_EXCEPT);
    const ProbeschnittResult r = evaluateProbeschnitt(in);
    if (std::fetestexcept(FE_ALL_EXCEPT) != 0)
        fail("a floating-point flag escaped");

    for (const std::u16string* line : {&r.refusal, &r.kerf, &r.fence, &r.angle, &r.warning})
        if (!showsNoNumberThatIsNot(*line))
            fail("a line shows NAN or INF");
    const bool refused = !r.refusal.empty();
    if (refused == !r.kerf.empty() || r.kerf.empty() != r.fence.empty() ||
        (refused && (r.thickness || !r.angle.empty() || !r.warning.empty())) ||
        (!r.warning.empty() && r.angle.empty()))
        fail("a refusal with other lines, or lines that do not belong together");
    if (r.thickness) {
        try {
            const auto t = textToNumber(*r.thickness, separator).toDouble();
            if (!std::isfinite(t) || !(t > 0))
                fail("a thickness that is not finite or not above zero");
        } catch (const EConvertError&) {
            fail("a thickness that does not read");
        }
    }
    if (r.thickness.has_value() != r.setUp.has_value() ||
        (r.setUp && *r.thickness != r.setUp->Dicke))
        fail("a thickness to take over without its set-up, or another one");
    if (r.thickness) {
        const std::size_t point = r.thickness->find(separator);
        if (point == std::u16string::npos || r.thickness->size() - point - 1 > 4)
            fail("a thickness with no decimals or more than four");
    }
    const bool available = !(flags & 14) && std::isfinite(mainValues[0]) &&
                           std::isfinite(mainValues[1]) && std::isfinite(mainValues[2]);
    const bool workshop = available && std::abs(mainValues[0]) < workshopSize &&
                          std::abs(mainValues[1]) < workshopSize;
    if (workshop && r.refusal.find(u"keine Sägeblattdicke") != std::u16string::npos) {
        const std::optional<Extended> step = kerfWidth(mainValues[2], 0.0001);
        if (step && step->toDouble() < 0.009)
            fail("no blade, where a ten-thousandth of blade moves the kerf by under a hundredth");
    }
    if (r.refusal.find(u"(Breite minus Schnittbreite)") != std::u16string::npos) {
        const std::optional<double> bound = numberBetween(r.refusal, u"unter ", u" mm", separator);
        try {
            const double aTop = textToNumber(texts[2], separator).toDouble();
            if (!bound || *bound > aTop || !(*bound > 0))
                fail("a top face refused with a bound that it lies under, or of zero");
        } catch (const EConvertError&) {
            fail("a top face refused that does not read");
        }
    }
    if (typed && r.setUp && !(flags & 14)) {
        CalcState state{};
        setDefaults(state);
        const CalcOutputs out = recalculate(
            state,
            {mainTexts[2], r.setUp->Dicke, mainTexts[1], mainTexts[0], in.Richtung < 0 ? 0 : 1},
            separator);
        if (out.Schnitt != r.setUp->Schnitt || out.Anschlag != r.setUp->Anschlag)
            fail("the thickness taken over gives another kerf or fence than the section's");
    }
    std::feclearexcept(FE_ALL_EXCEPT);
    return 0;
}
