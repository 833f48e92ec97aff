// SPDX-License-Identifier: MIT
#include "teilwerk/numbertext.h"

#include "teilwerk/fpu.h"

#include "bounded_text.h"
#include "extended_testing.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace {

using teilwerk::EConvertError;
using teilwerk::Extended;
using teilwerk::numberToText;
using teilwerk::textToNumber;
using teilwerk::testing::sameExtended;
using namespace teilwerk::literals;

// Readable form of a UTF-16 text for traces and messages.
std::string printable(std::u16string_view text) {
    std::string out;
    for (char16_t c : text) {
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c));
            out += escape;
        }
    }
    return out;
}

std::string hexOf(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%a", value);
    return buffer;
}

// The tables are written for the separator ','; for '.' the two characters trade places, so
// "1.5" (rejected with ',') becomes "1,5" (rejected with '.').
std::u16string withSeparator(std::u16string_view text, char16_t separator) {
    std::u16string out(text);
    if (separator == u'.') {
        for (char16_t& c : out)
            c = c == u',' ? u'.' : c == u'.' ? u',' : c;
    }
    return out;
}

constexpr char16_t bothSeparators[] = {u',', u'.'};

// The caller's x87 control word and floating-point environment, put back at the end of a test
// that changes them, even when an expectation fails.
class FloatingPointRestorer {
  public:
    FloatingPointRestorer() {
        std::fegetenv(&m_environment);
#if defined(TEILWERK_HAVE_X87_EXTENDED)
        m_controlWord = teilwerk::x87ControlWord();
#endif
    }
    ~FloatingPointRestorer() {
        std::fesetenv(&m_environment);
#if defined(TEILWERK_HAVE_X87_EXTENDED)
        teilwerk::setX87ControlWord(m_controlWord);
#endif
    }

  private:
    std::fenv_t m_environment;
#if defined(TEILWERK_HAVE_X87_EXTENDED)
    std::uint16_t m_controlWord = 0;
#endif
};

class NumberTextTest : public ::testing::Test {};

struct ReadCase {
    std::u16string_view text;
    Extended expected;
};

// Expected values are the extended results bit for bit, from an exact model of the accumulation
// and the power-of-ten scaling.
const ReadCase acceptedTexts[] = {
    {u"3,0", 3.0_ext},
    {u"45", 45.0_ext},
    {u" 45 ", 45.0_ext},
    {u"4,24", 0x8.7AE147AE147AE14p-1_ext},
    {u"0,1", 0xC.CCCCCCCCCCCCCCDp-7_ext},
    {u"2031,170299", 0xF.DE57316E3715400p+7_ext},
    {u"-0,5", -0.5_ext},
    {u"+,5", 0.5_ext},
    {u"5,", 5.0_ext},
    {u",", 0.0_ext},
    {u"-,", -0.0_ext},
    {u"-0", -0.0_ext},
    {u",e7", 0.0_ext},
    {u"007", 7.0_ext},
    {u"1e3", 1000.0_ext},
    {u"2,5E-1", 0.25_ext},
    {u"1,5E+2", 150.0_ext},
    {u"1E", 1.0_ext},
    {u"1e-", 1.0_ext},
    {u"1E+", 1.0_ext},
    {u"1E00000000000000000012", 1e12_ext},
    {u"0E4999", 0.0_ext},
    // 19 digits, above 2^63, scaled up and down by exact powers: one rounding at most
    {u"9876543210987654321", 0x8.91087B8E3B70CB1p+60_ext},
    {u"98765432109876543,21E20", 0xE.DC4E5A2C066DF43p+119_ext},
    {u"0,9876543210987654321", 0xF.CD6E9E0DF4DC34Ap-4_ext},
    // more digits than 2^64 holds: the accumulator rounds at every step
    {u"123456789012345678901", 0xD.629D3F025E6CD86p+63_ext},
    // one rounded power
    {u"0,000000000000000000000000000001", 0xA.2425FF75E14FC31p-103_ext},
    // two rounded powers; beyond the double range either way
    {u"1e400", 0xD.A763FC8CB9FF9E5p+1325_ext},
    {u"1E500", 0xF.9B2FF649B8695D7p+1657_ext},
    {u"1e-400", 0x9.5FE7E07C91EFAFAp-1332_ext},
    // three rounded powers
    {u"123,456E-1000", 0x8.1C3DB78ABD8FAD9p-3318_ext},
    {u"9,87654321E1234", 0xB.D22A6C5EAAEBDD5p+4099_ext},
    // just inside the extended range
    {u"1,18973149535723176502e4932", 0xF.FFFFFFFFFFFFFFCp+16380_ext},
};

