// SPDX-License-Identifier: MIT
#include "teilwerk/trig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using teilwerk::cosine;
using teilwerk::tangent;

struct TrigCase {
    const char* name;
    long double x, cos, tan;
};

// Exact values rounded to the nearest extended value, from tools/trig_reference.py cases.
const TrigCase trigCases[] = {
    {"least subnormal", 0x8p-16448L, 0x8p-3L, 0x8p-16448L},
    {"tiny", 0x8p-43L, 0x8p-3L, 0x8p-43L},
    {"2^-33", 0x8p-36L, 0x8p-3L, 0x8p-36L},
    {"2^-33 + ulp", 0x8.000000000000002p-36L, 0x8p-3L, 0x8.000000000000002p-36L},
    {"2^-32", 0x8p-35L, 0x8p-3L, 0x8p-35L},
    {"2^-20", 0x8p-23L, 0xf.fffffffff8p-4L, 0x8.0000000002aaaabp-23L},
    {"1e-5", 0xa.7c5ac471b478423p-20L, 0xf.fffffffc906404cp-4L, 0xa.7c5ac47334c6e4cp-20L},
    {"0.5", 0x8p-4L, 0xe.0a94032dbea7ceep-4L, 0x8.bda7adf9a3a5219p-4L},
    {"1", 0x8p-3L, 0x8.a51407da8345c92p-4L, 0xc.75922e5f71d2dc5p-3L},
    {"pi/4, also 45 degrees", 0xc.90fdaa22168c235p-4L, 0xb.504f333f9de6484p-4L, 0x8p-3L},
    {"below pi/4", 0xc.90fdaa22168c234p-4L, 0xb.504f333f9de6485p-4L, 0xf.ffffffffffffffep-4L},
    {"above pi/4", 0xc.90fdaa22168c237p-4L, 0xb.504f333f9de6483p-4L, 0x8.000000000000002p-3L},
    {"1.5", 0xcp-3L, 0x9.0deaa7e2fcd3a2p-7L, 0xe.19f6a85c43bbad3p+0L},
    {"pi/2, also 90 degrees and the fence at 0", 0xc.90fdaa22168c235p-3L, -0xe.ce675d1fc8f8cbbp-69L,
     -0x8.a51e04daabda35fp+62L},
    {"60 degrees", 0x8.60a91c16b9b2c24p-3L, 0xf.ffffffffffffffdp-5L, 0xd.db3d742c26553a1p-3L},
    {"fence at 89.9", 0xe.4c3881dbb0fa77dp-13L, 0xf.fffe6726473207p-4L, 0xe.4c39756d3db1dafp-13L},
    {"2", 0x8p-2L, -0xd.51132ba9b902522p-5L, -0x8.bd7b1704a87c1dbp-2L},
    {"pi, also the fence at -90", 0xc.90fdaa22168c235p-2L, -0x8p-3L, 0xe.ce675d1fc8f8cbbp-68L},
    {"3pi/2", 0x9.6cbe3f9990e91a8p-1L, 0xd.8d66c2ebeb5d4c6p-66L, -0x9.71e224f6c0521c6p+59L},
    {"2pi", 0xc.90fdaa22168c235p-1L, 0x8p-3L, 0xe.ce675d1fc8f8cbbp-67L},
    {"10", 0xap+0L, -0xd.6cd64486358f905p-4L, 0xa.5faf9a5f1bc12fp-4L},
    {"100", 0xc.8p+3L, 0xd.cc0edfb32fefb2p-4L, -0x9.653a6b15ae9bd7dp-4L},
    {"1e6", 0xf.424p+16L, 0xe.fcefcc836996357p-4L, -0xb.f4bb455b9a60084p-5L},
    {"2^62", 0x8p+59L, -0xb.6158fc106383e05p-4L, 0xf.cff2df3327d3a09p-4L},
    {"2^63", 0x8p+60L, 0xc.1551bad9e19f383p-10L, 0xa.97a873abca0e6p+3L},
    {"2^64 - 1", 0xf.fffffffffffffffp+60L, -0x8.532032eca847e58p-4L, -0xd.217debef20b9d96p-3L},
    {"1e22", 0x8.78678326eac9p+70L, 0x8.5f167780e479c9ap-4L, -0xd.07bce0db592bba5p-3L},
    {"1e22 in radians of degrees", 0x9.762182c0fa063fp+64L, -0x9.dbcf2449ccb8882p-4L,
     -0xa.39dfd9d20deaa74p-3L},
    {"hardest double", 0xb.562d931650ff8p+846L, -0x8.a5739735d1177a3p-64L,
     -0xe.cdd4d3cbab1ad1dp+57L},
    {"largest double", 0xf.ffffffffffff8p+1020L, -0xf.fff31767d5ba9ep-4L,
     -0xa.29867f394a41dc7p-11L},
    {"1e4000", 0xd.1ba8323fe558c61p+13284L, 0xd.31143593ff9dec5p-4L, 0xa.fb4fff78a51d56bp-4L},
    {"largest extended", 0xf.fffffffffffffffp+16380L, -0x8.00bbd0061d4f543p-6L,
     -0xf.de654994ce86fdbp-1L},
};

} // namespace

// Every row is met bit for bit: a change to the reduction or the series that moves any of these
// results by one unit shows here, where a tolerance would let it pass.
TEST(Trig, CosineAndTangentGiveTheNearestExtendedValue) {
    for (const auto& tc : trigCases) {
        SCOPED_TRACE(tc.name);
        for (const long double sign : {1.0L, -1.0L}) {
            const long double c = cosine(sign * tc.x);
            const long double t = tangent(sign * tc.x);
            EXPECT_EQ(c, tc.cos) << std::hexfloat << c << " want " << tc.cos;
            EXPECT_EQ(t, sign * tc.tan) << std::hexfloat << t << " want " << sign * tc.tan;
        }
    }
}

TEST(Trig, ZeroKeepsItsSignAndNonFiniteArgumentsGiveNaN) {
    EXPECT_EQ(cosine(-0.0L), 1.0L);
    EXPECT_TRUE(std::signbit(tangent(-0.0L)));
    EXPECT_FALSE(std::signbit(tangent(0.0L)));
    for (const long double x : {std::numeric_limits<long double>::infinity(),
                                -std::numeric_limits<long double>::infinity(),
                                std::numeric_limits<long double>::quiet_NaN()}) {
        EXPECT_TRUE(std::isnan(cosine(x)));
        EXPECT_TRUE(std::isnan(tangent(x)));
    }
}
