// SPDX-License-Identifier: MIT
#pragma once

// One operation of the extended type on both implementations, the x87 unit's and the software
// one, with its result bits and the exception flags it raised: what the differential test and the
// fuzz target hold against each other. Only on x86, where both exist.

#include "teilwerk/extended.h"

#if defined(TEILWERK_HAVE_X87_EXTENDED) && defined(TEILWERK_HAVE_SOFT_EXTENDED)
#define TEILWERK_HAVE_EXTENDED_PAIR 1

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>

namespace teilwerk::differential {

enum class Operation {
    add,
    subtract,
    multiply,
    divide,
    negate,
    equal,
    less,
    lessEqual,
    greater,
    greaterEqual,
    fromDouble,  // operand a's significand holds the double's bits
    fromInteger, // operand a's significand holds the 64-bit integer
    toDouble,
    toInteger,
    classify, // isNaN, isInf, isFinite, signBit; their flags are no part of the contract
};
constexpr int operationCount = static_cast<int>(Operation::classify) + 1;

constexpr const char* nameOf(Operation operation) {
    constexpr const char* names[] = {
        "+", "-",  "*",          "/",           "negate",   "==",        "<",       "<=",
        ">", ">=", "fromDouble", "fromInteger", "toDouble", "toInteger", "classify"};
    return names[static_cast<int>(operation)];
}

constexpr bool isBinary(Operation operation) {
    return operation <= Operation::divide ||
           (operation >= Operation::equal && operation <= Operation::greaterEqual);
}

struct Operand {
    std::uint64_t significand;
    std::uint16_t signExponent;
};

// The canonical encoding with these bits: the integer bit set exactly when the exponent field is
// nonzero. The x87 unit takes the other encodings as invalid operands; the core never makes them.
constexpr Operand canonical(std::uint64_t significand, std::uint16_t signExponent) {
    constexpr std::uint64_t integerBit = std::uint64_t{1} << 63;
    if ((signExponent & 0x7FFF) == 0)
        return {significand & ~integerBit, signExponent};
    return {significand | integerBit, signExponent};
}

struct Outcome {
    std::uint64_t significand = 0; // an extended result
    std::uint16_t signExponent = 0;
    std::uint64_t scalar = 0; // a double's bits, an integer, truth values
    unsigned flags = 0;
    bool operator==(const Outcome&) const = default;
};

// Keeps the compiler from moving a value's computation across the flag accesses.
template <class T> inline void pin(T& value) {
    asm volatile("" : "+m"(value) : : "memory");
}

// Runs the operation with every flag cleared first and reads the flags after it. The x87 unit must
// be in its Linux start-up mode (every exception masked, 64-bit precision, rounding to nearest).
template <class E> Outcome evaluate(Operation operation, Operand a, Operand b) {
    E x = E::fromBits(a.significand, a.signExponent);
    E y = E::fromBits(b.significand, b.signExponent);
    Outcome out;
    auto extendedResult = [&](E r) {
        out.significand = r.significand();
        out.signExponent = r.signExponent();
    };
    auto truth = [&](bool r) { out.scalar = r ? 1 : 0; };
    E::clearFlags();
    pin(x);
    pin(y);
    switch (operation) {
    case Operation::add: {
        E r = x + y;
        pin(r);
        extendedResult(r);
        break;
    }
    case Operation::subtract: {
        E r = x - y;
        pin(r);
        extendedResult(r);
        break;
    }
    case Operation::multiply: {
        E r = x * y;
        pin(r);
        extendedResult(r);
        break;
    }
    case Operation::divide: {
        E r = x / y;
        pin(r);
        extendedResult(r);
        break;
    }
    case Operation::negate: {
        E r = -x;
        pin(r);
        extendedResult(r);
        break;
    }
    case Operation::equal: {
        bool r = x == y;
        pin(r);
        truth(r);
        break;
    }
    case Operation::less: {
        bool r = x < y;
        pin(r);
        truth(r);
        break;
    }
    case Operation::lessEqual: {
        bool r = x <= y;
        pin(r);
        truth(r);
        break;
    }
    case Operation::greater: {
        bool r = x > y;
        pin(r);
        truth(r);
        break;
    }
    case Operation::greaterEqual: {
        bool r = x >= y;
        pin(r);
        truth(r);
        break;
    }
    case Operation::fromDouble: {
        double d = std::bit_cast<double>(a.significand);
        pin(d);
        E r(d);
        pin(r);
        extendedResult(r);
        break;
    }
    case Operation::fromInteger: {
        std::int64_t i = static_cast<std::int64_t>(a.significand);
        pin(i);
        E r(i);
        pin(r);
        extendedResult(r);
        break;
    }
    case Operation::toDouble: {
        double r = x.toDouble();
        pin(r);
        out.scalar = std::bit_cast<std::uint64_t>(r);
        break;
    }
    case Operation::toInteger: {
        std::int64_t r = x.toInt64();
        pin(r);
        out.scalar = static_cast<std::uint64_t>(r);
        break;
    }
    case Operation::classify:
        out.scalar = (x.isNaN() ? 1u : 0u) | (x.isInf() ? 2u : 0u) | (x.isFinite() ? 4u : 0u) |
                     (x.signBit() ? 8u : 0u);
        E::clearFlags();
        break;
    }
    out.flags = E::flags();
    E::clearFlags();
    return out;
}

// The same operation on both implementations.
struct Comparison {
    Outcome hardware, software;
    bool same() const { return hardware == software; }
};

inline Comparison compare(Operation operation, Operand a, Operand b) {
    return {evaluate<X87Extended>(operation, a, b), evaluate<SoftExtended>(operation, a, b)};
}

inline std::string describe(Operation operation, Operand a, Operand b, const Comparison& c) {
    char text[400];
    auto outcome = [](const Outcome& o) {
        char part[120];
        std::snprintf(part, sizeof part, "%04x:%016llx scalar %016llx flags %02x", o.signExponent,
                      static_cast<unsigned long long>(o.significand),
                      static_cast<unsigned long long>(o.scalar), o.flags);
        return std::string(part);
    };
    std::snprintf(text, sizeof text, "%s %04x:%016llx, %04x:%016llx: x87 %s, software %s",
                  nameOf(operation), a.signExponent, static_cast<unsigned long long>(a.significand),
                  b.signExponent, static_cast<unsigned long long>(b.significand),
                  outcome(c.hardware).c_str(), outcome(c.software).c_str());
    return text;
}

} // namespace teilwerk::differential

#endif