TEST_F(NumberTextTest, ReadsAcceptedTextsToTheExactExtendedValue) {
    for (char16_t separator : bothSeparators) {
        for (const ReadCase& c : acceptedTexts) {
            const std::u16string text = withSeparator(c.text, separator);
            SCOPED_TRACE(printable(text));
            Extended value{};
            ASSERT_NO_THROW(value = textToNumber(text, separator));
            EXPECT_TRUE(sameExtended(value, c.expected));
        }
    }
}

const std::u16string_view rejectedTexts[] = {
    u"",
    u" ",
    u"-",
    u"+",
    u"- 5",
    u"+-1",
    u"E5",
    u"e",
    u"1.5",
    u"1.000",
    u"1 000",
    u"1,2,3",
    u"1E 5",
    u"1E1,5",
    u"1E--5",
    u"12,5 mm",
    u"INF",
    u"NAN",
    u"\t1",
    u"1\t",
    u"\u00A01",          // no-break space
    u"1\u00A0",          //
    u"\uFF11",           // fullwidth digit one
    u"1\u00BD",          // vulgar fraction one half
    u"1e4999",           // beyond the extended range
    u"1,2e4932",         //
    u"1E5000",           // a digit after the one that made the exponent reach 500
    u"1E00000000005000", //
};

TEST_F(NumberTextTest, RejectsTextsOutsideTheGrammarOrTheExtendedRange) {
    for (char16_t separator : bothSeparators) {
        for (std::u16string_view rejected : rejectedTexts) {
            const std::u16string text = withSeparator(rejected, separator);
            SCOPED_TRACE(printable(text));
            EXPECT_THROW(textToNumber(text, separator), EConvertError);
        }
    }
}

// A text is often a view into a longer buffer. Whatever character follows the view, one that
// could continue the number or not, takes no part in it; and a text that ends where its heap block
// ends is read without touching the memory behind it.
TEST_F(NumberTextTest, ReadsNothingPastTheEndOfTheText) {
    constexpr std::u16string_view followers = u"09 ,.+-eE";
    const auto read = [](std::u16string_view text) { return textToNumber(text, u','); };
    for (const ReadCase& c : acceptedTexts) {
        SCOPED_TRACE(printable(c.text));
        Extended value{};
        ASSERT_NO_THROW(value = read(TextAtBlockEnd(c.text).view()));
        EXPECT_TRUE(sameExtended(value, c.expected));
        for (char16_t next : followers) {
            SCOPED_TRACE("followed by " + printable(std::u16string_view(&next, 1)));
            ASSERT_NO_THROW(value = read(TextFollowedBy(c.text, next).view()));
            EXPECT_TRUE(sameExtended(value, c.expected));
        }
    }
    for (std::u16string_view rejected : rejectedTexts) {
        SCOPED_TRACE(printable(rejected));
        EXPECT_THROW(read(TextAtBlockEnd(rejected).view()), EConvertError);
        for (char16_t next : followers) {
            SCOPED_TRACE("followed by " + printable(std::u16string_view(&next, 1)));
            EXPECT_THROW(read(TextFollowedBy(rejected, next).view()), EConvertError);
        }
    }
}

