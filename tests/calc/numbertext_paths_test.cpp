// SPDX-License-Identifier: MIT
// Both conversions take an integer way for the common cases and an extended way for the rest.
// The integer way exists only for speed: wherever it applies, it must give the bits the extended
// way gives. These tests hold the two against each other over sweeps that stay inside the integer
// way's range, with the cases that round on a tie placed on purpose.
#include "numbertext_paths.h"
#include "teilwerk/numbertext.h"

#include "extended_testing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>

namespace {

using teilwerk::detail::eighteenDigitsByExtended;
using teilwerk::detail::eighteenDigitsByIntegers;
using teilwerk::detail::textToNumberByExtended;
using teilwerk::detail::textToNumberByIntegers;

std::string hexOf(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%a", value);
    return buffer;
}

std::string narrow(std::u16string_view text) {
    return std::string(text.begin(), text.end()); // the sweeps write ASCII only
}

// One failure per differing input, but no more than a screenful when a change breaks them all.
class Differences {
  public:
    template <class... Parts> void add(const Parts&... parts) {
        if (++m_count > 10)
            return;
        ::testing::Message message;
        (message << ... << parts);
        ADD_FAILURE() << message;
    }
    ~Differences() { EXPECT_EQ(m_count, 0) << "inputs on which the two ways differ"; }

  private:
    int m_count = 0;
};

class NumberTextPathsTest : public ::testing::Test {
  protected:
    // Every text given here lies in the integer way's range, so that way must apply.
    void compareRead(const std::u16string& text) {
        const std::optional<teilwerk::Extended> byIntegers = textToNumberByIntegers(text, u',');
        if (!byIntegers) {
            m_differences.add('"', narrow(text), "\": the integer way does not apply");
            return;
        }
        const teilwerk::Extended byExtended = textToNumberByExtended(text, u',');
        if (!teilwerk::testing::sameExtended(*byIntegers, byExtended))
            m_differences.add('"', narrow(text), "\": ", teilwerk::testing::hexOf(*byIntegers),
                              " by integers, ", teilwerk::testing::hexOf(byExtended), " extended");
    }

    // From 2^-33 (about 1.2 * 10^-10) to 10^17 the integer way must apply; outside, the two are
    // compared where it applies all the same.
    void compareWritten(double magnitude) {
        const bool mustApply = magnitude >= 0x1p-33 && magnitude <= 1e17;
        const auto byIntegers = eighteenDigitsByIntegers(magnitude);
        if (!byIntegers) {
            if (mustApply)
                m_differences.add(hexOf(magnitude), ": the integer way does not apply");
            return;
        }
        const teilwerk::detail::EighteenDigits byExtended = eighteenDigitsByExtended(magnitude);
        if (byIntegers->digits != byExtended.digits || byIntegers->exponent != byExtended.exponent)
            m_differences.add(hexOf(magnitude), ": 0.", byIntegers->digits, 'E',
                              byIntegers->exponent, " by integers, 0.", byExtended.digits, 'E',
                              byExtended.exponent, " extended");
    }

