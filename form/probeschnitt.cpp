// SPDX-License-Identifier: MIT
#include <teilwerk/calculation.h>
#include <teilwerk/form/probeschnitt.h>
#include <teilwerk/form/rules.h>
#include <teilwerk/numbertext.h>
#include <teilwerk/trig.h>

#include <algorithm>
#include <array>
#include <cfenv>
#include <cmath>
#include <cstdint>

namespace teilwerk::form {
namespace {

enum class Reading { Empty, Value, Unreadable, TooLarge };

struct Read {
    Reading reading;
    double value = 0;
};

// A field's text as the main window reads its inputs: a value only when some double holds it.
Read readNumber(std::u16string_view text, char16_t separator) {
    if (text.empty())
        return {Reading::Empty};
    try {
        const auto narrowed = textToNumber(text, separator).toDouble();
        if (std::isinf(narrowed))
            return {Reading::TooLarge};
        return {Reading::Value, narrowed};
    } catch (const EConvertError&) {
        return {Reading::Unreadable};
    }
}

std::u16string writeNumber(double value, char16_t separator) {
    return numberToText(value, separator);
}

// A number written with that many decimals from its value in those decimals' units, as the user
// would type it: fixedText(325, 2) -> "3,25", fixedText(325, 0) -> "325". units is at least zero.
std::u16string fixedText(long long units, int decimals, char16_t separator) {
    std::u16string digits;
    for (long long n = units; n > 0 || static_cast<int>(digits.size()) <= decimals; n /= 10)
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + n % 10));
    if (decimals > 0)
        digits.insert(digits.end() - decimals, separator);
    return digits;
}

// x rounded to the nearest integer, half away from zero; |x| below 2^62. x - trunc(x) is exact, so
// a value a hair below one half stays below it, where adding one half first could round it up.
std::int64_t nearestInteger(Extended x) {
    const bool negative = x.signBit();
    const Extended magnitude = negative ? -x : x;
    std::int64_t n = magnitude.toInt64();
    if (magnitude - Extended(n) >= 0.5_ext)
        ++n;
    return negative ? -n : n;
}

// An angle of at most a few hundred degrees with one decimal, rounded half away from zero.
std::u16string writeAngle(Extended degrees, char16_t separator) {
    const Extended magnitude = degrees.signBit() ? -degrees : degrees;
    return fixedText(nearestInteger(magnitude * 10_ext), 1, separator) + u"°";
}

// The extended result of an arithmetic step, narrowed to the double that is shown; empty when it
// is NaN or no double holds it.
std::optional<double> shown(Extended value) {
    const double narrowed = value.toDouble();
    if (!std::isfinite(narrowed))
        return std::nullopt;
    return narrowed;
}

// Appended piece by piece: the 32-bit Windows compiler (GCC 12 at -O3) takes a literal put before
// a temporary string for an overlapping copy and stops the build.
std::u16string quoted(Probemass mass) {
    std::u16string text = u"„";
    text += nameOf(mass);
    text += u"“";
    return text;
}

constexpr std::size_t index(Probemass mass) {
    return static_cast<std::size_t>(mass);
}

// Leaves the caller's floating-point flags as they were, whatever the arithmetic raised: the
// unit's, on the x87 and the SSE unit alike, and those of the extended arithmetic where it runs in
// software. On x86 the SSE unit's register is kept by hand: under Windows (Wine's C runtime at
// least) neither the flag functions nor the environment's reach its flags, and setting the flags
// back left its exception masks changed, so that the next inexact step of double arithmetic
// trapped.
class FlagsKept {
  public:
    FlagsKept() {
        std::fegetenv(&m_environment);
#if defined(__i386__) || defined(__x86_64__)
        asm volatile("stmxcsr %0" : "=m"(m_sse));
#endif
#if defined(TEILWERK_EXTENDED_IS_SOFT)
        m_extendedFlags = Extended::flags();
#endif
    }
    ~FlagsKept() {
        std::fesetenv(&m_environment);
#if defined(__i386__) || defined(__x86_64__)
        asm volatile("ldmxcsr %0" : : "m"(m_sse));
#endif
#if defined(TEILWERK_EXTENDED_IS_SOFT)
        Extended::setFlags(m_extendedFlags);
#endif
    }
    FlagsKept(const FlagsKept&) = delete;
    FlagsKept& operator=(const FlagsKept&) = delete;

