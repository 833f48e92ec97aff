// SPDX-License-Identifier: MIT
#pragma once

// Extended: the 80-bit extended format of the x87 unit (sign, 15-bit exponent, 64-bit significand
// with its explicit integer bit), in which every intermediate of the calculation and of the number
// conversions is held. All of the core's extended arithmetic goes through this type, so that every
// build shows the same digits:
//
//   X87Extended   the x87 unit itself, on x86 targets: a long double, and nothing else.
//   SoftExtended  the same arithmetic in 64- and 128-bit integers, for processors without an x87
//                 unit (aarch64, WebAssembly). Every operation rounds once, to nearest, ties to
//                 even, at 64 bits; subnormals, infinities and NaNs come out as the x87 unit gives
//                 them with every exception masked, and the exception flags it raises are the
//                 x87 unit's, kept per thread (SoftExtended::flags()).
//
// Extended is the x87 type on x86 and the software type elsewhere; the build option
// TEILWERK_SOFT_EXTENDED selects the software type on x86 as well, so that its results can be held
// against the hardware's.
//
// Only what the core uses is here: + - * /, negation, comparisons, the classification, exact
// conversions from doubles and integers, rounding to a double, truncation to a 64-bit integer, the
// format's bits, and constants written as literals with the suffix _ext:
//   0xc.90fdaa22168c235p-2_ext   (the extended value nearest to pi; hexadecimal, exact)
//   180_ext, 0.5_ext, 1e17_ext   (decimal; only values the format holds exactly compile)
//
// Comparisons are quiet: a NaN operand makes them false (!= true) and raises the invalid flag only
// when it is a signalling NaN, on both types and with every compiler. The classification raises no
// flag of its own on SoftExtended; on X87Extended it is the compiler's.

#include <bit>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <cstring>

#if defined(__i386__) || defined(__x86_64__)
#define TEILWERK_HAVE_X87_EXTENDED 1
#endif
#if defined(__SIZEOF_INT128__)
#define TEILWERK_HAVE_SOFT_EXTENDED 1
#endif

#if defined(TEILWERK_SOFT_EXTENDED) || !defined(TEILWERK_HAVE_X87_EXTENDED)
#if !defined(TEILWERK_HAVE_SOFT_EXTENDED)
#error "no x87 unit and no 128-bit integers: no extended arithmetic for this target"
#endif
#define TEILWERK_EXTENDED_IS_SOFT 1
#endif

namespace teilwerk {

// The exception flags, as bits 0-5 of the x87 status word hold them.
namespace extended_flags {
constexpr unsigned invalid = 0x01;
constexpr unsigned denormal = 0x02; // an operand was subnormal
constexpr unsigned zeroDivide = 0x04;
constexpr unsigned overflow = 0x08;
constexpr unsigned underflow = 0x10; // a tiny result (after rounding) that is also inexact
constexpr unsigned inexact = 0x20;
constexpr unsigned all = 0x3F;
} // namespace extended_flags

namespace detail {

// A literal's value: significand * 2^exponent, exactly.
struct ExtendedLiteral {
    std::uint64_t significand;
    int exponent;
};

// Reads "0x<hex>[.<hex>]p[+|-]<dec>" or "<dec>[.<dec>][e[+|-]<dec>]". A value that the extended
// format does not hold exactly is a compile-time error (the throw).
consteval ExtendedLiteral parseExtendedLiteral(const char* text) {
    auto digitValue = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    auto readExponent = [](const char*& p) {
        bool negative = false;
        if (*p == '+' || *p == '-')
            negative = *p++ == '-';
        int value = 0;
        while (*p >= '0' && *p <= '9')
            value = value * 10 + (*p++ - '0');
        return negative ? -value : value;
    };
    ExtendedLiteral result{0, 0};
    const char* p = text;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        p += 2;
        bool fraction = false;
        for (; *p != 'p' && *p != 'P'; ++p) {
            if (*p == '.') {
                fraction = true;
                continue;
            }
            if (*p == '\'')
                continue;
            const int digit = digitValue(*p);
            if (digit < 0)
                throw "not a hexadecimal floating literal";
            if (result.significand >> 60 != 0) {
                // A fifth nibble beyond 64 bits must be zero.
                if (digit != 0)
                    throw "more than 64 significant bits";
                if (!fraction)
                    result.exponent += 4;
                continue;
            }
            result.significand = result.significand << 4 | static_cast<std::uint64_t>(digit);
            if (fraction)
                result.exponent -= 4;
        }
        ++p;
        result.exponent += readExponent(p);
    } else {
        int decimalExponent = 0;
        bool fraction = false;
        for (; *p != '\0' && *p != 'e' && *p != 'E'; ++p) {
            if (*p == '.') {
                fraction = true;
                continue;
            }
            if (*p == '\'')
                continue;
            const int digit = digitValue(*p);
            if (digit < 0 || digit > 9)
                throw "not a decimal literal";
            if (result.significand > (UINT64_MAX - 9) / 10)
                throw "too many digits";
            result.significand = result.significand * 10 + static_cast<std::uint64_t>(digit);
            if (fraction)
                --decimalExponent;
        }
        if (*p == 'e' || *p == 'E') {
            ++p;
            decimalExponent += readExponent(p);
        }
        for (; decimalExponent > 0; --decimalExponent) {
            if (result.significand > UINT64_MAX / 10)
                throw "beyond 64 bits";
            result.significand *= 10;
        }
        // 10^-n = 5^-n * 2^-n: exact only when 5^n divides the digits.
        for (; decimalExponent < 0 && result.significand != 0; ++decimalExponent) {
            if (result.significand % 5 != 0)
                throw "not exact in binary";
            result.significand /= 5;
            --result.exponent;
        }
    }
    if (*p != '\0')
        throw "trailing characters";
    if (result.significand != 0) {
        const int lowest = result.exponent + std::countr_zero(result.significand);
        const int highest = result.exponent + std::bit_width(result.significand) - 1;
        if (lowest < -16445 || highest > 16383)
            throw "outside the extended range";
    }
    return result;
}

} // namespace detail

