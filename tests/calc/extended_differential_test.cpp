// SPDX-License-Identifier: MIT
// The software extended arithmetic against the x87 unit, bit for bit: every operation the core
// uses, on operands from every region of the format (zeros, subnormals, the normal range's ends,
// ties of the rounding, overflow and underflow by one step, infinities, NaNs), and on a large
// random sample. The result's 80 bits and the exception flags must be the same.
#include "extended_pair.h"

#if defined(TEILWERK_HAVE_EXTENDED_PAIR)

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

using namespace teilwerk::differential;

constexpr std::uint64_t integerBit = std::uint64_t{1} << 63;
constexpr std::uint64_t allOnes = ~std::uint64_t{0};
constexpr std::uint16_t bias = 16383;
constexpr std::uint16_t negative = 0x8000;

// value = significand * 2^(exponent - 16383 - 63), normal
constexpr Operand normal(std::uint64_t significand, int exponent) {
    return canonical(significand, static_cast<std::uint16_t>(exponent + bias));
}

// The regions of the format, positive; each also enters negated.
const Operand specialMagnitudes[] = {
    {0, 0},                             // zero
    {1, 0},                             // the least subnormal
    {2, 0},                             //
    {3, 0},                             // 1.5 times the least subnormal
    {0x0000000123456789, 0},            // a subnormal
    {integerBit - 1, 0},                // the largest subnormal
    {integerBit, 1},                    // the least normal
    {integerBit + 1, 1},                //
    {allOnes, 1},                       // below twice the least normal
    {integerBit, 2},                    //
    normal(integerBit, 0),              // 1
    normal(integerBit + 1, 0),          // 1 + ulp
    normal(integerBit | 1ULL << 62, 0), // 1.5
    normal(allOnes, 0),                 // 2 - ulp
    normal(integerBit, 1),              // 2
    normal(0xC000000000000000, 1),      // 3
    normal(0xA000000000000000, 3),      // 10
    normal(0xC90FDAA22168C235, 1),      // pi
    normal(0xCCCCCCCCCCCCCCCD, -4),     // 0.1
    normal(integerBit, -64),            // half an ulp of 1: 1 + it is a tie
    normal(integerBit, -65),            //
    normal(0xC000000000000000, -65),    // three quarters of an ulp of 1
    normal(integerBit + 1, -64),        // just above half an ulp of 1
    normal(integerBit, 63),             // 2^63
    normal(allOnes, 63),                // 2^64 - 1
    normal(integerBit, 62),             // 2^62
    normal(0xFFFFFFFFFFFFF800, 1023),   // the largest double
    normal(0xFFFFFFFFFFFFFC00, 1023),   // halfway above it: rounds to infinity
    normal(0xFFFFFFFFFFFFFBFF, 1023),   // just below that tie
    normal(integerBit, -1022),          // the least normal double
    normal(0xFFFFFFFFFFFFFC00, -1023),  // rounds up to it at 53 bits
    normal(0xFFFFFFFFFFFFF800, -1023),  // the largest subnormal double
    normal(integerBit, -1074),          // the least subnormal double
    normal(integerBit, -1075),          // half of it: a tie to zero
    normal(0xC000000000000000, -1074),  // 1.5 of it: a tie to two
    normal(integerBit, -1076),          // a quarter of it
    {allOnes, 0x7FFE},                  // the largest extended
    {allOnes - 1, 0x7FFE},              //
    {integerBit, 0x7FFE},               //
    {integerBit, 0x7FFD},               //
    {integerBit, 0x7FFF},               // infinity
    {0xC000000000000000, 0x7FFF},       // the default NaN's magnitude
    {0xC000000000001234, 0x7FFF},       // a quiet NaN
    {0xC000000000001235, 0x7FFF},       // a larger one
    {0x8000000000000001, 0x7FFF},       // a signalling NaN
    {0x8000000000001234, 0x7FFF},       // a signalling NaN like the quiet one
    {0xBFFFFFFFFFFFFFFF, 0x7FFF},       // the largest signalling NaN
};

std::vector<Operand> specialOperands() {
    std::vector<Operand> operands;
    for (const Operand& m : specialMagnitudes) {
        operands.push_back(m);
        operands.push_back({m.significand, static_cast<std::uint16_t>(m.signExponent | negative)});
    }
    return operands;
}

