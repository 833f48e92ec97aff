// SPDX-License-Identifier: MIT
#include "teilwerk/numbertext.h"

#include "numbertext_paths.h"
#include "teilwerk/fpu.h"
#include "teilwerk/utf8.h"

#include <array>
#include <bit>
#include <cfenv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

namespace teilwerk {

namespace {

// The steps of the common path, the integer way, are marked always_inline. The conversions call
// each of them once, but the entry points of numbertext_paths.h call them as well, and a compiler
// left to itself would then keep the larger ones apart and cost every conversion the calls.

using detail::EighteenDigits;

#include "numbertext_exact.inc"
#include "pow10.inc"

#if defined(TEILWERK_EXTENDED_IS_SOFT)

// The software type always computes with a 64-bit significand, rounding to nearest, and raises
// only its own flags: holding them is all a conversion needs to leave the caller's state alone.
class ConversionMode {
  public:
    ConversionMode() : m_flags(Extended::flags()) {}
    ~ConversionMode() {
        if (Extended::flags() != m_flags)
            Extended::setFlags(m_flags);
    }
    ConversionMode(const ConversionMode&) = delete;
    ConversionMode& operator=(const ConversionMode&) = delete;

  private:
    unsigned m_flags;
};

#else

// Both conversions compute with every exception masked, a 64-bit significand and rounding to
// nearest, whatever mode the caller runs in (32-bit Windows starts with 53-bit significands).
constexpr std::uint16_t conversionControlWord = 0x037F;

// The x87 exception flags, bits 0-5 of the status word. The SSE unit needs no such care: the
// conversions compute on the x87 unit only.
std::uint16_t x87Flags() {
    std::uint16_t status;
    asm volatile("fnstsw %0" : "=m"(status) : : "memory");
    return status & 0x3F;
}

// Holds the caller's x87 mode and flags for the life of one conversion and puts them back. The
// usual caller already runs in the conversion mode with no flag raised; then the cost is two
// reads and a clear, where saving and loading the whole environment would cost several times
// more than the conversion itself.
class ConversionMode {
  public:
    ConversionMode() : m_controlWord(x87ControlWord()), m_flags(x87Flags()) {
        if (m_flags != 0)
            std::fegetenv(&m_environment);
        if (m_controlWord != conversionControlWord)
            setX87ControlWord(conversionControlWord);
    }
    ~ConversionMode() {
        if (x87Flags() != m_flags) {
            if (m_flags == 0)
                asm volatile("fnclex" : : : "memory");
            else
                std::fesetenv(&m_environment);
        }
        if (m_controlWord != conversionControlWord)
            setX87ControlWord(m_controlWord);
    }
    ConversionMode(const ConversionMode&) = delete;
    ConversionMode& operator=(const ConversionMode&) = delete;

