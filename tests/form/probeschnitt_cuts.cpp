// SPDX-License-Identifier: MIT
#include "probeschnitt_cuts.h"

#include <teilwerk/calculation.h>
#include <teilwerk/numbertext.h>
#include <teilwerk/trig.h>

#include <cstdint>
#include <string>

using namespace teilwerk;

namespace {

// The extended value nearest to pi, and degrees turned into radians in the section's own steps.
constexpr Extended pi = 0xc.90fdaa22168c235p-2_ext;

Extended radians(Extended degrees) {
    return pi * degrees / 180_ext;
}

Extended magnitude(Extended x) {
    return x.signBit() ? -x : x;
}

Extended ratio(long long numerator, long long denominator) {
    return Extended(numerator) / Extended(denominator);
}

// 10^n, exact for n up to 27 (5^27 has 63 bits).
Extended powerOfTen(int n) {
    Extended p = 1_ext;
    for (int i = 0; i < n; ++i)
        p = p * 10_ext;
    return p;
}

// Typed as a user types it: `decimals` decimals, rounded half up, as many fewer as it takes to
// write the value in 62 bits.
std::u16string written(Extended mm, int decimals, char16_t separator) {
    const Extended size = magnitude(mm);
    constexpr Extended limit = 0x1p62_ext;
    while (decimals > 0 && !(size * powerOfTen(decimals) < limit))
        --decimals;
    const std::int64_t units = (size * powerOfTen(decimals) + 0.5_ext).toInt64();
    std::u16string digits;
    for (std::int64_t n = units; n > 0 || static_cast<int>(digits.size()) <= decimals; n /= 10)
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + n % 10));
    if (decimals > 0)
        digits.insert(digits.end() - decimals, separator);
    return mm.signBit() && units != 0 ? u"-" + digits : digits;
}

// With every digit it takes to reach the double nearest to the value: nineteen or twenty of them.
std::u16string exactly(Extended mm, char16_t separator) {
    return written(mm, 19, separator);
}

// A text as the section reads it.
Extended read(const std::u16string& text, char16_t separator) {
    return Extended(textToNumber(text, separator).toDouble());
}

} // namespace

std::uint64_t ProbeschnittCuts::nextBits() {
    m_state += 0x9e3779b97f4a7c15;
    std::uint64_t z = m_state;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
    z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
    return z ^ (z >> 31);
}

long long ProbeschnittCuts::between(long long lo, long long hi) {
    return lo + static_cast<long long>(nextBits() % static_cast<std::uint64_t>(hi - lo + 1));
}

