// SPDX-License-Identifier: MIT
#include "teilwerk/extended.h"

#if defined(TEILWERK_HAVE_SOFT_EXTENDED)

#include <limits>
#include <utility>

// The x87 unit's arithmetic with every exception masked, rounding to nearest at 64 bits:
// - an exact result is computed as a 64-bit significand and at least 64 bits below it, the lowest
//   of which is sticky (set when anything nonzero lies further down), and rounded once;
// - tininess is judged after rounding, and the underflow flag is raised for a tiny result only
//   when it is also inexact;
// - an operation on a NaN gives a quiet NaN: of a NaN and a number the NaN, of a quiet and a
//   signalling NaN the quiet one, of two quiet or two signalling NaNs the one with the larger
//   significand; signalling NaNs come out quiet, and the invalid flag is raised when an operand
//   is signalling. An invalid operation gives the default NaN, negative
//   with the significand 0xC000000000000000;
// - a subnormal operand raises the denormal flag, unless the other operand is a NaN or the
//   operation divides by zero; conversions to a double or an integer raise it never.
// Only canonical encodings are operands: the integer bit set exactly when the exponent field is
// nonzero. The x87 unit rejects the others as invalid, and nothing here produces them.

namespace teilwerk {

namespace {

__extension__ typedef unsigned __int128 UInt128;

thread_local unsigned raisedFlags = 0;

constexpr int bias = 16383;
constexpr std::uint16_t maxExponent = 0x7FFF;
constexpr std::uint64_t integerBit = std::uint64_t{1} << 63;
constexpr std::uint64_t quietBit = std::uint64_t{1} << 62;
constexpr std::uint64_t half = std::uint64_t{1} << 63;

constexpr std::uint16_t exponentOf(SoftExtended x) {
    return x.signExponent() & maxExponent;
}
constexpr std::uint16_t signOf(SoftExtended x) {
    return x.signExponent() & 0x8000;
}
constexpr bool isSignalling(SoftExtended x) {
    return x.isNaN() && (x.significand() & quietBit) == 0;
}
constexpr bool isZero(SoftExtended x) {
    return exponentOf(x) == 0 && x.significand() == 0;
}
constexpr bool isSubnormal(SoftExtended x) {
    return exponentOf(x) == 0 && x.significand() != 0;
}

constexpr SoftExtended defaultNaN = SoftExtended::fromBits(0xC000000000000000, 0xFFFF);

SoftExtended infinity(std::uint16_t sign) {
    return SoftExtended::fromBits(integerBit, sign | maxExponent);
}
SoftExtended zero(std::uint16_t sign) {
    return SoftExtended::fromBits(0, sign);
}

// A finite, nonzero value as significand * 2^(exponent - 16446) with the significand's top bit
// set; a subnormal gets an exponent of 0 or below.
struct Unpacked {
    std::uint64_t significand;
    int exponent;
};

Unpacked unpack(SoftExtended x) {
    const int exponent = exponentOf(x);
    if (exponent != 0)
        return {x.significand(), exponent};
    const int shift = std::countl_zero(x.significand());
    return {x.significand() << shift, 1 - shift};
}

// The quiet NaN that an operation on a or b gives, where at least one of them is a NaN.
SoftExtended propagateNaN(SoftExtended a, SoftExtended b) {
    if (isSignalling(a) || isSignalling(b))
        raisedFlags |= extended_flags::invalid;
    const SoftExtended quietA =
        SoftExtended::fromBits(a.significand() | quietBit, a.signExponent());
    const SoftExtended quietB =
        SoftExtended::fromBits(b.significand() | quietBit, b.signExponent());
    if (!b.isNaN())
        return quietA;
    if (!a.isNaN())
        return quietB;
    if (isSignalling(a) != isSignalling(b))
        return isSignalling(a) ? quietB : quietA;
    const std::uint64_t magnitudeA = a.significand() & ~quietBit;
    const std::uint64_t magnitudeB = b.significand() & ~quietBit;
    if (magnitudeA != magnitudeB)
        return magnitudeA > magnitudeB ? quietA : quietB;
    return a.signExponent() < b.signExponent() ? quietA : quietB;
}

// significand.rest * 2^(exponent - 16446), the significand's top bit set, rounded once to the
// extended format; rest holds the bits below the significand, its lowest bit sticky.
SoftExtended roundAndPack(std::uint16_t sign, int exponent, std::uint64_t significand,
                          std::uint64_t rest) {
    if (exponent <= 0) {
        // Below the normal range before rounding; still tiny after rounding unless it rounds up
        // to the smallest normal at full precision.
        const bool tiny =
            exponent < 0 || significand != std::numeric_limits<std::uint64_t>::max() || rest < half;
        const int shift = 1 - exponent;
        if (shift < 64) {
            rest = significand << (64 - shift) | rest >> shift |
                   static_cast<std::uint64_t>((rest << (64 - shift)) != 0);
            significand >>= shift;
        } else if (shift < 128) {
            const int inner = shift - 64;
            const std::uint64_t lost = inner == 0 ? 0 : significand << (64 - inner);
            rest = (inner == 0 ? significand : significand >> inner) |
                   static_cast<std::uint64_t>((lost | rest) != 0);
            significand = 0;
        } else {
            rest = static_cast<std::uint64_t>((significand | rest) != 0);
            significand = 0;
        }
        if (rest != 0) {
            raisedFlags |= extended_flags::inexact;
            if (tiny)
                raisedFlags |= extended_flags::underflow;
        }
        if (rest > half || (rest == half && (significand & 1) != 0))
            ++significand; // reaching the integer bit makes it the smallest normal
        const std::uint16_t biased = (significand & integerBit) != 0 ? 1 : 0;
        return SoftExtended::fromBits(significand, sign | biased);
    }
    if (rest > half || (rest == half && (significand & 1) != 0)) {
        if (++significand == 0) {
            significand = integerBit;
            ++exponent;
        }
    }
    if (exponent >= maxExponent) {
        raisedFlags |= extended_flags::overflow | extended_flags::inexact;
        return infinity(sign);
    }
    if (rest != 0)
        raisedFlags |= extended_flags::inexact;
    return SoftExtended::fromBits(significand, static_cast<std::uint16_t>(sign | exponent));
}

// A 128-bit value with its top bit set, times 2^(exponent - 16446 - 64).
SoftExtended roundAndPack(std::uint16_t sign, int exponent, UInt128 value) {
    return roundAndPack(sign, exponent, static_cast<std::uint64_t>(value >> 64),
                        static_cast<std::uint64_t>(value));
}

// value >> shift, with the bits shifted out collected in the lowest bit.
UInt128 shiftRightSticky(UInt128 value, int shift) {
    if (shift == 0)
        return value;
    if (shift >= 128)
        return value != 0 ? 1 : 0;
    const bool lost = (value << (128 - shift)) != 0;
    return value >> shift | static_cast<UInt128>(lost);
}

} // namespace

unsigned SoftExtended::flags() {
    return raisedFlags;
}

void SoftExtended::clearFlags() {
    raisedFlags = 0;
}

void SoftExtended::setFlags(unsigned flags) {
    raisedFlags = flags & extended_flags::all;
}

void SoftExtended::raise(unsigned flags) {
    raisedFlags |= flags;
}

SoftExtended SoftExtended::sum(SoftExtended a, SoftExtended b, bool subtract) {
    if (a.isNaN() || b.isNaN())
        return propagateNaN(a, b);
    if (subtract)
        b = -b;
    if (isSubnormal(a) || isSubnormal(b))
        raisedFlags |= extended_flags::denormal;
    const bool opposite = signOf(a) != signOf(b);
    if (a.isInf() || b.isInf()) {
        if (a.isInf() && b.isInf() && opposite) {
            raisedFlags |= extended_flags::invalid;
            return defaultNaN;
        }
        return a.isInf() ? a : b;
    }
    if (isZero(a) || isZero(b)) {
        if (isZero(a) && isZero(b))
            return zero(signOf(a) & signOf(b)); // -0 only from two negative zeros
        return isZero(a) ? b : a;
    }
    Unpacked x = unpack(a), y = unpack(b);
    std::uint16_t sign = signOf(a);
    if (x.exponent < y.exponent || (x.exponent == y.exponent && x.significand < y.significand)) {
        std::swap(x, y);
        sign = signOf(b);
    }
    const UInt128 larger = static_cast<UInt128>(x.significand) << 64;
    // At most 127 places: beyond them the smaller operand only counts as sticky.
    const int distance = x.exponent - y.exponent;
    const UInt128 smaller = shiftRightSticky(static_cast<UInt128>(y.significand) << 64,
                                             distance > 128 ? 128 : distance);
    if (!opposite) {
        const UInt128 total = larger + smaller;
        if (total < larger) // carried out of 128 bits
            return roundAndPack(sign, x.exponent + 1,
                                shiftRightSticky(total, 1) | static_cast<UInt128>(1) << 127);
        return roundAndPack(sign, x.exponent, total);
    }
    const UInt128 difference = larger - smaller;
    if (difference == 0)
        return zero(0); // an exact zero difference is positive when rounding to nearest
    const auto high = static_cast<std::uint64_t>(difference >> 64);
    const int shift = high != 0 ? std::countl_zero(high)
                                : 64 + std::countl_zero(static_cast<std::uint64_t>(difference));
    return roundAndPack(sign, x.exponent - shift, difference << shift);
}

SoftExtended SoftExtended::product(SoftExtended a, SoftExtended b) {
    if (a.isNaN() || b.isNaN())
        return propagateNaN(a, b);
    if (isSubnormal(a) || isSubnormal(b))
        raisedFlags |= extended_flags::denormal;
    const auto sign = static_cast<std::uint16_t>(signOf(a) ^ signOf(b));
    if (a.isInf() || b.isInf()) {
        if (isZero(a) || isZero(b)) {
            raisedFlags |= extended_flags::invalid;
            return defaultNaN;
        }
        return infinity(sign);
    }
    if (isZero(a) || isZero(b))
        return zero(sign);
    const Unpacked x = unpack(a), y = unpack(b);
    const UInt128 value = static_cast<UInt128>(x.significand) * y.significand;
    const int exponent = x.exponent + y.exponent - bias + 1;
    if ((value >> 127) == 0)
        return roundAndPack(sign, exponent - 1, value << 1);
    return roundAndPack(sign, exponent, value);
}

SoftExtended SoftExtended::quotient(SoftExtended a, SoftExtended b) {
    if (a.isNaN() || b.isNaN())
        return propagateNaN(a, b);
    // A division by zero outranks a subnormal dividend.
    if ((isSubnormal(a) && !isZero(b)) || isSubnormal(b))
        raisedFlags |= extended_flags::denormal;
    const auto sign = static_cast<std::uint16_t>(signOf(a) ^ signOf(b));
    if (a.isInf()) {
        if (b.isInf()) {
            raisedFlags |= extended_flags::invalid;
            return defaultNaN;
        }
        return infinity(sign);
    }
    if (b.isInf())
        return zero(sign);
    if (isZero(b)) {
        if (isZero(a)) {
            raisedFlags |= extended_flags::invalid;
            return defaultNaN;
        }
        raisedFlags |= extended_flags::zeroDivide;
        return infinity(sign);
    }
    if (isZero(a))
        return zero(sign);
    const Unpacked x = unpack(a), y = unpack(b);
    // The dividend is placed so that the quotient lies in [2^63, 2^64).
    const bool atLeast = x.significand >= y.significand;
    const UInt128 dividend = static_cast<UInt128>(x.significand) << (atLeast ? 63 : 64);
    const auto q = static_cast<std::uint64_t>(dividend / y.significand);
    const std::uint64_t r =
        static_cast<std::uint64_t>(dividend - static_cast<UInt128>(q) * y.significand);
    // The bits below: the next quotient bit and a sticky bit, enough for any rounding place.
    const UInt128 twice = static_cast<UInt128>(r) << 1;
    std::uint64_t rest = 0;
    if (twice > y.significand)
        rest = half | 1;
    else if (twice == y.significand)
        rest = half;
    else if (r != 0)
        rest = 1;
    const int exponent = x.exponent - y.exponent + bias - (atLeast ? 0 : 1);
    return roundAndPack(sign, exponent, q, rest);
}

SoftExtended::Order SoftExtended::compare(SoftExtended a, SoftExtended b) {
    if (a.isNaN() || b.isNaN()) {
        if (isSignalling(a) || isSignalling(b))
            raisedFlags |= extended_flags::invalid;
        return Order::unordered;
    }
    if (isSubnormal(a) || isSubnormal(b))
        raisedFlags |= extended_flags::denormal;
    if (isZero(a) && isZero(b))
        return Order::equal;
    // Canonical encodings order like their exponent and significand bits.
    const UInt128 magnitudeA = static_cast<UInt128>(exponentOf(a)) << 64 | a.significand();
    const UInt128 magnitudeB = static_cast<UInt128>(exponentOf(b)) << 64 | b.significand();
    if (signOf(a) != signOf(b))
        return signOf(a) != 0 ? Order::less : Order::greater;
    if (magnitudeA == magnitudeB)
        return Order::equal;
    const bool smallerMagnitude = magnitudeA < magnitudeB;
    return smallerMagnitude == (signOf(a) == 0) ? Order::less : Order::greater;
}

double SoftExtended::toDouble() const {
    const std::uint64_t sign = static_cast<std::uint64_t>(signOf(*this)) << 48;
    if (isNaN()) {
        if (isSignalling(*this))
            raisedFlags |= extended_flags::invalid;
        const std::uint64_t fraction =
            (m_significand >> 11 & ((std::uint64_t{1} << 52) - 1)) | std::uint64_t{1} << 51;
        return std::bit_cast<double>(sign | std::uint64_t{0x7FF} << 52 | fraction);
    }
    if (isInf())
        return std::bit_cast<double>(sign | std::uint64_t{0x7FF} << 52);
    if (isZero(*this))
        return std::bit_cast<double>(sign); // a subnormal operand raises no denormal flag here
    const Unpacked x = unpack(*this);
    // The double's biased exponent of the value's leading bit.
    const int biased = x.exponent - bias + 1023;
    // Places to drop: 11 to get 53 bits, more where the double is subnormal.
    const int shift = biased >= 1 ? 11 : 11 + 1 - biased;
    std::uint64_t kept = 0, dropped = 0, halfway = 0;
    if (shift < 64) {
        kept = x.significand >> shift;
        dropped = x.significand & ((std::uint64_t{1} << shift) - 1);
        halfway = std::uint64_t{1} << (shift - 1);
    } else {
        // Below half of the least subnormal, or exactly at it (shift 64, significand 2^63).
        kept = 0;
        dropped = x.significand;
        halfway = shift == 64 ? half : std::numeric_limits<std::uint64_t>::max();
        if (shift > 64 && dropped != 0)
            dropped = 1; // far below half
    }
    const bool roundUp = dropped > halfway || (dropped == halfway && (kept & 1) != 0);
    if (dropped != 0) {
        raisedFlags |= extended_flags::inexact;
        // Tiny after rounding: below the smallest normal double even when rounded at 53 bits.
        const bool stillTiny =
            biased < 0 || (biased == 0 && !((x.significand >> 11) == (std::uint64_t{1} << 53) - 1 &&
                                            (x.significand & 0x7FF) >= 0x400));
        if (stillTiny)
            raisedFlags |= extended_flags::underflow;
    }
    if (roundUp)
        ++kept;
    if (biased >= 1) {
        int exponent = biased;
        if (kept == std::uint64_t{1} << 53) {
            kept >>= 1;
            ++exponent;
        }
        if (exponent >= 0x7FF) {
            raisedFlags |= extended_flags::overflow | extended_flags::inexact;
            return std::bit_cast<double>(sign | std::uint64_t{0x7FF} << 52);
        }
        return std::bit_cast<double>(sign | static_cast<std::uint64_t>(exponent) << 52 |
                                     (kept & ((std::uint64_t{1} << 52) - 1)));
    }
    // Subnormal double; rounding up to 2^52 makes it the smallest normal, the same bits.
    return std::bit_cast<double>(sign | kept);
}

std::int64_t SoftExtended::toInt64() const {
    constexpr std::int64_t indefinite = std::numeric_limits<std::int64_t>::min();
    if (!isFinite()) {
        raisedFlags |= extended_flags::invalid;
        return indefinite;
    }
    if (isZero(*this))
        return 0; // a subnormal operand raises no denormal flag here
    const Unpacked x = unpack(*this);
    const int unit = x.exponent - bias - 63; // value = significand * 2^unit
    const bool negative = signOf(*this) != 0;
    if (unit >= 0) {
        // At least 2^63: only -2^63 itself is in range.
        if (negative && unit == 0 && x.significand == integerBit)
            return indefinite;
        raisedFlags |= extended_flags::invalid;
        return indefinite;
    }
    std::uint64_t magnitude = 0;
    bool lost = true;
    if (unit > -64) {
        magnitude = x.significand >> -unit;
        lost = (x.significand << (64 + unit)) != 0;
    }
    if (lost)
        raisedFlags |= extended_flags::inexact;
    return negative ? static_cast<std::int64_t>(std::uint64_t{0} - magnitude)
                    : static_cast<std::int64_t>(magnitude);
}

} // namespace teilwerk

#endif
