// SPDX-License-Identifier: MIT
#include <teilwerk/form/colours.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace teilwerk::form {
namespace {

constexpr FormColor white{255, 255, 255};
constexpr FormColor black{0, 0, 0};
constexpr FormColor red{255, 0, 0};
// The mark of an invalid input on white.
constexpr FormColor lightRed{255, 224, 224};
// The out-of-date text of the silver result fields: dimmer than their greyed text.
constexpr FormColor designedOutOfDate{150, 150, 150};

// k 255ths of the way from a to b, each channel rounded to the nearest.
FormColor mix(FormColor a, FormColor b, int k) {
    const auto channel = [k](unsigned char from, unsigned char to) {
        return static_cast<unsigned char>((from * (255 - k) + to * k + 127) / 255);
    };
    return {channel(a.red, b.red), channel(a.green, b.green), channel(a.blue, b.blue)};
}

// The first colour on the way from `colour` to `toward` that has `ratio` on `other`; `toward` when
// none before it has.
FormColor firstWith(double ratio, FormColor colour, FormColor toward, FormColor other) {
    for (int k = 0; k < 255; ++k) {
        const FormColor c = mix(colour, toward, k);
        if (contrastRatio(c, other) >= ratio)
            return c;
    }
    return toward;
}

// `colour`, or where it has less than `ratio` on `other`, moved toward white or black, whichever
// stands further from `other`. One of them has at least 4.58:1 on any colour, so the ratios used
// here are always reached.
FormColor awayFrom(FormColor other, FormColor colour, double ratio) {
    const FormColor extreme =
        contrastRatio(white, other) >= contrastRatio(black, other) ? white : black;
    return firstWith(ratio, colour, extreme, other);
}

// The base tinted toward red as far as it takes to stand out from the base as much as light red
// does from white: a fixed step toward red would be plain on white and all but invisible on black.
// A base about as bright as red itself gets no brighter or darker on the way, and stops halfway.
FormColor redTintOf(FormColor base) {
    const double noticeable = contrastRatio(lightRed, white);
    for (int k = 0; k < 128; ++k) {
        const FormColor c = mix(base, red, k);
        if (contrastRatio(c, base) >= noticeable)
            return c;
    }
    return mix(base, red, 128);
}

double linearOf(int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The rules try hundreds of colours for a scheme, each a contrast of two: the 256 channel values
// linearised once.
double linear(unsigned char channel) {
    static const std::array<double, 256> table = [] {
        std::array<double, 256> t{};
        for (int c = 0; c < 256; ++c)
            t[static_cast<std::size_t>(c)] = linearOf(c);
        return t;
    }();
    return table[channel];
}

} // namespace

double relativeLuminance(FormColor c) {
    return 0.2126 * linear(c.red) + 0.7152 * linear(c.green) + 0.0722 * linear(c.blue);
}

double contrastRatio(FormColor a, FormColor b) {
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

InvalidColours invalidInputColours(FormColor base, FormColor text) {
    return {awayFrom(text, redTintOf(base), textContrast), text};
}

namespace {

bool visiblyDimmer(FormColor dim, FormColor text, FormColor base) {
    return contrastRatio(dim, base) - 1 <= dimmerShare * (contrastRatio(text, base) - 1);
}

} // namespace

MarkColours markColours(const SchemeColours& scheme, const ResultLook& designed) {
    MarkColours colours;
    const InvalidColours invalid = invalidInputColours(scheme.base, scheme.text);
    colours.invalidBase = invalid.base;
    colours.invalidText = invalid.text;
    if (relativeLuminance(scheme.base) >= relativeLuminance(scheme.text)) {
        colours.resultBase = designed.base;
        colours.resultText = designed.text;
        colours.outOfDateText = visiblyDimmer(designedOutOfDate, designed.text, designed.base)
                                    ? designedOutOfDate
                                    : mix(designed.text, designed.base, 128);
        return colours;
    }
    colours.resultBase = scheme.disabledBase;
    colours.resultText = awayFrom(colours.resultBase, scheme.disabledText, textContrast);
    colours.outOfDateText =
        firstWith(dimTextContrast, mix(colours.resultText, colours.resultBase, 128),
                  colours.resultText, colours.resultBase);
    return colours;
}

MarkColours readableMarkColours(const SchemeColours& scheme, const ResultLook& designed) {
    MarkColours colours = markColours(scheme, designed);
    // The contrast a current text needs for one at `dim` to be visibly dimmer.
    const auto roomFor = [](double dim) { return 1 + (dim - 1) / dimmerShare; };
    const auto textsOn = [&](FormColor base) {
        colours.resultBase = base;
        colours.resultText = awayFrom(base, scheme.text, roomFor(textContrast));
        colours.outOfDateText = firstWith(textContrast, base, colours.resultText, base);
        // The dimmer text's step onto textContrast may overshoot it by a little.
        colours.resultText =
            awayFrom(base, colours.resultText, roomFor(contrastRatio(colours.outOfDateText, base)));
        return visiblyDimmer(colours.outOfDateText, colours.resultText, base);
    };
    // On a middle grey even white or black stands out too little for a readable text and a
    // visibly dimmer one that still reads (6.25:1 for 4.5:1): there the background darkens or
    // lightens, away from whichever of them stands out more, as little as gives that room. On
    // black or white it always does.
    const FormColor base = colours.resultBase;
    const bool whiteText = contrastRatio(white, base) >= contrastRatio(black, base);
    const FormColor away = whiteText ? black : white, extreme = whiteText ? white : black;
    for (int k = 0; k < 255; ++k) {
        const FormColor candidate = mix(base, away, k);
        // Where not even the extreme has the room, no text has.
        if ((k == 0 || contrastRatio(extreme, candidate) >= roomFor(textContrast)) &&
            textsOn(candidate))
            return colours;
    }
    textsOn(away);
    return colours;
}

} // namespace teilwerk::form