// Reports the first few differing cases and counts them all.
class Differences {
  public:
    void check(Operation operation, Operand a, Operand b) {
        ++m_checked;
        const Comparison c = compare(operation, a, b);
        if (c.same())
            return;
        if (++m_count <= 10)
            ADD_FAILURE() << describe(operation, a, b, c);
    }
    ~Differences() { EXPECT_EQ(m_count, 0) << "of " << m_checked << " operations differ"; }

  private:
    long m_count = 0;
    long m_checked = 0;
};

constexpr Operation binaryOperations[] = {
    Operation::add,       Operation::subtract, Operation::multiply,
    Operation::divide,    Operation::equal,    Operation::less,
    Operation::lessEqual, Operation::greater,  Operation::greaterEqual};
constexpr Operation unaryOperations[] = {Operation::negate, Operation::toDouble,
                                         Operation::toInteger, Operation::classify};

TEST(ExtendedDifferential, EveryPairOfSpecialOperands) {
    const std::vector<Operand> operands = specialOperands();
    Differences differences;
    for (Operation operation : binaryOperations)
        for (const Operand& a : operands)
            for (const Operand& b : operands)
                differences.check(operation, a, b);
    for (Operation operation : unaryOperations)
        for (const Operand& a : operands)
            differences.check(operation, a, {0, 0});
}

// Ties and steps out of range that the table of regions does not reach with one pair.
TEST(ExtendedDifferential, RoundingTiesAndRangeEdges) {
    struct Case {
        Operation operation;
        Operand a, b;
    };
    const Case cases[] = {
        // 1 + half an ulp and (1 + ulp) + half an ulp: ties to the even neighbour, down and up
        {Operation::add, normal(integerBit, 0), normal(integerBit, -64)},
        {Operation::add, normal(integerBit + 1, 0), normal(integerBit, -64)},
        // (2^32 + 1)^2 = 2^64 + 2^33 + 1: the sticky one decides against the tie
        {Operation::multiply, normal(0x8000000080000000, 0), normal(0x8000000080000000, 0)},
        {Operation::multiply, normal(0x8000000100000000, 0), normal(0x8000000100000000, 0)},
        // the largest extended times 1 + ulp, plus half its ulp: overflow by one step
        {Operation::multiply, {allOnes, 0x7FFE}, normal(integerBit + 1, 0)},
        {Operation::add, {allOnes, 0x7FFE}, {integerBit, 0x7FFE - 64}},
        {Operation::add, {allOnes, 0x7FFE}, {allOnes, 0x7FFE - 65}},
        {Operation::multiply, {integerBit, 0x7FFE}, normal(integerBit, 1)},
        // the least normal halved (exact, subnormal) and thirded (inexact): underflow by one step
        {Operation::divide, {integerBit, 1}, normal(integerBit, 1)},
        {Operation::divide, {integerBit, 1}, normal(0xC000000000000000, 1)},
        // just below the least normal, rounding up to it: tiny before rounding, not after
        {Operation::multiply, {integerBit, 1}, normal(allOnes, -1)},
        {Operation::multiply, {allOnes, 1}, normal(allOnes, -1)},
        // the least subnormal halved: a tie to zero; 1.5 of it halved: a tie to two
        {Operation::divide, {1, 0}, normal(integerBit, 1)},
        {Operation::divide, {3, 0}, normal(integerBit, 1)},
        {Operation::multiply, {3, 0}, normal(integerBit, -1)},
        // subtraction that cancels to a subnormal, exactly
        {Operation::subtract, {integerBit + 1, 1}, {integerBit, 1}},
        {Operation::subtract, {integerBit, 2}, {allOnes, 1}},
        // cancellation across a one-place alignment, and a sticky bit far below
        {Operation::subtract, normal(integerBit, 1), normal(allOnes, 0)},
        {Operation::subtract, normal(integerBit, 0), normal(integerBit, -200)},
        {Operation::add, normal(allOnes, 0), normal(integerBit, -200)},
    };
    Differences differences;
    for (const Case& c : cases) {
        differences.check(c.operation, c.a, c.b);
        differences.check(c.operation, c.b, c.a);
    }
    for (std::int64_t i : {std::int64_t{0}, std::int64_t{1}, std::int64_t{-1}, INT64_MAX, INT64_MIN,
                           std::int64_t{1000000000000000000}, std::int64_t{-45}})
        differences.check(Operation::fromInteger, {static_cast<std::uint64_t>(i), 0}, {0, 0});
    // Truncation at the ends of the 64-bit range: -2^63 - 1/2 truncates into it, 2^63 does not.
    for (const Operand& a : {normal(0x8000000000000001, 63), normal(integerBit, 63),
                             canonical(integerBit, negative | (bias + 63)),
                             canonical(integerBit | 1, negative | (bias + 63)),
                             canonical(allOnes, negative | (bias + 62)), normal(integerBit, -1)})
        differences.check(Operation::toInteger, a, {0, 0});
}