  private:
    std::fenv_t m_environment{};
    [[maybe_unused]] std::uint32_t m_sse = 0;
#if defined(TEILWERK_EXTENDED_IS_SOFT)
    unsigned m_extendedFlags = 0;
#endif
};

// The refusal alone, with the fields' marks: no line worked out before it stays.
ProbeschnittResult refused(const ProbeschnittResult& result, std::u16string why) {
    ProbeschnittResult alone;
    alone.invalid = result.invalid;
    alone.refusal = std::move(why);
    return alone;
}

constexpr std::u16string_view tooLarge = u"Mit so großen Werten lässt sich nicht rechnen.";

// The extended value nearest to pi, as the recalculation turns degrees into radians with it: every
// step of the section's own arithmetic is extended arithmetic too, so that all builds show the
// same lines.
constexpr Extended pi = 0xc.90fdaa22168c235p-2_ext;

Extended radians(Extended degrees) {
    return pi * degrees / 180_ext;
}

Extended degreesOf(Extended radians) {
    return radians * 180_ext / pi;
}

// A difference of caliper readings in thousandths of a millimetre, exactly: |D| * 1000 is exact in
// the extended format for a double D (53 + 10 bits). Held against 49.5 and 50.5 it tells how it
// rounds to the thousandth, half away from zero, so that a decimal 0,05 that the doubles of the
// texts put a hair to either side counts as 50.
Extended thousandths(double difference) {
    return Extended(std::abs(difference)) * 1000_ext;
}

// More than a caliper can tell: above 0,05 mm. Two readings 0,05 apart may be one width read
// twice.
bool beyondCaliper(double difference) {
    return thousandths(difference) >= 50.5_ext;
}

// The lean the saw really cut, from the top face, toward the fence counted positive; otherWay
// when it leaned against the main window's direction.
struct Lean {
    Extended degrees;
    bool otherWay;
};

struct MainSetUp {
    std::int8_t Richtung;
    double Hoehe, Breite, Winkel;
};

// A set-up: the thickness text for the main window, and the kerf and fence of the set-up, exact
// but for the rounding to doubles, whose texts the main window shows once its thickness field
// holds that text.
struct SetUp {
    std::u16string dicke;
    double Schnitt, Anschlag;
};

// The kerf stored as a double, and the recalculation's fence for it; empty where a store or the
// fence would fail.
std::optional<SetUp> withFence(const MainSetUp& m, std::u16string dicke,
                               std::optional<Extended> kerf) {
    const std::optional<double> Schnitt = kerf ? shown(*kerf) : std::nullopt;
    if (!Schnitt)
        return std::nullopt;
    const std::optional<Extended> fence =
        fenceDistance(m.Richtung, m.Hoehe, m.Breite, m.Winkel, *Schnitt);
    const std::optional<double> Anschlag = fence ? shown(*fence) : std::nullopt;
    if (!Anschlag)
        return std::nullopt;
    return SetUp{std::move(dicke), *Schnitt, *Anschlag};
}

// The recalculation's kerf and fence for a thickness text, as the main window would store them
// after reading it; empty where it would fail.
std::optional<SetUp> recalculated(const MainSetUp& m, std::u16string dicke, char16_t separator) {
    double Dicke = 0;
    try {
        Dicke = textToNumber(dicke, separator).toDouble();
    } catch (const EConvertError&) {
        return std::nullopt;
    }
    return withFence(m, std::move(dicke), kerfWidth(m.Winkel, Dicke));
}

// Thicknesses of more than 2^62 ten-thousandths of a millimetre are not written out.
constexpr Extended largestUnits = 0x1p62_ext;