ProbeschnittCut ProbeschnittCuts::next() {
    enum class Kind { Workshop, AngleEdge, CaliperEdge, SideEdge, Huge };
    const long long draw = between(0, 9);
    const Kind kind = draw < 6    ? Kind::Workshop
                      : draw == 6 ? Kind::AngleEdge
                      : draw == 7 ? Kind::CaliperEdge
                      : draw == 8 ? Kind::SideEdge
                                  : Kind::Huge;

    ProbeschnittCut cut{};
    const char16_t sep = between(0, 1) == 0 ? u',' : u'.';
    cut.separator = sep;
    cut.Richtung = between(0, 1) == 0 ? -1 : 1;
    const Extended R(cut.Richtung);
    // A cut on the side of the piece is one of a tall piece at a steep angle, whose width is
    // a workshop's; a top face on an edge one of a wide piece, whose top face is as wide.
    const bool side = kind == Kind::SideEdge;
    const bool topEdge = kind == Kind::AngleEdge || kind == Kind::CaliperEdge;
    Extended B(topEdge ? between(100, 400) : between(20, 400));
    const Extended H(side ? between(35, 60) : topEdge ? between(4, 40) : between(4, 60));
    // One workshop cut in ten near 90°, where the blade may be all but flat (its halves measured
    // as if the saw had cut upright); a negative angle now and then, which leans the other way.
    const bool steep = kind == Kind::Workshop && between(0, 9) == 0;
    const long long tenths = steep     ? between(880, 899)
                             : side    ? between(300, 750)
                             : topEdge ? between(5, 450)
                                       : between(5, 600);
    cut.Winkel = ratio(between(0, 4) == 0 ? -tenths : tenths, 10).toDouble();
    const Extended W(cut.Winkel);
    const Extended blade = ratio(between(150, 400), 100);
    const Extended mainLean = R * W;

    // The cut the saw really makes: within 1.5° of the angle set (or exactly it), now and then
    // leaning the other way; the fence up to 1.5 mm off where the main window puts it.
    Extended cutLean = mainLean;
    if (between(0, 3) != 0)
        cutLean = cutLean + ratio(between(-150, 150), 100);
    if (between(0, 19) == 0)
        cutLean = -cutLean;
    const Extended kerf = steep ? blade : blade / cosine(radians(cutLean));
    const Extended mainKerf = steep ? blade : blade / cosine(radians(mainLean));

    if (side) {
        // The width at which the set-up's cut just leaves the piece through its side: the kerf
        // measured is the one the main window's angle gives, so that the set-up's is too.
        B = H * magnitude(tangent(radians(W))) + mainKerf;
    }
    cut.Breite = B.toDouble();
    cut.Hoehe = H.toDouble();
    B = Extended(cut.Breite);

    const Extended fence =
        steep ? (B - kerf) / 2_ext
              : H / 2_ext * tangent(radians(mainLean)) + B / 2_ext - mainKerf / 2_ext;
    // Read to the hundredth or the thousandth; one workshop cut in ten with seven decimals.
    const int decimals =
        kind == Kind::Workshop && between(0, 9) == 0 ? 7 : static_cast<int>(between(2, 3));
    // On the side of the piece the cut runs from one corner to the other, where one half is all
    // but none: the halves anywhere else.
    const std::u16string aText =
        side ? written((B - mainKerf) * ratio(between(1, 99), 100), decimals, sep)
             : written(fence + ratio(between(-150, 150), 100), decimals, sep);
    const Extended a = read(aText, sep);
    const std::u16string bText =
        side ? exactly(B - a - mainKerf, sep) : written(B - a - kerf, decimals, sep);
    const Extended b = read(bText, sep);

    std::u16string aTopText = written(a - H * tangent(radians(cutLean)), decimals, sep);
    switch (kind) {
    case Kind::Workshop:
        // One in eight with the top face at or just past a + b, which the section refuses.
        if (between(0, 7) == 0)
            aTopText =
                written(a + b + ratio(between(0, 20), 1) / powerOfTen(decimals), decimals, sep);
        if (between(0, 3) == 0)
            aTopText.clear();
        break;
    case Kind::AngleEdge: {
        // Halfway between two tenths of a degree near the lean cut: the angle shown is the one
        // or the other by the last bits of the arctangent.
        const Extended edge =
            ratio(2 * (magnitude(cutLean) * 10_ext).toInt64() + 2 * between(-3, 3) + 1, 20);
        aTopText = exactly(a - H * tangent(radians(cutLean.signBit() ? -edge : edge)), sep);
        break;
    }
    case Kind::CaliperEdge: {
        // 0,05 mm to either side of where the main window's angle puts the top face: within the
        // caliper or beyond it by the last bits of the tangent.
        const Extended expected = a - H * tangent(radians(mainLean));
        const Extended caliper = ratio(between(0, 1) == 0 ? -505 : 505, 10000);
        aTopText = exactly(expected + caliper, sep);
        break;
    }
    case Kind::SideEdge:
        aTopText.clear();
        break;
    case Kind::Huge: {
        // Widths of a thousand to a hundred million million times a workshop's, the top face at or
        // past its bound, typed to the hundredth.
        const Extended scale = powerOfTen(static_cast<int>(between(3, 14)));
        cut.Breite = (B * scale).toDouble();
        const Extended aHuge = a * scale, bHuge = b * scale;
        aTopText = written(aHuge + bHuge + ratio(between(0, 20), 100) * scale, 2, sep);
        cut.texts = {written(aHuge, 2, sep), written(bHuge, 2, sep), aTopText};
        return cut;
    }
    }
    cut.texts = {aText, bText, aTopText};
    return cut;
}