#if defined(TEILWERK_HAVE_X87_EXTENDED)

class X87Extended {
  public:
    static constexpr bool isSoftware = false;

    // As with a long double, a default-initialized value is indeterminate and costs nothing;
    // X87Extended() and X87Extended{} are zero.
    constexpr X87Extended() = default;
    // Exact. A subnormal double raises the denormal flag, a signalling NaN the invalid one.
    constexpr explicit X87Extended(double value) : m_value(value) {}
    // Exact for every 64-bit integer.
    template <std::signed_integral I>
    constexpr explicit X87Extended(I value) : m_value(static_cast<long double>(value)) {}

    static constexpr X87Extended fromLiteral(detail::ExtendedLiteral literal) {
        // Every step is exact: the significand has 64 bits, the factors are powers of two, and
        // the literal is known to be representable.
        long double value = static_cast<long double>(literal.significand);
        int exponent = literal.exponent;
        while (exponent != 0) {
            const int step = exponent > 8192 ? 8192 : exponent < -8192 ? -8192 : exponent;
            value *= powerOfTwo(step);
            exponent -= step;
        }
        return X87Extended(Native{value});
    }
    static X87Extended fromBits(std::uint64_t significand, std::uint16_t signExponent) {
        unsigned char bytes[sizeof(long double)] = {};
        std::memcpy(bytes, &significand, sizeof significand);
        std::memcpy(bytes + sizeof significand, &signExponent, sizeof signExponent);
        long double value;
        std::memcpy(&value, bytes, sizeof value);
        return X87Extended(Native{value});
    }
    std::uint64_t significand() const {
        std::uint64_t bits;
        std::memcpy(&bits, &m_value, sizeof bits);
        return bits;
    }
    std::uint16_t signExponent() const {
        std::uint16_t bits;
        std::memcpy(&bits, reinterpret_cast<const unsigned char*>(&m_value) + 8, sizeof bits);
        return bits;
    }

    friend X87Extended operator+(X87Extended a, X87Extended b) {
        return X87Extended(Native{a.m_value + b.m_value});
    }
    friend X87Extended operator-(X87Extended a, X87Extended b) {
        return X87Extended(Native{a.m_value - b.m_value});
    }
    friend X87Extended operator*(X87Extended a, X87Extended b) {
        return X87Extended(Native{a.m_value * b.m_value});
    }
    friend X87Extended operator/(X87Extended a, X87Extended b) {
        return X87Extended(Native{a.m_value / b.m_value});
    }
    friend constexpr X87Extended operator-(X87Extended a) {
        return X87Extended(Native{-a.m_value});
    }
    X87Extended& operator+=(X87Extended b) { return *this = *this + b; }
    X87Extended& operator-=(X87Extended b) { return *this = *this - b; }
    X87Extended& operator*=(X87Extended b) { return *this = *this * b; }
    X87Extended& operator/=(X87Extended b) { return *this = *this / b; }