// At most one hundredth apart, so that what is named lies within a hundredth of the ideal.
bool withinAHundredth(double x, double y) {
    const Extended difference = Extended(x) - Extended(y);
    return (difference.signBit() ? -difference : difference) * 100_ext <= 1_ext;
}

// Why there is no set-up.
enum class NoSetUp { TooLarge, NoBlade };

// The set-up for the next cut: at the main window's angle, with the thickness that cut the kerf k
// at the angle the saw really cut (the main window's, unless the top face told otherwise). Its
// thickness text has two decimals, or as many up to four as the main window needs to show the
// kerf and fence of that exact thickness, to the hundredth. Where no text does, because the kerf
// and the fence cross a hundredth's edge at the same ten-thousandth, it is the thickness of four
// decimals nearest to the exact one, with the kerf and fence that it shows: a hundredth off the
// exact set-up's at most. Where even that is too coarse (a blade all but flat, whose kerf a
// ten-thousandth of a millimetre moves by more than a hundredth), there is none; nor where a
// value is too large to write or to work with.
std::optional<SetUp> setUpFor(const MainSetUp& m, double k, double cutDegrees, char16_t separator,
                              NoSetUp& why) {
    why = NoSetUp::TooLarge;
    const std::optional<Extended> extended = thicknessForKerf(cutDegrees, k);
    const double thickness = extended ? extended->toDouble() : 0;
    if (!(thickness > 0) || !std::isfinite(thickness))
        return std::nullopt;
    // The kerf and fence of the exact thickness at the main window's angle.
    const std::optional<SetUp> exact =
        withFence(m, {},
                  cutDegrees == std::abs(m.Winkel) ? std::optional<Extended>(Extended(k))
                                                   : kerfWidth(m.Winkel, thickness));
    if (!exact)
        return std::nullopt;
    const std::u16string kerfText = numberToText(exact->Schnitt, separator);
    const std::u16string fenceText = numberToText(exact->Anschlag, separator);
    const auto matches = [&](const SetUp& s) {
        return numberToText(s.Schnitt, separator) == kerfText &&
               numberToText(s.Anschlag, separator) == fenceText;
    };

    if (!(Extended(thickness) * 10000_ext < largestUnits))
        return std::nullopt;
    why = NoSetUp::NoBlade;
    Extended scale = 100_ext;
    for (int decimals = 2; decimals <= 4; ++decimals, scale = scale * 10_ext) {
        // Next to a hundredth's edge the nearest text may land on its other side, where one of
        // its neighbours does not.
        const long long n = nearestInteger(Extended(thickness) * scale);
        const std::array<long long, 5> nearest{n, n - 1, n + 1, n - 2, n + 2};
        const std::size_t tries = decimals < 4 ? 1 : nearest.size();
        for (std::size_t i = 0; i < tries; ++i) {
            const long long tried = nearest[i];
            if (tried <= 0)
                continue;
            const std::optional<SetUp> s =
                recalculated(m, fixedText(tried, decimals, separator), separator);
            if (s && matches(*s))
                return SetUp{s->dicke, exact->Schnitt, exact->Anschlag};
        }
    }
    const long long nearest =
        std::max<long long>(nearestInteger(Extended(thickness) * 10000_ext), 1);
    const std::optional<SetUp> s = recalculated(m, fixedText(nearest, 4, separator), separator);
    if (s && withinAHundredth(s->Schnitt, exact->Schnitt) &&
        withinAHundredth(s->Anschlag, exact->Anschlag))
        return s;
    return std::nullopt;
}

// The digits after the decimal symbol of a number as typed, up to an exponent: "95,398" -> 3.
int decimalsOf(std::u16string_view text, char16_t separator) {
    const std::size_t point = text.find(separator);
    if (point == std::u16string_view::npos)
        return 0;
    const std::u16string_view after = text.substr(point + 1);
    const auto notADigit = [](char16_t c) { return c < u'0' || c > u'9'; };
    return static_cast<int>(std::find_if(after.begin(), after.end(), notADigit) - after.begin());
}

