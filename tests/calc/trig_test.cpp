// SPDX-License-Identifier: MIT
#include "teilwerk/trig.h"

#include "extended_testing.h"

#include <gtest/gtest.h>

namespace {

using teilwerk::arctangent;
using teilwerk::cosine;
using teilwerk::Extended;
using teilwerk::tangent;
using namespace teilwerk::literals;

// Compares cosine, tangent and arctangent with tables of reference values written as hexadecimal
// literals, which give the bits directly. The tables hold positive arguments; the loops multiply
// them by 1 and by -1, so one row also tests the symmetry of the function. Cosine and tangent must
// equal their references, while arctangent may differ by two units in the last place, a unit that
// ulpOf derives from the reference. Zeros, infinities and NaN have tests of their own, because
// there the sign bit or isNaN has to be asked. The tests share no state and can run in any order.
struct TrigCase {
    const char* name;
    Extended x, cos, tan;
};

// Exact values rounded to the nearest extended value, from tools/trig_reference.py cases.
const TrigCase trigCases[] = {
    {"least subnormal", 0x8p-16448_ext, 0x8p-3_ext, 0x8p-16448_ext},
    {"tiny", 0x8p-43_ext, 0x8p-3_ext, 0x8p-43_ext},
    {"2^-33", 0x8p-36_ext, 0x8p-3_ext, 0x8p-36_ext},
    {"2^-33 + ulp", 0x8.000000000000002p-36_ext, 0x8p-3_ext, 0x8.000000000000002p-36_ext},
    {"2^-32", 0x8p-35_ext, 0x8p-3_ext, 0x8p-35_ext},
    {"2^-20", 0x8p-23_ext, 0xf.fffffffff8p-4_ext, 0x8.0000000002aaaabp-23_ext},
    {"1e-5", 0xa.7c5ac471b478423p-20_ext, 0xf.fffffffc906404cp-4_ext, 0xa.7c5ac47334c6e4cp-20_ext},
    {"0.5", 0x8p-4_ext, 0xe.0a94032dbea7ceep-4_ext, 0x8.bda7adf9a3a5219p-4_ext},
    {"1", 0x8p-3_ext, 0x8.a51407da8345c92p-4_ext, 0xc.75922e5f71d2dc5p-3_ext},
    {"pi/4, also 45 degrees", 0xc.90fdaa22168c235p-4_ext, 0xb.504f333f9de6484p-4_ext, 0x8p-3_ext},
    {"below pi/4", 0xc.90fdaa22168c234p-4_ext, 0xb.504f333f9de6485p-4_ext,
     0xf.ffffffffffffffep-4_ext},
    {"above pi/4", 0xc.90fdaa22168c237p-4_ext, 0xb.504f333f9de6483p-4_ext,
     0x8.000000000000002p-3_ext},
    {"1.5", 0xcp-3_ext, 0x9.0deaa7e2fcd3a2p-7_ext, 0xe.19f6a85c43bbad3p+0_ext},
    {"pi/2, also 90 degrees and the fence at 0", 0xc.90fdaa22168c235p-3_ext,
     -0xe.ce675d1fc8f8cbbp-69_ext, -0x8.a51e04daabda35fp+62_ext},
    {"60 degrees", 0x8.60a91c16b9b2c24p-3_ext, 0xf.ffffffffffffffdp-5_ext,
     0xd.db3d742c26553a1p-3_ext},
    {"fence at 89.9", 0xe.4c3881dbb0fa77dp-13_ext, 0xf.fffe6726473207p-4_ext,
     0xe.4c39756d3db1dafp-13_ext},
    {"2", 0x8p-2_ext, -0xd.51132ba9b902522p-5_ext, -0x8.bd7b1704a87c1dbp-2_ext},
    {"pi, also the fence at -90", 0xc.90fdaa22168c235p-2_ext, -0x8p-3_ext,
     0xe.ce675d1fc8f8cbbp-68_ext},
    {"3pi/2", 0x9.6cbe3f9990e91a8p-1_ext, 0xd.8d66c2ebeb5d4c6p-66_ext,
     -0x9.71e224f6c0521c6p+59_ext},
    {"2pi", 0xc.90fdaa22168c235p-1_ext, 0x8p-3_ext, 0xe.ce675d1fc8f8cbbp-67_ext},
    {"10", 0xap+0_ext, -0xd.6cd64486358f905p-4_ext, 0xa.5faf9a5f1bc12fp-4_ext},
    {"100", 0xc.8p+3_ext, 0xd.cc0edfb32fefb2p-4_ext, -0x9.653a6b15ae9bd7dp-4_ext},
    {"1e6", 0xf.424p+16_ext, 0xe.fcefcc836996357p-4_ext, -0xb.f4bb455b9a60084p-5_ext},
    {"2^62", 0x8p+59_ext, -0xb.6158fc106383e05p-4_ext, 0xf.cff2df3327d3a09p-4_ext},
    {"2^63", 0x8p+60_ext, 0xc.1551bad9e19f383p-10_ext, 0xa.97a873abca0e6p+3_ext},
    {"2^64 - 1", 0xf.fffffffffffffffp+60_ext, -0x8.532032eca847e58p-4_ext,
     -0xd.217debef20b9d96p-3_ext},
    {"1e22", 0x8.78678326eac9p+70_ext, 0x8.5f167780e479c9ap-4_ext, -0xd.07bce0db592bba5p-3_ext},
    {"1e22 in radians of degrees", 0x9.762182c0fa063fp+64_ext, -0x9.dbcf2449ccb8882p-4_ext,
     -0xa.39dfd9d20deaa74p-3_ext},
    {"hardest double", 0xb.562d931650ff8p+846_ext, -0x8.a5739735d1177a3p-64_ext,
     -0xe.cdd4d3cbab1ad1dp+57_ext},
    {"largest double", 0xf.ffffffffffff8p+1020_ext, -0xf.fff31767d5ba9ep-4_ext,
     -0xa.29867f394a41dc7p-11_ext},
    {"1e4000", 0xd.1ba8323fe558c61p+13284_ext, 0xd.31143593ff9dec5p-4_ext,
     0xa.fb4fff78a51d56bp-4_ext},
    {"largest extended", 0xf.fffffffffffffffp+16380_ext, -0x8.00bbd0061d4f543p-6_ext,
     -0xf.de654994ce86fdbp-1_ext},
};

} // namespace