    friend bool operator==(X87Extended a, X87Extended b) { return a.m_value == b.m_value; }
    friend bool operator<(X87Extended a, X87Extended b) {
        return __builtin_isless(a.m_value, b.m_value);
    }
    friend bool operator<=(X87Extended a, X87Extended b) {
        return __builtin_islessequal(a.m_value, b.m_value);
    }
    friend bool operator>(X87Extended a, X87Extended b) {
        return __builtin_isgreater(a.m_value, b.m_value);
    }
    friend bool operator>=(X87Extended a, X87Extended b) {
        return __builtin_isgreaterequal(a.m_value, b.m_value);
    }

    bool isNaN() const { return std::isnan(m_value); }
    bool isInf() const { return std::isinf(m_value); }
    bool isFinite() const { return std::isfinite(m_value); }
    bool signBit() const { return std::signbit(m_value); }

    // Rounded to nearest, ties to even; beyond the double range infinity (overflow flag).
    double toDouble() const { return static_cast<double>(m_value); }
    // Truncated toward zero; NaN, infinity and values beyond the range give INT64_MIN and the
    // invalid flag. The instructions a compiler uses for the cast, written out: the cast itself
    // is undefined out of range, and a sanitizer's range check would touch the flags.
    std::int64_t toInt64() const {
        std::uint16_t word;
        asm("fnstcw %0" : "=m"(word));
        const std::uint16_t truncating = word | 0x0C00;
        std::int64_t result;
        asm("fldcw %1\n\tfistpll %0\n\tfldcw %2"
            : "=m"(result)
            : "m"(truncating), "m"(word), "t"(m_value)
            : "st");
        return result;
    }

    // The raised flags of the x87 status word, and clearing them.
    static unsigned flags() {
        std::uint16_t status;
        asm volatile("fnstsw %0" : "=m"(status) : : "memory");
        return status & extended_flags::all;
    }
    static void clearFlags() { asm volatile("fnclex" : : : "memory"); }

  private:
    struct Native {
        long double value;
    };
    constexpr explicit X87Extended(Native native) : m_value(native.value) {}

    static constexpr long double powerOfTwo(int exponent) {
        long double base = exponent < 0 ? 0.5L : 2.0L;
        long double result = 1.0L;
        for (unsigned n = static_cast<unsigned>(exponent < 0 ? -exponent : exponent); n != 0;) {
            if (n & 1)
                result *= base;
            n >>= 1;
            if (n != 0) // squaring past the last bit could leave the range
                base *= base;
        }
        return result;
    }

    long double m_value;
};

#endif

#if defined(TEILWERK_HAVE_SOFT_EXTENDED)

class SoftExtended {
  public:
    static constexpr bool isSoftware = true;

    // Zero, also default-initialized (code that relies on that is wrong for X87Extended, though).
    constexpr SoftExtended() = default;
    // Exact. A subnormal double raises the denormal flag, a signalling NaN the invalid one.
    constexpr explicit SoftExtended(double value) : SoftExtended(fromDouble(value)) {}
    // Exact for every 64-bit integer.
    template <std::signed_integral I>
    constexpr explicit SoftExtended(I value) : SoftExtended(fromInteger(value)) {}

    static constexpr SoftExtended fromLiteral(detail::ExtendedLiteral literal) {
        if (literal.significand == 0)
            return {};
        const int lead = std::bit_width(literal.significand) - 1;
        const int biased = literal.exponent + lead + exponentBias;
        if (biased >= 1)
            return fromBits(literal.significand << (63 - lead), static_cast<std::uint16_t>(biased));
        // Subnormal: significand * 2^-16445, exact (the literal was checked).
        const int shift = literal.exponent + 16445;
        return fromBits(shift >= 0 ? literal.significand << shift : literal.significand >> -shift,
                        0);
    }
    static constexpr SoftExtended fromBits(std::uint64_t significand, std::uint16_t signExponent) {
        SoftExtended x;
        x.m_significand = significand;
        x.m_signExponent = signExponent;
        return x;
    }
    constexpr std::uint64_t significand() const { return m_significand; }
    constexpr std::uint16_t signExponent() const { return m_signExponent; }

    friend SoftExtended operator+(SoftExtended a, SoftExtended b) { return sum(a, b, false); }
    friend SoftExtended operator-(SoftExtended a, SoftExtended b) { return sum(a, b, true); }
    friend SoftExtended operator*(SoftExtended a, SoftExtended b) { return product(a, b); }
    friend SoftExtended operator/(SoftExtended a, SoftExtended b) { return quotient(a, b); }
    friend constexpr SoftExtended operator-(SoftExtended a) {
        a.m_signExponent ^= 0x8000;
        return a;
    }
    SoftExtended& operator+=(SoftExtended b) { return *this = *this + b; }
    SoftExtended& operator-=(SoftExtended b) { return *this = *this - b; }
    SoftExtended& operator*=(SoftExtended b) { return *this = *this * b; }
    SoftExtended& operator/=(SoftExtended b) { return *this = *this / b; }