// A number of significant digits times a power of ten in the scientific form, as the main window
// writes large and small numbers: (978618, 7) -> "9,78618E12", (4, -3) -> "4E-03".
std::u16string scientificText(long long digits, int power, char16_t separator) {
    while (digits % 10 == 0 && digits >= 10) {
        digits /= 10;
        ++power;
    }
    std::u16string mantissa = fixedText(digits, 0, separator);
    const int exponent = power + static_cast<int>(mantissa.size()) - 1;
    if (mantissa.size() > 1)
        mantissa.insert(1, 1, separator);
    const std::u16string powerDigits = fixedText(exponent < 0 ? -exponent : exponent, 0, separator);
    return mantissa + (exponent < 0 ? u"E-" : u"E") + (powerDigits.size() < 2 ? u"0" : u"") +
           powerDigits;
}

// The extended value nearest to 10^power, as the number texts scale by it.
Extended powerOfTen(int power, char16_t separator) {
    std::u16string text = power < 0 ? u"1E-" : u"1E";
    text += fixedText(power < 0 ? -power : power, 0, separator);
    return textToNumber(text, separator);
}

// The bound, above zero, that a refused value is not under, as a line names it: with as many
// decimals as the measures were typed with, two to six. For readings of a caliper that is the
// bound itself; where rounding puts it above the refused value, it is a unit lower, so that the
// value as typed is never under the bound as written. Decimals that the bound's double does not
// hold are dropped: a unit of the last one kept is at least half the double's spacing, so a unit
// or two lower always reads below it. A bound too large for even whole millimetres (from 2^53)
// or too small for the decimals is written in the scientific form with six digits, likewise
// never above the refused value.
std::u16string boundText(double bound, double refusedValue, int decimals, char16_t separator) {
    const auto notAbove = [&](const std::u16string& text) {
        const Read read = readNumber(text, separator);
        return read.reading == Reading::Value && read.value <= refusedValue;
    };
    constexpr Extended wholeInDouble = 0x1p53_ext;
    Extended scale = 1_ext;
    for (int i = 0; i < decimals; ++i)
        scale = scale * 10_ext;
    for (int kept = decimals; kept >= 0; --kept, scale = scale / 10_ext) {
        const Extended units = Extended(bound) * scale;
        if (!(units < wholeInDouble))
            continue;
        const long long n = nearestInteger(units);
        for (long long tried = n; tried >= 1 && tried >= n - 3; --tried) {
            std::u16string text = fixedText(tried, kept, separator);
            if (notAbove(text))
                return text;
        }
        break; // fewer decimals would only round a bound this small to zero
    }
    // 10^exponent <= bound < 10^(exponent + 1), from the power of two the double holds.
    const int binary = std::ilogb(bound);
    int exponent = binary >= 0 ? binary * 30103 / 100000 : -((-binary * 30103 + 99999) / 100000);
    while (Extended(bound) < powerOfTen(exponent, separator))
        --exponent;
    while (!(Extended(bound) < powerOfTen(exponent + 1, separator)))
        ++exponent;
    const long long n = nearestInteger(Extended(bound) / powerOfTen(exponent - 5, separator));
    for (long long tried = n; tried >= 1; --tried) {
        std::u16string text = scientificText(tried, exponent - 5, separator);
        if (notAbove(text))
            return text;
    }
    return u"0";
}

} // namespace

std::u16string_view nameOf(Probemass mass) {
    switch (mass) {
    case Probemass::AnschlagUnten:
        return u"Hälfte am Anschlag, unten";
    case Probemass::GegenseiteUnten:
        return u"Andere Hälfte, unten";
    case Probemass::AnschlagOben:
        return u"Hälfte am Anschlag, oben";
    }
    return {};
}