// Operands drawn to meet each other: exponents from every region, with the second operand often
// close to the first, and significands full or sparse (sparse ones make ties).
class RandomOperands {
  public:
    Operand next() {
        std::uint64_t significand = m_random();
        switch (m_random() % 6) {
        case 0: // a few leading bits
            significand &= ~(allOnes >> (1 + m_random() % 16));
            break;
        case 1: // a run of ones at the end
            significand |= allOnes >> (m_random() % 64);
            break;
        case 2: // the leading bit and the last, or one more anywhere: bits that an alignment
                // pushes out, so that only the sticky bit keeps them
            significand = integerBit | std::uint64_t{1} << (m_random() % 2 ? 0 : m_random() % 64);
            break;
        case 3: // a power of two
            significand = integerBit;
            break;
        default:
            break;
        }
        std::uint16_t exponent;
        switch (m_random() % 8) {
        case 0:
            exponent = static_cast<std::uint16_t>(m_random() % 0x8000); // anywhere
            break;
        case 1:
            exponent = static_cast<std::uint16_t>(m_random() % 80); // subnormal and lowest
            break;
        case 2:
            exponent = static_cast<std::uint16_t>(0x7FFF - m_random() % 80); // highest, inf, NaN
            break;
        case 3: // the double's range ends
            exponent = static_cast<std::uint16_t>(bias + (m_random() % 2 ? 1023 : -1022) +
                                                  static_cast<int>(m_random() % 120) - 60);
            break;
        default:
            exponent = static_cast<std::uint16_t>(bias + static_cast<int>(m_random() % 140) - 70);
            break;
        }
        const std::uint16_t sign = m_random() % 2 ? negative : 0;
        return canonical(significand, static_cast<std::uint16_t>(sign | exponent));
    }
    // A partner for a: often of a nearby exponent, so that sums align and cancel.
    Operand partner(Operand a) {
        Operand b = next();
        if (m_random() % 2 == 0) {
            // Near a's exponent, and often one significand's length away, where a sum keeps the
            // smaller operand's last bits only in its sticky bit.
            const int distance = m_random() % 2   ? static_cast<int>(m_random() % 131) - 65
                                 : m_random() % 2 ? 63 + static_cast<int>(m_random() % 4)
                                                  : -63 - static_cast<int>(m_random() % 4);
            const int exponent = (a.signExponent & 0x7FFF) + distance;
            if (exponent >= 0 && exponent < 0x7FFF)
                b = canonical(b.significand,
                              static_cast<std::uint16_t>((b.signExponent & negative) | exponent));
        }
        if (m_random() % 8 == 0) // the same significand: exact cancellation and equality
            b = canonical(a.significand, b.signExponent);
        return b;
    }
    std::uint64_t bits() { return m_random(); }

  private:
    std::mt19937_64 m_random{20261217}; // fixed, so that a failure repeats
};

TEST(ExtendedDifferential, LargeRandomSample) {
    constexpr int perOperation = 200000;
    RandomOperands operands;
    Differences differences;
    for (Operation operation : binaryOperations) {
        for (int i = 0; i < perOperation; ++i) {
            const Operand a = operands.next();
            differences.check(operation, a, operands.partner(a));
        }
    }
    for (Operation operation : unaryOperations)
        for (int i = 0; i < perOperation; ++i)
            differences.check(operation, operands.next(), {0, 0});
    // Doubles and integers from their whole range of bits: subnormals, NaNs, the lot.
    for (int i = 0; i < perOperation; ++i) {
        differences.check(Operation::fromDouble, {operands.bits(), 0}, {0, 0});
        differences.check(Operation::fromInteger, {operands.bits() >> (operands.bits() % 64), 0},
                          {0, 0});
    }
}

} // namespace

#endif
