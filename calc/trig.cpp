// SPDX-License-Identifier: MIT
#include "teilwerk/trig.h"

#include <bit>
#include <cstdint>

#include "trig_tables.h"

// How it works: x = n * pi/2 + y with |y| <= pi/4, then cos x and tan x follow from sin y and
// cos y by the quadrant n mod 4. The reduction multiplies x's 64-bit significand by a 256-bit
// window of 2/pi in integers (Payne and Hanek), so y is correct to far more than 64 bits even
// where x lies 1e-20 from a multiple of pi/2 (cos at 90 degrees, tan at 180 degrees). y leaves
// the reduction as two extended values hi + lo; sin y and cos y are Taylor series evaluated as
// such pairs, and tan is their quotient corrected by one exact remainder step. Everything is
// integer or extended arithmetic, so every target (x86-64 and i686 on the x87 unit, the others in
// software) computes the same bits.

namespace teilwerk {

namespace {

using trig_detail::cosCoefficients;
using trig_detail::piOverTwo;
using trig_detail::sinCoefficients;
using trig_detail::twoOverPi;

constexpr int exponentBias = 16383;

// The largest extended value below pi/4; anything up to it needs no reduction.
constexpr Extended belowPiOverFour = 0xc.90fdaa22168c234p-4_ext;

// Below this, cos x rounds to 1 and tan x to x: x^2/2 and x^2/3 stay under half a unit in the
// last place of the result.
constexpr Extended tinyArgument = 0x1p-33_ext;

// significand * 2^unitExponent for a nonzero significand, normalised; the caller keeps the
// result within the normal range.
Extended makeExtended(std::uint64_t significand, int unitExponent) {
    const int shift = std::countl_zero(significand);
    significand <<= shift;
    unitExponent -= shift;
    const auto signExponent = static_cast<std::uint16_t>(unitExponent + 63 + exponentBias);
    return Extended::fromBits(significand, signExponent);
}

int floorDiv32(int i) {
    return i >= 0 ? i / 32 : -((31 - i) / 32);
}

std::uint32_t twoOverPiWord(int k) {
    constexpr int count = sizeof twoOverPi / sizeof twoOverPi[0];
    return k >= 0 && k < count ? twoOverPi[k] : 0;
}

// The 32 bits of 2/pi of weight 2^-first down to 2^-(first+31); bits of weight 1 and above are
// zero because 2/pi < 1.
std::uint32_t twoOverPiBits(int first) {
    const int word = floorDiv32(first - 1);
    const int offset = first - 1 - 32 * word;
    const std::uint64_t pair = (std::uint64_t{twoOverPiWord(word)} << 32) | twoOverPiWord(word + 1);
    return static_cast<std::uint32_t>(pair >> (32 - offset));
}

// The 32 bits of a little-endian multiword number from bit `low` up; bits outside are zero.
template <std::size_t N> std::uint32_t bitsFrom(const std::uint32_t (&limbs)[N], int low) {
    auto limb = [&](int k) -> std::uint64_t {
        return k >= 0 && k < static_cast<int>(N) ? limbs[k] : 0;
    };
    const int word = floorDiv32(low);
    const int offset = low - 32 * word;
    const std::uint64_t pair = (limb(word + 1) << 32) | limb(word);
    return static_cast<std::uint32_t>(pair >> offset);
}

struct Reduced {
    Extended hi, lo;   // y = hi + lo, |y| <= pi/4
    unsigned quadrant; // x = y + quadrant * pi/2 modulo 2 pi
};

// x positive, finite and at least pi/4.
Reduced reduce(Extended x) {
    const std::uint64_t significand = x.significand();
    const int unit = (x.signExponent() & 0x7FFF) - exponentBias - 63; // x = significand * 2^unit

    // x * 2/pi modulo 4. A bit of 2/pi of weight 2^-i adds significand * 2^(unit - i), a multiple
    // of 4 for i <= unit - 2, so the window starts at weight 2^-(unit - 1). With 256 bits the
    // product has 2 integer and 254 fraction bits, and what the window leaves off adds less than
    // 2^64 * 2^-254 to it: the fraction is right to 2^-190 however large x is, which leaves over
    // 100 correct bits even where x comes within 2^-80 of a multiple of pi/2.
    std::uint32_t window[8];
    for (int k = 0; k < 8; ++k)
        window[k] = twoOverPiBits(unit - 1 + 32 * (7 - k));
    const std::uint32_t factor[2] = {static_cast<std::uint32_t>(significand),
                                     static_cast<std::uint32_t>(significand >> 32)};
    std::uint32_t product[8] = {}; // modulo 2^256, least significant first
    for (int j = 0; j < 2; ++j) {
        std::uint64_t carry = 0;
        for (int k = 0; k + j < 8; ++k) {
            const std::uint64_t t = std::uint64_t{window[k]} * factor[j] + product[k + j] + carry;
            product[k + j] = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
    }

    unsigned quadrant = product[7] >> 30;
    product[7] &= 0x3FFFFFFF;
    bool negative = false;
    if (product[7] & 0x20000000) { // fraction >= 1/2: take the next quadrant, y negative
        negative = true;
        quadrant = (quadrant + 1) & 3;
        std::uint64_t carry = 1;
        for (auto& limb : product) {
            const std::uint64_t t = std::uint64_t{~limb} + carry;
            limb = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        product[7] &= 0x3FFFFFFF;
    }

    int top = 7;
    while (top >= 0 && product[top] == 0)
        --top;
    if (top < 0) // no finite extended value is a multiple of pi/2 but 0; kept for safety
        return {Extended(), Extended(), quadrant};
    // |fraction| = product * 2^-254 with its leading one at bit `lead`; 128 bits of it times
    // pi/2 (also 128 bits, scaled by 2^127) give y to 2^-126 relative.
    const int lead = 32 * top + 31 - std::countl_zero(product[top]);
    std::uint32_t fraction[4];
    for (int k = 0; k < 4; ++k)
        fraction[k] = bitsFrom(product, lead - 127 + 32 * k);
    std::uint32_t y[8] = {};
    for (int j = 0; j < 4; ++j) {
        std::uint64_t carry = 0;
        const std::uint64_t p = piOverTwo[3 - j];
        for (int k = 0; k < 4; ++k) {
            const std::uint64_t t = fraction[k] * p + y[k + j] + carry;
            y[k + j] = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        y[j + 4] = static_cast<std::uint32_t>(carry);
    }
    const int scale = lead - 127 - 254 - 127; // y = yInteger * 2^scale
    const int yLead = (y[7] & 0x80000000) ? 255 : 254;
    auto word64 = [&](int low) {
        return (std::uint64_t{bitsFrom(y, low + 32)} << 32) | bitsFrom(y, low);
    };
    const std::uint64_t high = word64(yLead - 63);
    const std::uint64_t low = word64(yLead - 127);
    Extended hi = makeExtended(high, yLead - 63 + scale);
    Extended lo = low != 0 ? makeExtended(low, yLead - 127 + scale) : Extended();
    if (negative) {
        hi = -hi;
        lo = -lo;
    }
    return {hi, lo, quadrant};
}

struct Pair {
    Extended hi, lo;
};

// Veltkamp's split: 2^32 + 1 cuts a 64-bit significand into two halves that multiply exactly.
Pair split(Extended a) {
    const Extended p = a * 0x1.00000001p+32_ext;
    const Extended hi = (a - p) + p;
    return {hi, a - hi};
}

// a * b = hi + lo exactly (Dekker), for operands far from overflow and underflow.
Pair twoProduct(Extended a, Extended b) {
    const Extended p = a * b;
    const Pair as = split(a);
    const Pair bs = split(b);
    const Extended err = ((as.hi * bs.hi - p) + as.hi * bs.lo + as.lo * bs.hi) + as.lo * bs.lo;
    return {p, err};
}

template <std::size_t N> Extended horner(const Extended (&c)[N], Extended z) {
    Extended sum = c[N - 1];
    for (std::size_t k = N - 1; k-- > 0;)
        sum = c[k] + z * sum;
    return sum;
}

// sin(hi + lo) as hi' + lo', |hi + lo| <= pi/4 and |lo| tiny against |hi|.
Pair sinPair(Extended hi, Extended lo) {
    const Extended z = hi * hi;
    const Extended tail = hi * (z * horner(sinCoefficients, z)) + lo * (1_ext - 0.5_ext * z);
    const Extended sum = hi + tail; // |tail| < |hi| / 9: the sum's error is exact below
    return {sum, (hi - sum) + tail};
}

// cos(hi + lo) as hi' + lo'. 1 - hi^2/2 is split off exactly, so the result keeps its last bits.
// Inlined into both callers, as the compiler does by itself with plain long doubles: a call would
// cost both functions a twentieth of their time.
[[gnu::always_inline]] inline Pair cosPair(Extended hi, Extended lo) {
    const Pair z = twoProduct(hi, hi);
    const Extended half = 0.5_ext * z.hi;
    const Extended w = 1_ext - half; // w >= 0.69: (1 - w) - half is the exact rounding error
    const Extended tail = (((1_ext - w) - half) - 0.5_ext * z.lo) +
                          (z.hi * z.hi * horner(cosCoefficients, z.hi) - hi * lo);
    const Extended sum = w + tail;
    return {sum, (w - sum) + tail};
}

// (n.hi + n.lo) / (d.hi + d.lo), with one remainder step made exact by twoProduct.
Extended quotient(Pair n, Pair d) {
    const Extended q = n.hi / d.hi;
    const Pair p = twoProduct(q, d.hi);
    const Extended remainder = (((n.hi - p.hi) - p.lo) + n.lo) - q * d.lo;
    return q + remainder / d.hi;
}

Reduced reduceAbs(Extended a) {
    return a <= belowPiOverFour ? Reduced{a, Extended(), 0} : reduce(a);
}

// atan u for |u| <= 0.4145: u - u^3/3 + u^5/5 - ..., whose terms fall by u^2 <= 0.172 each; the
// 24th is below 2^-66 of u. The coefficients are quotients of exact integers, so every target
// rounds them alike.
Extended arctangentSeries(Extended u) {
    constexpr int terms = 24;
    const Extended z = u * u;
    Extended sum = Extended();
    for (int k = terms; k >= 1; --k) {
        const Extended c = Extended(k % 2 == 0 ? 1 : -1) / Extended(2 * k + 1);
        sum = c + z * sum;
    }
    return u + u * (z * sum);
}

} // namespace

Extended cosine(Extended x) {
    if (!x.isFinite())
        return x - x;
    const Extended a = x.signBit() ? -x : x;
    if (a < tinyArgument)
        return 1_ext;
    const Reduced r = reduceAbs(a);
    switch (r.quadrant) {
    case 0:
        return cosPair(r.hi, r.lo).hi;
    case 1:
        return -sinPair(r.hi, r.lo).hi;
    case 2:
        return -cosPair(r.hi, r.lo).hi;
    default:
        return sinPair(r.hi, r.lo).hi;
    }
}

Extended tangent(Extended x) {
    if (!x.isFinite())
        return x - x;
    const bool negative = x.signBit();
    const Extended a = negative ? -x : x;
    if (a < tinyArgument)
        return x;
    const Reduced r = reduceAbs(a);
    const Pair s = sinPair(r.hi, r.lo);
    const Pair c = cosPair(r.hi, r.lo);
    // An odd quadrant gives -cot y; sin y is never zero there, as no extended x > 0 is a multiple
    // of pi/2.
    const Extended t = (r.quadrant & 1) ? -quotient(c, s) : quotient(s, c);
    return negative ? -t : t;
}

Extended arctangent(Extended x) {
    if (x.isNaN())
        return x + x;
    if (x.signBit())
        return -arctangent(-x);
    constexpr Extended halfPi = 0xc.90fdaa22168c235p-3_ext;
    constexpr Extended quarterPi = 0xc.90fdaa22168c235p-4_ext;
    if (x.isInf())
        return halfPi;
    if (x < tinyArgument) // x^2/3 is below half a unit in the last place of x
        return x;
    // atan x = pi/2 - atan(1/x), then atan x = pi/4 + atan((x - 1)/(x + 1)): what is left is
    // at most about tan(pi/8), where the series is short.
    const bool inverted = x > 1_ext;
    Extended u = inverted ? 1_ext / x : x;
    const bool shifted = u > 0.4140625_ext;
    if (shifted)
        u = (u - 1_ext) / (u + 1_ext);
    Extended result = arctangentSeries(u);
    if (shifted)
        result = quarterPi + result;
    return inverted ? halfPi - result : result;
}

} // namespace teilwerk