// Every row is met bit for bit: a change to the reduction or the series that moves any of these
// results by one unit shows here, where a tolerance would let it pass.
TEST(Trig, CosineAndTangentGiveTheNearestExtendedValue) {
    // A new row needs only the positive argument and its two results. The name goes into the
    // trace, since a failed comparison alone would not tell which row it came from.
    for (const auto& tc : trigCases) {
        SCOPED_TRACE(tc.name);
        // Multiplying by 1 or -1 is exact, so the negative argument is the precise mirror of the
        // row. Cosine is even and must give the same value for both signs; tangent is odd, so its
        // reference takes the sign too.
        for (const Extended sign : {1_ext, -1_ext}) {
            EXPECT_EQ(cosine(sign * tc.x), tc.cos);
            EXPECT_EQ(tangent(sign * tc.x), sign * tc.tan);
        }
    }
}

// Covers the arguments that a table compared with EXPECT_EQ cannot express: equality does not tell
// -0 from 0, and a NaN is not equal even to itself.
TEST(Trig, ZeroKeepsItsSignAndNonFiniteArgumentsGiveNaN) {
    EXPECT_EQ(cosine(-0_ext), 1_ext);
    // Both signs are asked for: a tangent that returned plain 0 for every zero would pass the
    // second check and fail this one.
    EXPECT_TRUE(tangent(-0_ext).signBit());
    EXPECT_FALSE(tangent(0_ext).signBit());
    using teilwerk::testing::infinity;
    using teilwerk::testing::quietNaN;
    for (const Extended x : {infinity<Extended>(), -infinity<Extended>(), quietNaN<Extended>()}) {
        EXPECT_TRUE(cosine(x).isNaN());
        EXPECT_TRUE(tangent(x).isNaN());
    }
}