TEST_F(NumberTextTest, ReadsOnlyTheGivenSeparator) {
    EXPECT_TRUE(sameExtended(textToNumber(u"1.5", u'.'), 1.5_ext));
    EXPECT_TRUE(sameExtended(textToNumber(u"3.0", u'.'), 3.0_ext));
    EXPECT_THROW(textToNumber(u"3,0", u'.'), EConvertError);
    EXPECT_THROW(textToNumber(u"1,5", u'.'), EConvertError);

    // A separator outside ASCII is read as itself.
    EXPECT_TRUE(sameExtended(textToNumber(u"1\u066B5", u'\u066B'), 1.5_ext));
    EXPECT_THROW(textToNumber(u"1,5", u'\u066B'), EConvertError);
}

TEST_F(NumberTextTest, NarrowsToTheDoublesThatTheCalculationSees) {
    // Short texts give the nearest double ...
    EXPECT_EQ(textToNumber(u"3,0", u',').toDouble(), 3.0);
    EXPECT_EQ(textToNumber(u"4,24", u',').toDouble(), 4.24);
    EXPECT_EQ(textToNumber(u"0,1", u',').toDouble(), 0.1);
    // ... but rounding twice, to extended and then to double, can end one unit lower.
    const double narrowed = textToNumber(u"2031,170299", u',').toDouble();
    EXPECT_EQ(narrowed, 0x1.fbcae62dc6e2ap+10);
    EXPECT_EQ(narrowed, std::nextafter(2031.170299, 0.0));
}

TEST_F(NumberTextTest, ReadsVeryLongTexts) {
    // 10^-5201: the power is beyond every factor, the division gives zero without complaint.
    std::u16string tiny = u"0," + std::u16string(5200, u'0') + u"1";
    EXPECT_TRUE(sameExtended(textToNumber(tiny, u','), 0.0_ext));
    // A value too small for the normal extended range becomes subnormal.
    const Extended subnormal = textToNumber(u"1e-4940", u',');
    EXPECT_GT(subnormal, 0_ext);
    EXPECT_LT(subnormal, 0x8p-16385_ext); // the smallest normal
    // 5000 integer digits overflow the accumulator even though the exponent would scale down.
    const std::u16string huge = std::u16string(5000, u'9') + u"E-4999";
    EXPECT_THROW(textToNumber(huge, u','), EConvertError);
}

TEST_F(NumberTextTest, ErrorMessageNamesTheText) {
    const std::u16string_view texts[] = {u"12,5 mm", u"1\u00BD", u"", u"\xD800x"};
    const std::string named[] = {"\"12,5 mm\"", "\"1\xC2\xBD\"", "\"\"", "\"\xEF\xBF\xBDx\""};
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        SCOPED_TRACE(printable(texts[i]));
        try {
            textToNumber(texts[i], u',');
            ADD_FAILURE() << "accepted";
        } catch (const EConvertError& error) {
            EXPECT_NE(std::string(error.what()).find(named[i]), std::string::npos) << error.what();
        }
    }
}

// Every power of ten the scaling uses is the extended value nearest to it; the C library's
// strtold rounds correctly, and "1E<m>" applies exactly one of these factors to 1. Only where the
// C library's long double is the extended format; elsewhere the table's generator vouches for it.
TEST_F(NumberTextTest, PowersOfTenAreTheNearestExtendedValues) {
    if (std::numeric_limits<long double>::digits != 64)
        GTEST_SKIP() << "long double is not the x87 extended format here";
    std::vector<int> powers;
    for (int r = 0; r < 32; ++r)
        powers.push_back(r);
    for (int j = 1; j < 16; ++j)
        powers.push_back(32 * j);
    for (int i = 1; i < 10; ++i)
        powers.push_back(512 * i);
    for (int m : powers) {
        const std::string text = "1e" + std::to_string(m);
        SCOPED_TRACE(text);
        const long double nearest = std::strtold(text.c_str(), nullptr);
        std::uint64_t significand = 0;
        std::uint16_t signExponent = 0;
        std::memcpy(&significand, &nearest, sizeof significand);
        std::memcpy(&signExponent, reinterpret_cast<const char*>(&nearest) + 8,
                    sizeof signExponent);
        EXPECT_TRUE(sameExtended(textToNumber(std::u16string(text.begin(), text.end()), u'.'),
                                 Extended::fromBits(significand, signExponent)));
    }
}