std::vector<std::u16string> ProbeschnittResult::lines() const {
    if (!refusal.empty())
        return {refusal};
    std::vector<std::u16string> shownLines;
    for (const std::u16string* line : {&kerf, &angle, &warning, &fence})
        if (!line->empty())
            shownLines.push_back(*line);
    return shownLines;
}

ProbeschnittResult evaluateProbeschnitt(const ProbeschnittInputs& in) {
    const FlagsKept flagsKept;
    const char16_t sep = in.decimalSeparator;
    ProbeschnittResult result;

    std::array<Read, 3> measured;
    for (Probemass mass : allProbemasse) {
        measured[index(mass)] = readNumber(in.texts[index(mass)], sep);
        const Reading r = measured[index(mass)].reading;
        result.invalid[index(mass)] = r == Reading::Unreadable || r == Reading::TooLarge;
    }
    for (Probemass mass : allProbemasse) {
        if (measured[index(mass)].reading == Reading::Unreadable)
            return refused(result, quoted(mass) + u" ist keine Zahl.");
        if (measured[index(mass)].reading == Reading::TooLarge)
            return refused(result, quoted(mass) + u" ist zu groß.");
    }

    for (const MainValue* v : {&in.Breite, &in.Hoehe, &in.Winkel}) {
        if (v->value && std::isfinite(*v->value))
            continue;
        if (!v->value && !v->whyNot.empty())
            return refused(result, v->whyNot);
        return refused(result, u"Die Werte des Hauptfensters lassen sich nicht verwenden.");
    }
    const double B = *in.Breite.value, H = *in.Hoehe.value, W = *in.Winkel.value;
    const std::int8_t R = in.Richtung < 0 ? -1 : 1;
    if (!(B > 0))
        return refused(result, u"Die Breite im Hauptfenster muss über null liegen.");
    if (!(H > 0))
        return refused(result, u"Die Höhe im Hauptfenster muss über null liegen.");
    if (!(std::abs(W) < 90))
        return refused(result, u"Der Winkel im Hauptfenster muss zwischen -90° und 90° liegen.");

    for (Probemass mass : {Probemass::AnschlagUnten, Probemass::GegenseiteUnten})
        if (measured[index(mass)].reading == Reading::Empty)
            return refused(result, u"Bitte " + quoted(mass) + u" messen und eintragen.");
    for (Probemass mass : allProbemasse) {
        const Read& m = measured[index(mass)];
        if (m.reading == Reading::Value && !(m.value > 0 && m.value < B))
            return refused(result, quoted(mass) + u" muss über null und unter der Breite liegen.");
    }
    const double a = measured[index(Probemass::AnschlagUnten)].value;
    const double b = measured[index(Probemass::GegenseiteUnten)].value;
    const bool top = measured[index(Probemass::AnschlagOben)].reading == Reading::Value;
    const double aTop = measured[index(Probemass::AnschlagOben)].value;

    // All operands are finite doubles below B, so no step below overflows the extended range;
    // only the narrowing of a result to a double can fail.
    const std::optional<double> k = shown(Extended(B) - Extended(a) - Extended(b));
    if (!k)
        return refused(result, std::u16string(tooLarge));
    if (!(*k > 0 && *k < B))
        return refused(result, u"Die Hälften sind zusammen so breit wie das Werkstück oder "
                               u"breiter; prüfen Sie die Maße.");
    // The top of the fence half and of the other half, both on the piece's top face: a cut that
    // left the piece through a side has no such top.
    const double topBound = (Extended(B) - Extended(*k)).toDouble();
    const auto typedDecimals = [&] {
        int most = 2;
        for (std::u16string_view text : in.texts)
            most = std::max(most, decimalsOf(text, sep));
        return std::min(most, 6);
    };
    if (top && !(aTop < topBound))
        return refused(result, quoted(Probemass::AnschlagOben) + u" muss über null und unter " +
                                   boundText(topBound, aTop, typedDecimals(), sep) +
                                   u" mm (Breite minus Schnittbreite) liegen.");

    // The lean, toward the fence counted positive: "nach rechts", or the fence half narrower on
    // top. The main window's angle is what the user means to cut; the top face tells what the
    // saw really cut, once it differs by more than a caliper can tell.
    const Extended mainLean = Extended(R) * Extended(W);
    std::optional<Lean> realLean;
    if (top) {
        const Extended fall = Extended(a) - Extended(aTop);
        const Extended measuredLean = degreesOf(arctangent(fall / Extended(H)));
        result.angle = u"Tatsächlicher Winkel: " + writeAngle(measuredLean, sep);
        const Extended expectedTop = Extended(a) - Extended(H) * tangent(radians(mainLean));
        if (beyondCaliper((Extended(aTop) - expectedTop).toDouble())) {
            // The other way only when the top face shows a lean at all.
            const bool otherWay = mainLean * measuredLean < 0_ext && beyondCaliper(fall.toDouble());
            if (otherWay)
                result.warning = u"Achtung: Das Sägeblatt war andersherum geneigt als im "
                                 u"Hauptfenster eingestellt; prüfen Sie die Richtung.";
            else if (writeAngle(measuredLean, sep) != writeAngle(mainLean, sep))
                result.warning = u"Achtung: Die Säge schnitt mit " + writeAngle(measuredLean, sep) +
                                 u" statt " + writeAngle(mainLean, sep) +
                                 u"; prüfen Sie die Winkelskala.";
            if (!result.warning.empty())
                realLean = Lean{measuredLean, otherWay};
        }
    }

    // The set-up for the next cut, at the main window's angle: the blade's real thickness, which
    // cut the kerf k at the angle the saw really cut, and the kerf and fence it gives there.
    NoSetUp why{};
    const double cutDegrees = realLean ? std::abs(realLean->degrees.toDouble()) : std::abs(W);
    const std::optional<SetUp> setUp = setUpFor({R, H, B, W}, *k, cutDegrees, sep, why);
    if (!setUp) {
        if (why == NoSetUp::TooLarge)
            return refused(result, std::u16string(tooLarge));
        return refused(result, u"Bei diesem Winkel ergibt keine Sägeblattdicke die gemessene "
                               u"Schnittbreite; prüfen Sie den Winkel im Hauptfenster.");
    }
    const Extended sideways = Extended(H) * tangent(radians(Extended(W)));
    if (!((sideways.signBit() ? -sideways : sideways) < Extended(B) - Extended(setUp->Schnitt)))
        return refused(result, u"Der Winkel im Hauptfenster ist zu steil: der Schnitt träte "
                               u"seitlich aus dem Werkstück aus.");
    const std::optional<double> delta = shown(Extended(setUp->Anschlag) - Extended(a));
    if (!delta)
        return refused(result, std::u16string(tooLarge));

    result.kerf = u"Gemessene Schnittbreite: " + writeNumber(*k, sep) + u" mm";
    const std::u16string fenceText = writeNumber(setUp->Anschlag, sep);
    // The fence moves from 0,05 on: the smallest step the lines show.
    const bool fenceRight = thousandths(*delta) < 49.5_ext;
    const std::u16string move =
        u"Anschlag " + writeNumber(std::abs(*delta), sep) +
        (*delta > 0 ? u" mm vom Sägeblatt weg verschieben" : u" mm zum Sägeblatt hin verschieben") +
        u" (auf " + fenceText + u" mm)";
    if (!realLean) {
        result.fence = fenceRight ? u"Der Anschlag stimmt." : move;
    } else {
        const auto direction = [&](Extended lean) -> std::u16string {
            if (!realLean->otherWay)
                return u"";
            return lean < 0_ext ? u" nach links" : u" nach rechts";
        };
        result.fence = u"Stellen Sie die Säge auf " + writeAngle(mainLean, sep) +
                       direction(mainLean) + u" (sie schnitt " +
                       writeAngle(realLean->degrees, sep) + direction(realLean->degrees) +
                       u"). Dann: Schnittbreite " + writeNumber(setUp->Schnitt, sep) + u" mm, " +
                       (fenceRight ? u"der Anschlag stimmt (" + fenceText + u" mm)." : move + u".");
    }
    result.thickness = setUp->dicke;
    result.setUp = ProbeschnittSetUp{setUp->dicke, writeNumber(setUp->Schnitt, sep), fenceText};
    return result;
}