  private:
    std::uint16_t m_controlWord;
    std::uint16_t m_flags;
    std::fenv_t m_environment; // only when the caller had flags raised
};

#endif

// The compiler does not know that arithmetic depends on the mode switch: passing a value through
// memory with a memory clobber pins its computation between the switch and the restore.
template <class T> void pinValue(T& value) {
    asm volatile("" : "+m"(value) : : "memory");
}

// 10^m applied to value, by multiplication (up) or division, each factor rounded once. Up to
// 10^31 one factor from the low table (exact up to 10^27); beyond that, the low, middle and high
// factors in that order. From 10^5120 on the factor is infinite.
Extended scaleByPowerOfTen(Extended value, std::int64_t m, bool up) {
    if (m >= 5120) {
        const Extended infinite = Extended::fromBits(std::uint64_t{1} << 63, 0x7FFF);
        return up ? value * infinite : value / infinite;
    }
    const std::size_t low = static_cast<std::size_t>(m % 32);
    const std::size_t mid = static_cast<std::size_t>((m / 32) % 16);
    const std::size_t high = static_cast<std::size_t>(m / 512);
    // A factor of 1 changes nothing, so it is skipped.
    if (up) {
        value *= kPow10Low[low];
        if (mid != 0)
            value *= kPow10Mid[mid];
        if (high != 0)
            value *= kPow10High[high];
    } else {
        value /= kPow10Low[low];
        if (mid != 0)
            value /= kPow10Mid[mid];
        if (high != 0)
            value /= kPow10High[high];
    }
    return value;
}

Extended scaleByPowerOfTen(Extended value, std::int64_t n) {
    return n >= 0 ? scaleByPowerOfTen(value, n, true) : scaleByPowerOfTen(value, -n, false);
}

bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// Where the parts of an accepted number text lie. The grammar is checked on the characters
// alone; no arithmetic happens until the whole text has been accepted.
struct NumberText {
    bool accepted = false;
    bool negative = false;
    std::size_t mantissaBegin = 0, mantissaEnd = 0; // digits, possibly with the separator
    std::int64_t fractionDigits = 0;
    std::int64_t exponent = 0; // with its sign
};

[[gnu::always_inline]] inline NumberText scanNumberText(std::u16string_view text,
                                                        char16_t separator) {
    NumberText result;
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size && text[i] == u' ')
        ++i;
    if (i < size && (text[i] == u'+' || text[i] == u'-')) {
        result.negative = text[i] == u'-';
        ++i;
    }
    result.mantissaBegin = i;
    while (i < size && isDigit(text[i]))
        ++i;
    if (i < size && text[i] == separator) {
        ++i;
        const std::size_t fractionBegin = i;
        while (i < size && isDigit(text[i]))
            ++i;
        result.fractionDigits = static_cast<std::int64_t>(i - fractionBegin);
    }
    result.mantissaEnd = i;
    if (i == result.mantissaBegin)
        return result; // no digit and no separator
    if (i < size && (text[i] == u'E' || text[i] == u'e')) {
        ++i;
        bool negativeExponent = false;
        if (i < size && (text[i] == u'+' || text[i] == u'-')) {
            negativeExponent = text[i] == u'-';
            ++i;
        }
        // The value stays below 5000: reading stops at the digit that reaches 500.
        while (i < size && isDigit(text[i]) && result.exponent < 500) {
            result.exponent = result.exponent * 10 + (text[i] - u'0');
            ++i;
        }
        if (negativeExponent)
            result.exponent = -result.exponent;
    }
    while (i < size && text[i] == u' ')
        ++i;
    result.accepted = i == size;
    return result;
}

// The mantissa digits accumulated left to right, then scaled. Infinity or NaN means the text
// left the extended range.
Extended valueOf(std::u16string_view text, const NumberText& parts) {
    Extended accumulator{};
    for (std::size_t i = parts.mantissaBegin; i < parts.mantissaEnd; ++i) {
        if (!isDigit(text[i]))
            continue; // the separator
        // Two roundings per digit; exact while the digits form an integer below 2^64.
        accumulator *= 10_ext;
        accumulator += Extended(text[i] - u'0');
    }
    if (accumulator.isInf())
        return accumulator;
    return scaleByPowerOfTen(accumulator, parts.exponent - parts.fractionDigits);
}

// The mantissa digits as an integer, when there are at most 19 of them (below 2^64).
bool digitsAsInteger(std::u16string_view text, const NumberText& parts, std::uint64_t& digits) {
    digits = 0;
    int count = 0;
    for (std::size_t i = parts.mantissaBegin; i < parts.mantissaEnd; ++i) {
        if (!isDigit(text[i]))
            continue;
        if (++count > 19)
            return false;
        digits = digits * 10 + static_cast<std::uint64_t>(text[i] - u'0');
    }
    return true;
}

[[noreturn]] void reject(std::u16string_view text) {
    throw EConvertError("\"" + toUtf8(text) + "\" is not a number text");
}

// floor(log10(2^e)) for |e| < 2^12, or one less (78913 / 2^18 is just below log10(2)).
int decimalExponentEstimate(int binaryExponent) {
    return (binaryExponent * 78913) >> 18;
}

// A finite, non-zero double: significand * 2^significandExponent with the significand below
// 2^53, and binary, the exponent of its leading bit.
struct DoubleBits {
    std::uint64_t significand;
    int significandExponent;
    int binary; // the double lies in [2^binary, 2^(binary + 1))
};

DoubleBits bitsOf(double magnitude) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(magnitude);
    const int biased = static_cast<int>(bits >> 52);
    const std::uint64_t fractionBits = bits & ((std::uint64_t{1} << 52) - 1);
    if (biased == 0)
        return {fractionBits, 1 - 1075, -1075 + static_cast<int>(std::bit_width(fractionBits))};
    return {fractionBits | (std::uint64_t{1} << 52), biased - 1075, biased - 1023};
}