struct WriteCase {
    double value;
    std::u16string_view expected;
};

const WriteCase writtenValues[] = {
    {0.0, u"0,00"},
    {-0.0, u"0,00"},
    {3.0, u"3,00"},
    {4.242640687119285, u"4,24"},
    {0.125, u"0,13"},
    {0.375, u"0,38"},
    {2.675, u"2,67"},       // 2.67499999999999982...
    {1.005, u"1,00"},       // 1.00499999999999989...
    {0.005, u"0,01"},       // 0.00500000000000000010...
    {-0.005, u"-0,01"},     //
    {0.015, u"0,01"},       // 0.01499999999999999944...
    {0.025, u"0,03"},       // 0.02500000000000000138...
    {-0.001, u"0,00"},      // keeps no digit, so no sign
    {-0.004, u"0,00"},      //
    {0.00001, u"0,00"},     //
    {1011.005, u"1011,01"}, // 1011.00499999999999545...: 18 digits round to ...500
    {99.995, u"100,00"},    // carry out of the first digit
    {12345.678, u"12345,70"},
    {99999.95, u"99999,90"}, // 99999.9499999999970...
    {123456.78, u"123457,00"},
    {999999.4, u"999999,00"},
    {999999.5, u"1E06"},
    {1000000.0, u"1E06"},
    {1234567.8, u"1,23457E06"},
    {1.2e20, u"1,2E20"},
    {-1.2e20, u"-1,2E20"},
    {1e100, u"1E100"},
    {std::numeric_limits<double>::max(), u"1,79769E308"},
    {std::numeric_limits<double>::denorm_min(), u"0,00"},
    {std::numeric_limits<double>::infinity(), u"INF"},
    {-std::numeric_limits<double>::infinity(), u"-INF"},
    {std::numeric_limits<double>::quiet_NaN(), u"NAN"},
    {-std::numeric_limits<double>::quiet_NaN(), u"NAN"},
};

TEST_F(NumberTextTest, WritesSixDigitsAndTwoDecimals) {
    for (char16_t separator : bothSeparators) {
        for (const WriteCase& c : writtenValues) {
            SCOPED_TRACE(hexOf(c.value));
            EXPECT_EQ(printable(numberToText(c.value, separator)),
                      printable(withSeparator(c.expected, separator)));
        }
    }
}

TEST_F(NumberTextTest, WritesTheGivenSeparatorWhateverItIs) {
    EXPECT_EQ(numberToText(4.25, u'\u066B'), u"4\u066B25");
    EXPECT_EQ(numberToText(1234567.8, u'\u066B'), u"1\u066B23457E06");
}