// ---- The section in the help window -------------------------------------------------------------

std::u16string captionOf(Probemass mass) {
    const std::u16string name(nameOf(mass));
    return mass == Probemass::AnschlagOben ? name + u" [mm] (optional):" : name + u" [mm]:";
}

std::u16string_view toolTipOf(Probemass mass) {
    switch (mass) {
    case Probemass::AnschlagUnten:
        return u"Breite der Hälfte, die am Anschlag lag, auf ihrer Unterseite gemessen";
    case Probemass::GegenseiteUnten:
        return u"Breite der anderen Hälfte, auf ihrer Unterseite gemessen";
    case Probemass::AnschlagOben:
        break;
    }
    return u"Breite der Hälfte, die am Anschlag lag, auf ihrer Oberseite gemessen; ergibt den "
           u"tatsächlichen Winkel";
}

ProbeschnittInputs probeschnittInputsOf(const Form& form) {
    ProbeschnittInputs in;
    in.Richtung = form.itemIndex() == 0 ? -1 : 1;
    in.decimalSeparator = form.decimalSeparator();
    struct Value {
        Input input;
        std::u16string_view what;
        MainValue* to;
    };
    const std::array<Value, 3> values{Value{Input::Breite, u"die Breite", &in.Breite},
                                      Value{Input::Hoehe, u"die Höhe", &in.Hoehe},
                                      Value{Input::Winkel, u"der Winkel", &in.Winkel}};
    // A field that is empty or does not read is named first: it is what the user must fix.
    for (const Value& v : values) {
        const std::u16string& text = form.text(v.input);
        const Read read = readNumber(text, form.decimalSeparator());
        if (text.empty()) {
            *v.to =
                MainValue::unavailable(u"Im Hauptfenster fehlt " + std::u16string(v.what) + u".");
            return in;
        }
        if (form.marks().isInvalid(v.input) || read.reading != Reading::Value) {
            *v.to = MainValue::unavailable(u"Im Hauptfenster ist " + std::u16string(v.what) +
                                           u" nicht lesbar.");
            return in;
        }
        *v.to = MainValue::current(read.value);
    }
    // The fence shown is current only when it was computed from exactly the texts shown; the
    // values are then those texts read as the recalculation read them.
    const bool fenceCurrent = !form.text(Result::Anschlag).empty() &&
                              !form.marks().isOutOfDate(Result::Anschlag) &&
                              !form.marks().isOutOfDate(Result::Schnitt);
    if (!fenceCurrent)
        in.Breite = MainValue::unavailable(
            u"Der Anschlag im Hauptfenster ist nicht berechnet oder nicht aktuell.");
    return in;
}

const ProbeschnittResult& ProbeschnittSection::textChanged(const Form& form, Probemass mass,
                                                           std::u16string_view text) {
    m_texts[index(mass)] = text;
    return mainChanged(form);
}

const ProbeschnittResult& ProbeschnittSection::mainChanged(const Form& form) {
    ProbeschnittInputs in = probeschnittInputsOf(form);
    for (Probemass mass : allProbemasse)
        in.texts[index(mass)] = m_texts[index(mass)];
    m_result = evaluateProbeschnitt(in);
    return m_result;
}

std::u16string ProbeschnittSection::resultText() const {
    std::u16string text;
    for (const std::u16string& line : m_result.lines()) {
        if (!text.empty())
            text += u'\n';
        text += line;
    }
    return text;
}

std::u16string ProbeschnittSection::markDescription(Probemass mass) const {
    return m_result.isInvalid(mass) ? markedDescription(toolTipOf(mass), invalidWord)
                                    : std::u16string();
}

} // namespace teilwerk::form