[[gnu::always_inline]] inline bool integerEighteenDigits(double magnitude, EighteenDigits& result) {
    const DoubleBits parts = bitsOf(magnitude);
    return exactEighteenDigits(parts.significand, parts.significandExponent,
                               17 - decimalExponentEstimate(parts.binary), result);
}

EighteenDigits extendedEighteenDigits(double magnitude) {
    constexpr Extended low = 1e17_ext, high = 1e18_ext;
    const int binary = bitsOf(magnitude).binary;
    EighteenDigits result{};
    {
        ConversionMode mode;
        pinValue(magnitude);
        const Extended value(magnitude); // exact, but a subnormal raises a flag
        // value * 10^scale lands in [10^17, 10^19) and at most one step corrects it.
        int scale = 17 - decimalExponentEstimate(binary);
        Extended scaled = scaleByPowerOfTen(value, scale);
        while (scaled >= high)
            scaled = scaleByPowerOfTen(value, --scale);
        while (scaled < low)
            scaled = scaleByPowerOfTen(value, ++scale);
        // Adding 2^63 rounds to an integer (ties to even); below 2^63 the difference is exact.
        constexpr Extended twoTo63 = 0x1p63_ext;
        Extended integer = (scaled + twoTo63) - twoTo63;
        if (integer >= high) { // rounded up to 10^18
            integer = low;
            --scale;
        }
        pinValue(integer);
        result.digits = static_cast<std::uint64_t>(integer.toInt64()); // below 2^63
        result.exponent = 18 - scale;
    }
    return result;
}

EighteenDigits eighteenDigits(double magnitude) {
    EighteenDigits result;
    if (integerEighteenDigits(magnitude, result))
        return result;
    return extendedEighteenDigits(magnitude);
}

// The magnitude of an accepted text by integers; false where that way does not apply.
[[gnu::always_inline]] inline bool integerMagnitude(std::u16string_view text,
                                                    const NumberText& parts, Extended& value) {
    std::uint64_t digits;
    return digitsAsInteger(text, parts, digits) &&
           exactScaledValue(digits, parts.exponent - parts.fractionDigits, value);
}

// The magnitude of an accepted text in extended arithmetic; false when it leaves the extended
// range.
bool extendedMagnitude(std::u16string_view text, const NumberText& parts, Extended& value) {
    bool inRange;
    {
        ConversionMode mode;
        value = valueOf(text, parts);
        // Only an overflow gives infinity here, and only an infinite factor meeting zero NaN.
        inRange = value.isFinite();
        pinValue(value);
        pinValue(inRange);
    }
    return inRange;
}

[[gnu::always_inline]] inline NumberText acceptedNumberText(std::u16string_view text,
                                                            char16_t separator) {
    const NumberText parts = scanNumberText(text, separator);
    if (!parts.accepted)
        reject(text);
    return parts;
}

constexpr std::uint32_t powersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};

} // namespace

char16_t decimalSeparatorFor(std::u16string_view symbol) {
    return symbol.size() == 1 ? symbol[0] : u'.';
}

Extended textToNumber(std::u16string_view text, char16_t separator) {
    const NumberText parts = acceptedNumberText(text, separator);
    Extended value;
    if (!integerMagnitude(text, parts, value) && !extendedMagnitude(text, parts, value))
        reject(text);
    if (parts.negative)
        value = -value;
    return value;
}