// A caller running with 53-bit significands and another rounding direction gets the same
// results and finds its mode and its flags as it left them; with the software type, also the
// flags of the extended arithmetic.
TEST_F(NumberTextTest, ConversionsKeepTheCallersFloatingPointState) {
    FloatingPointRestorer restorer;
#if defined(TEILWERK_HAVE_X87_EXTENDED)
    const std::uint16_t originalWord = teilwerk::x87ControlWord();
    constexpr std::uint16_t doublePrecisionWord = 0x027F;
#endif

    struct Mode {
        int rounding;
        int flagsBefore;
    };
#if defined(FE_DIVBYZERO)
    const Mode modes[] = {{FE_TONEAREST, 0}, {FE_DOWNWARD, 0}, {FE_TONEAREST, FE_DIVBYZERO}};
#else
    // WebAssembly rounds to nearest only and has no exception flags: the caller's state there is
    // the software type's flags alone.
    const Mode modes[] = {{FE_TONEAREST, 0}};
#endif
    for (const Mode& mode : modes) {
        SCOPED_TRACE("rounding " + std::to_string(mode.rounding) + ", flags " +
                     std::to_string(mode.flagsBefore));
#if defined(TEILWERK_HAVE_X87_EXTENDED)
        teilwerk::setX87ControlWord(doublePrecisionWord);
#endif
        std::fesetround(mode.rounding);
#if defined(TEILWERK_HAVE_X87_EXTENDED)
        const std::uint16_t callersWord = teilwerk::x87ControlWord();
#endif
        std::feclearexcept(FE_ALL_EXCEPT);
        if (mode.flagsBefore != 0)
            std::feraiseexcept(mode.flagsBefore);
#if defined(TEILWERK_EXTENDED_IS_SOFT)
        const unsigned extendedBefore =
            mode.flagsBefore != 0 ? teilwerk::extended_flags::zeroDivide : 0;
        Extended::setFlags(extendedBefore);
#endif

        // Each would come out differently with 53-bit significands or rounding down; the texts
        // with few digits are read with integers, the others with extended arithmetic.
        const Extended read = textToNumber(u"2031,170299", u',');
        const Extended tenth = textToNumber(u"0,1", u',');
        const Extended scaled = textToNumber(u"123,456E-1000", u',');
        const Extended longTenth = textToNumber(u"0,1000000000000000000000", u',');
        const std::u16string written = numberToText(0.015, u',');
        bool rejected = false;
        try {
            textToNumber(u"1e4999", u','); // overflows inside
        } catch (const EConvertError&) {
            rejected = true;
        }
        const std::u16string signalling =
            numberToText(std::numeric_limits<double>::signaling_NaN(), u',');
        const std::u16string subnormal =
            numberToText(std::numeric_limits<double>::denorm_min(), u',');

        const int flagsAfter = std::fetestexcept(FE_ALL_EXCEPT);
        const int roundingAfter = std::fegetround();
#if defined(TEILWERK_HAVE_X87_EXTENDED)
        const std::uint16_t wordAfter = teilwerk::x87ControlWord();
        teilwerk::setX87ControlWord(originalWord);
        EXPECT_EQ(wordAfter, callersWord);
#endif
#if defined(TEILWERK_EXTENDED_IS_SOFT)
        EXPECT_EQ(Extended::flags(), extendedBefore);
        Extended::clearFlags();
#endif
        std::fesetround(FE_TONEAREST);

        EXPECT_EQ(flagsAfter, mode.flagsBefore);
        EXPECT_EQ(roundingAfter, mode.rounding);
        EXPECT_TRUE(sameExtended(read, 0xF.DE57316E3715400p+7_ext));
        EXPECT_TRUE(sameExtended(tenth, 0xC.CCCCCCCCCCCCCCDp-7_ext));
        EXPECT_TRUE(sameExtended(scaled, 0x8.1C3DB78ABD8FAD9p-3318_ext));
        EXPECT_TRUE(sameExtended(longTenth, 0xC.CCCCCCCCCCCCCCDp-7_ext));
        EXPECT_EQ(printable(written), "0,01");
        EXPECT_TRUE(rejected);
        EXPECT_EQ(printable(signalling), "NAN");
        EXPECT_EQ(printable(subnormal), "0,00");
    }
}

TEST(DecimalSeparator, OneCharacterOrPoint) {
    EXPECT_EQ(teilwerk::decimalSeparatorFor(u","), u',');
    EXPECT_EQ(teilwerk::decimalSeparatorFor(u""), u'.');
    EXPECT_EQ(teilwerk::decimalSeparatorFor(u",,"), u'.');
}

} // namespace
