// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to both number text conversions. The first byte chooses what the rest is:
//   bit 0: the decimal separator (0 ',', 1 '.')
//   bits 1-2: 0 a text, one byte per character; 1 a text in UTF-16 code units (little endian);
//             2 or 3 doubles, eight bytes each
// A rejected text also goes through the UTF-8 conversion, into the error message.
// Beyond sanitizer findings, it aborts when a conversion lets a floating-point flag escape, when
// an accepted text yields a value outside the extended range, when a written text does not read
// back to a value that is written the same way, or when the integer way of either conversion
// applies and differs from the extended way.
#include "numbertext_paths.h"
#include "teilwerk/numbertext.h"

#include <algorithm>
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "numbertext_fuzz: %s\n", what);
    std::abort();
}

void expectNoFlags(const char* after) {
    if (std::fetestexcept(FE_ALL_EXCEPT) != 0)
        fail(after);
    if constexpr (teilwerk::Extended::isSoftware) {
        if (teilwerk::Extended::flags() != 0)
            fail(after);
    }
}

bool sameBits(teilwerk::Extended a, teilwerk::Extended b) {
    return a.significand() == b.significand() && a.signExponent() == b.signExponent();
}

// Beyond the double range: no double lies this far out, so narrowing gives infinity.
bool beyondDoubles(teilwerk::Extended value) {
    const teilwerk::Extended largest(DBL_MAX);
    return value > largest || value < -largest;
}

// Where the integer way reads a text, the extended way gives the same bits.
void checkReadBothWays(std::u16string_view text, char16_t separator, teilwerk::Extended value) {
    const std::optional<teilwerk::Extended> byIntegers =
        teilwerk::detail::textToNumberByIntegers(text, separator);
    if (!byIntegers)
        return;
    const teilwerk::Extended byExtended = teilwerk::detail::textToNumberByExtended(text, separator);
    expectNoFlags("a flag escaped the extended way of textToNumber");
    if (!sameBits(*byIntegers, byExtended))
        fail("the integer and the extended way read a text differently");
    if (!sameBits(*byIntegers, value))
        fail("textToNumber differs from its integer way");
}

// Where the integer way finds the 18 digits of a finite, non-zero magnitude, the extended way
// finds the same.
void checkWrittenBothWays(double magnitude) {
    const auto byIntegers = teilwerk::detail::eighteenDigitsByIntegers(magnitude);
    if (!byIntegers)
        return;
    const teilwerk::detail::EighteenDigits byExtended =
        teilwerk::detail::eighteenDigitsByExtended(magnitude);
    expectNoFlags("a flag escaped the extended way of numberToText");
    if (byIntegers->digits != byExtended.digits || byIntegers->exponent != byExtended.exponent)
        fail("the integer and the extended way find different digits for a double");
}

// The written text of a finite double reads back to a double that is written the same way.
void checkWritten(double value, char16_t separator) {
    std::feclearexcept(FE_ALL_EXCEPT);
    const std::u16string text = teilwerk::numberToText(value, separator);
    expectNoFlags("a flag escaped numberToText");
    if (!std::isfinite(value))
        return;
    if (value != 0)
        checkWrittenBothWays(std::fabs(value));
    teilwerk::Extended reread{};
    try {
        reread = teilwerk::textToNumber(text, separator);
    } catch (const teilwerk::EConvertError&) {
        fail("numberToText wrote a text that textToNumber rejects");
    }
    expectNoFlags("a flag escaped textToNumber");
    if (beyondDoubles(reread))
        fail("a written text reads back beyond the double range");
    if (teilwerk::numberToText(reread.toDouble(), separator) != text)
        fail("a written text reads back to a value written differently");
    std::feclearexcept(FE_ALL_EXCEPT);
}

void checkRead(std::u16string_view text, char16_t separator) {
    std::feclearexcept(FE_ALL_EXCEPT);
    teilwerk::Extended value{};
    try {
        value = teilwerk::textToNumber(text, separator);
    } catch (const teilwerk::EConvertError& error) {
        expectNoFlags("a flag escaped a rejection");
        if (error.what()[0] == '\0')
            fail("empty error message");
        return;
    }
    expectNoFlags("a flag escaped textToNumber");
    if (!value.isFinite())
        fail("an accepted text gave infinity or NaN");
    checkReadBothWays(text, separator, value);
    if (!beyondDoubles(value))
        checkWritten(value.toDouble(), separator);
    std::feclearexcept(FE_ALL_EXCEPT);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::uint8_t mode = data[0];
    ++data;
    --size;
    const char16_t separator = (mode & 1) != 0 ? u'.' : u',';
    // A text lies in a block of exactly its length, with no terminator behind it, so that a look
    // past its end is an overread the address sanitizer reports.
    switch ((mode >> 1) & 3) {
    case 0: {
        const auto text = std::make_unique_for_overwrite<char16_t[]>(size);
        std::copy(data, data + size, text.get());
        checkRead({text.get(), size}, separator);
        break;
    }
    case 1: {
        const std::size_t length = size / 2;
        const auto text = std::make_unique_for_overwrite<char16_t[]>(length);
        for (std::size_t i = 0; i < length; ++i)
            text[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
        checkRead({text.get(), length}, separator);
        break;
    }
    default:
        for (std::size_t i = 0; i + 8 <= size; i += 8) {
            double value;
            std::memcpy(&value, data + i, sizeof value);
            checkWritten(value, separator);
        }
        break;
    }
    return 0;
}