std::u16string numberToText(double value, char16_t separator) {
    // Classified by its bits: touching a signalling NaN with the floating-point unit raises a flag.
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    const bool signBit = (bits >> 63) != 0;
    const std::uint64_t magnitudeBits = bits & ~(std::uint64_t{1} << 63);
    constexpr std::uint64_t infinityBits = 0x7FF0000000000000;
    if (magnitudeBits > infinityBits)
        return u"NAN";
    if (magnitudeBits == infinityBits)
        return signBit ? u"-INF" : u"INF";

    // The kept digits, at most six, as an integer with keptCount digits.
    std::uint32_t kept = 0;
    int keptCount = 0;
    int exponent = 0;
    if (magnitudeBits != 0) {
        const EighteenDigits form = eighteenDigits(std::bit_cast<double>(magnitudeBits));
        const int wanted = form.exponent + 2; // the places down to the second decimal
        if (wanted >= 0) {
            keptCount = wanted < 6 ? wanted : 6;
            exponent = form.exponent;
            const auto firstSeven = static_cast<std::uint32_t>(form.digits / 100000000000);
            kept = firstSeven / powersOfTen[7 - keptCount];
            const std::uint32_t next = firstSeven / powersOfTen[6 - keptCount] % 10;
            if (next >= 5) {
                ++kept;
                if (kept == powersOfTen[keptCount]) { // carry out of the first digit, or none kept
                    kept = 1;
                    keptCount = 1;
                    ++exponent;
                }
            }
            while (keptCount > 0 && kept % 10 == 0) {
                kept /= 10;
                --keptCount;
            }
        }
    }
    if (keptCount == 0)
        exponent = 0;
    const bool negative = signBit && keptCount > 0;

    char16_t digits[6];
    for (int i = keptCount - 1; i >= 0; --i) {
        digits[i] = static_cast<char16_t>(u'0' + kept % 10);
        kept /= 10;
    }
    // The digit for the place 10^(exponent - place), counting places from 1.
    auto digitAt = [&](int place) {
        return place >= 1 && place <= keptCount ? digits[place - 1] : u'0';
    };

    char16_t out[24];
    std::size_t length = 0;
    if (negative)
        out[length++] = u'-';
    if (exponent <= 6) {
        if (exponent <= 0)
            out[length++] = u'0';
        for (int place = 1; place <= exponent; ++place)
            out[length++] = digitAt(place);
        out[length++] = separator;
        out[length++] = digitAt(exponent + 1);
        out[length++] = digitAt(exponent + 2);
    } else {
        out[length++] = digits[0];
        if (keptCount > 1) {
            out[length++] = separator;
            for (int place = 2; place <= keptCount; ++place)
                out[length++] = digits[place - 1];
        }
        out[length++] = u'E';
        int power = exponent - 1;
        if (power < 0) {
            out[length++] = u'-';
            power = -power;
        }
        char16_t powerDigits[6];
        int powerCount = 0;
        do {
            powerDigits[powerCount++] = static_cast<char16_t>(u'0' + power % 10);
            power /= 10;
        } while (power != 0 || powerCount < 2);
        while (powerCount > 0)
            out[length++] = powerDigits[--powerCount];
    }
    return std::u16string(out, length);
}

namespace detail {

std::optional<Extended> textToNumberByIntegers(std::u16string_view text, char16_t separator) {
    const NumberText parts = acceptedNumberText(text, separator);
    Extended value;
    if (!integerMagnitude(text, parts, value))
        return std::nullopt;
    return parts.negative ? -value : value;
}

Extended textToNumberByExtended(std::u16string_view text, char16_t separator) {
    const NumberText parts = acceptedNumberText(text, separator);
    Extended value;
    if (!extendedMagnitude(text, parts, value))
        reject(text);
    return parts.negative ? -value : value;
}

std::optional<EighteenDigits> eighteenDigitsByIntegers(double magnitude) {
    EighteenDigits result;
    if (!integerEighteenDigits(magnitude, result))
        return std::nullopt;
    return result;
}

EighteenDigits eighteenDigitsByExtended(double magnitude) {
    return extendedEighteenDigits(magnitude);
}

} // namespace detail

} // namespace teilwerk