namespace {

// Like the cosine table, this holds positive arguments with the name for the trace. Neighbouring
// values stand on both sides of a boundary, such as 0.4140625 and the next extended value, so that
// a step where two branches of the reduction join would show.
struct ArctangentCase {
    const char* name;
    Extended x, atan;
};

// Exact values rounded to the nearest extended value, from tools/trig_reference.py atan: the
// ends of each range of the argument reduction and the leans a test cut measures.
const ArctangentCase arctangentCases[] = {
    {"2^-33, below which atan x rounds to x", 0x8p-36_ext, 0x8p-36_ext},
    {"1e-5", 0xa.7c5ac471b478423p-20_ext, 0xa.7c5ac47034299fap-20_ext},
    {"0.1", 0xc.ccccccccccccccdp-7_ext, 0xc.c1f1417166261d7p-7_ext},
    {"0.4140625, the last without the shift", 0xd.4p-5_ext, 0xc.8fef3e686331221p-5_ext},
    {"0.4140625 + ulp, the first with it", 0xd.400000000000001p-5_ext, 0xc.8fef3e686331222p-5_ext},
    {"0.5", 0x8p-4_ext, 0xe.d63382b0dda7b45p-5_ext},
    {"a lean of about 32 degrees", 0xa.1eb851eb851eb85p-4_ext, 0x9.060a0630d788975p-4_ext},
    {"1 - ulp", 0xf.fffffffffffffffp-4_ext, 0xc.90fdaa22168c234p-4_ext},
    {"1 + ulp", 0x8.000000000000001p-3_ext, 0xc.90fdaa22168c236p-4_ext},
    {"tan 44 degrees", 0xf.7376129e92317fap-4_ext, 0xc.49808f98cc173efp-4_ext},
    {"2", 0x8p-2_ext, 0x8.db70c975df22363p-3_ext},
    {"10", 0xap+0_ext, 0xb.c4de960b0029c17p-3_ext},
    {"1e6", 0xf.424p+16_ext, 0xc.90fd23ea5986741p-3_ext},
    {"2^40", 0x8p+37_ext, 0xc.90fdaa220e8c235p-3_ext},
    {"largest double", 0xf.ffffffffffff8p+1020_ext, 0xc.90fdaa22168c235p-3_ext},
};

// One unit in the last place of a normal extended value above 2^-16000.
Extended ulpOf(Extended x) {
    // The significand 2^63 has just the top bit set and stands for 1.0, so the result is a pure
    // power of two, 63 binary places below the leading bit of x. For x = 1 the exponent field is
    // 0x3FFF, or 16383; less 63 it is 16320, which is 2^-63. The mask drops the sign of x. With an
    // exponent field below 63 the difference would be negative and the cast would wrap round to a
    // huge exponent.
    return Extended::fromBits(std::uint64_t{1} << 63,
                              static_cast<std::uint16_t>((x.signExponent() & 0x7FFF) - 63));
}

} // namespace

// Within two units of the nearest: the series and the reduction's steps each round once.
TEST(Trig, ArctangentIsWithinTwoUnitsInTheLastPlace) {
    for (const auto& tc : arctangentCases) {
        SCOPED_TRACE(tc.name);
        for (const Extended sign : {1_ext, -1_ext}) {
            // The two operands are nearly equal, so the subtraction is exact and adds no rounding
            // error of its own to the one being measured.
            const Extended error = arctangent(sign * tc.x) - sign * tc.atan;
            // The reference in the table is positive, so one unit serves for both signs of the
            // argument. A NaN result fails as well, because no comparison with it holds.
            EXPECT_LE(error.signBit() ? -error : error, 2_ext * ulpOf(tc.atan))
                << teilwerk::testing::hexOf(arctangent(sign * tc.x));
        }
    }
    // Here the tolerance is not enough: the arctangent of 1 has to be the extended value nearest
    // to pi/4 itself.
    EXPECT_EQ(arctangent(1_ext), 0xc.90fdaa22168c235p-4_ext);
}

// Outside the table for two reasons: a sign of zero is invisible to a comparison, and at infinity
// the result must be the extended pi/2 exactly, without the two units allowed above.
TEST(Trig, ArctangentKeepsTheSignOfZeroAndEndsAtTheRightAngles) {
    EXPECT_EQ(arctangent(0_ext), 0_ext);
    EXPECT_FALSE(arctangent(0_ext).signBit());
    EXPECT_TRUE(arctangent(-0_ext).signBit());
    using teilwerk::testing::infinity;
    using teilwerk::testing::quietNaN;
    EXPECT_EQ(arctangent(infinity<Extended>()), 0xc.90fdaa22168c235p-3_ext);
    EXPECT_EQ(arctangent(-infinity<Extended>()), -0xc.90fdaa22168c235p-3_ext);
    EXPECT_TRUE(arctangent(quietNaN<Extended>()).isNaN());
}