    friend bool operator==(SoftExtended a, SoftExtended b) { return compare(a, b) == Order::equal; }
    friend bool operator<(SoftExtended a, SoftExtended b) { return compare(a, b) == Order::less; }
    friend bool operator<=(SoftExtended a, SoftExtended b) {
        const Order order = compare(a, b);
        return order == Order::less || order == Order::equal;
    }
    friend bool operator>(SoftExtended a, SoftExtended b) { return compare(b, a) == Order::less; }
    friend bool operator>=(SoftExtended a, SoftExtended b) { return b <= a; }

    constexpr bool isNaN() const {
        return (m_signExponent & 0x7FFF) == 0x7FFF && (m_significand << 1) != 0;
    }
    constexpr bool isInf() const {
        return (m_signExponent & 0x7FFF) == 0x7FFF && (m_significand << 1) == 0;
    }
    constexpr bool isFinite() const { return (m_signExponent & 0x7FFF) != 0x7FFF; }
    constexpr bool signBit() const { return (m_signExponent & 0x8000) != 0; }

    // Rounded to nearest, ties to even; beyond the double range infinity (overflow flag).
    double toDouble() const;
    // Truncated toward zero; NaN, infinity and values beyond the range give INT64_MIN and the
    // invalid flag.
    std::int64_t toInt64() const;

    // The flags raised on this thread since they were last cleared, as bits of extended_flags.
    static unsigned flags();
    static void clearFlags();
    static void setFlags(unsigned flags);

  private:
    static constexpr int exponentBias = 16383;
    enum class Order { less, equal, greater, unordered };

    static constexpr SoftExtended fromDouble(double value) {
        const auto bits = std::bit_cast<std::uint64_t>(value);
        const auto sign = static_cast<std::uint16_t>((bits >> 63) << 15);
        const auto biased = static_cast<int>((bits >> 52) & 0x7FF);
        const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
        if (biased == 0x7FF) {
            if (fraction != 0 && (fraction >> 51) == 0 && !std::is_constant_evaluated())
                raise(extended_flags::invalid); // a signalling NaN, made quiet
            const std::uint64_t quiet = fraction != 0 ? std::uint64_t{1} << 62 : 0;
            return fromBits(std::uint64_t{1} << 63 | quiet | fraction << 11, sign | 0x7FFF);
        }
        if (biased == 0) {
            if (fraction == 0)
                return fromBits(0, sign);
            if (!std::is_constant_evaluated())
                raise(extended_flags::denormal);
            const int shift = std::countl_zero(fraction);
            return fromBits(fraction << shift,
                            static_cast<std::uint16_t>(sign | (exponentBias - 1011 - shift)));
        }
        return fromBits(std::uint64_t{1} << 63 | fraction << 11,
                        static_cast<std::uint16_t>(sign | (biased - 1023 + exponentBias)));
    }
    static constexpr SoftExtended fromInteger(std::int64_t value) {
        if (value == 0)
            return {};
        const auto sign = static_cast<std::uint16_t>(value < 0 ? 0x8000 : 0);
        const std::uint64_t magnitude = value < 0
                                            ? std::uint64_t{0} - static_cast<std::uint64_t>(value)
                                            : static_cast<std::uint64_t>(value);
        const int shift = std::countl_zero(magnitude);
        return fromBits(magnitude << shift,
                        static_cast<std::uint16_t>(sign | (exponentBias + 63 - shift)));
    }

    static void raise(unsigned flags);
    static SoftExtended sum(SoftExtended a, SoftExtended b, bool subtract);
    static SoftExtended product(SoftExtended a, SoftExtended b);
    static SoftExtended quotient(SoftExtended a, SoftExtended b);
    static Order compare(SoftExtended a, SoftExtended b);

    std::uint64_t m_significand = 0;
    std::uint16_t m_signExponent = 0;
};

#endif

#if defined(TEILWERK_EXTENDED_IS_SOFT)
using Extended = SoftExtended;
#else
using Extended = X87Extended;
#endif

inline namespace literals {
consteval Extended operator""_ext(const char* text) {
    return Extended::fromLiteral(detail::parseExtendedLiteral(text));
}
} // namespace literals

} // namespace teilwerk