    std::mt19937_64 m_random{20240611}; // fixed, so that a failure repeats
    Differences m_differences;
};

// digits with the separator after `integerDigits` of them and the exponent that makes the value
// digits * 10^scale.
std::u16string numberText(const std::string& digits, std::size_t integerDigits, int scale,
                          bool negative) {
    std::ostringstream text;
    if (negative)
        text << '-';
    text << digits.substr(0, integerDigits);
    if (integerDigits < digits.size())
        text << ',' << digits.substr(integerDigits);
    const int exponent = scale + static_cast<int>(digits.size() - integerDigits);
    if (exponent != 0)
        text << 'E' << exponent;
    const std::string ascii = text.str();
    return std::u16string(ascii.begin(), ascii.end());
}

TEST_F(NumberTextPathsTest, ReadingGivesTheSameBitsBothWays) {
    // The edges of the integer way: 19 digits, the largest exact factor either way, zeros.
    for (const char16_t* text : {u"9999999999999999999E27", u"9999999999999999999E-27", u"1E27",
                                 u"1E-27", u"1", u"-0", u"0E499", u"0,000000000000000000E-499",
                                 u"184467440737095516,1", u"0,1", u"4,24", u"2031,170299", u"-,5"})
        compareRead(text);

    // Digits times 5^scale, odd and one bit longer than the significand, lie exactly halfway
    // between two extended values; the tie goes to the even one.
    std::uint64_t power = 1;
    for (int scale = 1; scale <= 27; ++scale) {
        power *= 5;
        // The odd q with 2^64 <= q * 5^scale < 2^65, at most 19 digits: 2^64 = a 5^scale + r + 1.
        const std::uint64_t a = UINT64_MAX / power, r = UINT64_MAX % power;
        const std::uint64_t low = a + 1;
        const std::uint64_t high =
            std::min<std::uint64_t>(2 * a + 2 * (r + 1) / power, 9999999999999999999u);
        std::uniform_int_distribution<std::uint64_t> pick(low / 2, (high - 1) / 2);
        for (int i = 0; i < 200; ++i) {
            const std::string digits = std::to_string(2 * pick(m_random) + 1);
            compareRead(numberText(digits, digits.size(), scale, false));
        }
    }

    // Any digits, any place of the separator, any scale in range.
    std::uniform_int_distribution<int> digitCount(1, 19), digit(0, 9), scaleOf(-27, 27);
    for (int i = 0; i < 20000; ++i) {
        std::string digits(static_cast<std::size_t>(digitCount(m_random)), '0');
        for (char& c : digits)
            c = static_cast<char>('0' + digit(m_random));
        const auto split = std::uniform_int_distribution<std::size_t>(0, digits.size())(m_random);
        compareRead(numberText(digits, split, scaleOf(m_random), (i & 1) != 0));
    }
}

TEST_F(NumberTextPathsTest, WritingGivesTheSameEighteenDigitsBothWays) {
    // The powers of ten across the integer way's range and just beyond, and their neighbours.
    for (int power = -10; power <= 18; ++power) {
        const double value = std::pow(10.0, power);
        compareWritten(value);
        compareWritten(std::nextafter(value, 0.0));
        compareWritten(std::nextafter(value, 1e300));
    }

    // An odd significand times a power of two sits, after scaling, exactly halfway between two
    // integers in many of these; the tie goes to the even one.
    std::uniform_int_distribution<std::uint64_t> significand(std::uint64_t{1} << 52,
                                                             (std::uint64_t{1} << 53) - 1);
    for (int shift = -86; shift <= 5; ++shift) {
        for (int i = 0; i < 100; ++i)
            compareWritten(std::ldexp(static_cast<double>(significand(m_random) | 1), shift));
    }

    // Any double from about 10^-12 to 10^18.
    std::uniform_int_distribution<int> exponent(-40, 60);
    std::uniform_int_distribution<std::uint64_t> fraction(0, (std::uint64_t{1} << 52) - 1);
    for (int i = 0; i < 20000; ++i) {
        const double value =
            std::ldexp(1.0 + static_cast<double>(fraction(m_random)) * 0x1p-52, exponent(m_random));
        compareWritten(value);
    }
}

// Beyond its range the integer way declines and leaves the text or the double to the extended
// way; taking one of these would give wrong digits.
TEST_F(NumberTextPathsTest, TheIntegerWayDeclinesBeyondItsRange) {
    for (const char16_t* text : {u"10000000000000000000", u"00000000000000000001", u"1E28",
                                 u"1E-28", u"1,0000000000000000000", u"1E499"}) {
        SCOPED_TRACE(narrow(text));
        EXPECT_FALSE(textToNumberByIntegers(text, u',').has_value());
        EXPECT_NO_THROW(textToNumberByExtended(text, u','));
    }
    for (const double value : {1e-11, 1e18, 1e300, 0x1p-1074, 0x1p-1022, 1.7976931348623157e308}) {
        SCOPED_TRACE(hexOf(value));
        EXPECT_FALSE(eighteenDigitsByIntegers(value).has_value());
    }
}

TEST_F(NumberTextPathsTest, BothWaysRejectWhatTextToNumberRejects) {
    EXPECT_THROW(textToNumberByIntegers(u"1.5", u','), teilwerk::EConvertError);
    EXPECT_THROW(textToNumberByExtended(u"1.5", u','), teilwerk::EConvertError);
    EXPECT_THROW(textToNumberByExtended(u"1e4999", u','), teilwerk::EConvertError);
}

} // namespace
