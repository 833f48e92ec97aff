// SPDX-License-Identifier: MIT
#include <teilwerk/calculation.h>
#include <teilwerk/form/probeschnitt.h>
#include <teilwerk/form/rules.h>
#include <teilwerk/numbertext.h>

#include <cfenv>
#include <cmath>
#include <numbers>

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

// An angle of at most a few hundred degrees with one decimal, rounded half away from zero:
// written with two, of which the second is then always 0 and dropped.
std::u16string writeAngle(long double degrees, char16_t separator) {
    const auto tenths = static_cast<double>(std::round(degrees * 10.0L) / 10.0L);
    std::u16string text = writeNumber(tenths, separator);
    text.pop_back();
    return text + u"°";
}

// The extended result of an arithmetic step, narrowed to the double that is shown; empty when it
// is NaN or no double holds it.
std::optional<double> shown(Extended value) {
    const double narrowed = value.toDouble();
    if (!std::isfinite(narrowed))
        return std::nullopt;
    return narrowed;
}

std::u16string quoted(Probemass mass) {
    return u"„" + std::u16string(nameOf(mass)) + u"“";
}

constexpr std::size_t index(Probemass mass) {
    return static_cast<std::size_t>(mass);
}

// Leaves the caller's floating-point flags as they were, whatever the arithmetic raised: the
// unit's, and those of the extended arithmetic where it runs in software.
class FlagsKept {
  public:
    FlagsKept() {
        std::fegetexceptflag(&m_flags, FE_ALL_EXCEPT);
#if defined(TEILWERK_EXTENDED_IS_SOFT)
        m_extendedFlags = Extended::flags();
#endif
    }
    ~FlagsKept() {
        std::fesetexceptflag(&m_flags, FE_ALL_EXCEPT);
#if defined(TEILWERK_EXTENDED_IS_SOFT)
        Extended::setFlags(m_extendedFlags);
#endif
    }
    FlagsKept(const FlagsKept&) = delete;
    FlagsKept& operator=(const FlagsKept&) = delete;

  private:
    std::fexcept_t m_flags{};
#if defined(TEILWERK_EXTENDED_IS_SOFT)
    unsigned m_extendedFlags = 0;
#endif
};

ProbeschnittResult refused(ProbeschnittResult result, std::u16string why) {
    result.refusal = std::move(why);
    return result;
}

constexpr std::u16string_view tooLarge = u"Mit so großen Werten lässt sich nicht rechnen.";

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
    for (const std::u16string* line : {&kerf, &fence, &angle, &warning})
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

    std::optional<double> delta;
    if (top) {
        delta =
            shown((Extended(B) - Extended(*k)) / 2_ext - (Extended(a) + Extended(aTop)) / 2_ext);
    } else if (const std::optional<Extended> fence = fenceDistance(R, H, B, W, *k)) {
        delta = shown(*fence - Extended(a));
    }
    const std::optional<Extended> thicknessExtended = thicknessForKerf(W, *k);
    const std::optional<double> thickness =
        thicknessExtended ? shown(*thicknessExtended) : std::nullopt;
    if (!delta || !thickness)
        return refused(result, std::u16string(tooLarge));

    result.kerf = u"Gemessene Schnittbreite: " + writeNumber(*k, sep) + u" mm";
    // Below 0,05 to the thousandth, so that a decimal 0,05 that the doubles of the texts put a
    // hair below is still 0,05: |D| * 1000, exact in the extended format (53 + 10 bits), rounds
    // half away from zero to below 50.
    if (Extended(std::abs(*delta)) * 1000_ext < 49.5_ext)
        result.fence = u"Der Anschlag stimmt.";
    else
        result.fence = u"Anschlag " + writeNumber(std::abs(*delta), sep) +
                       (*delta > 0 ? u" mm vom Sägeblatt weg verschieben"
                                   : u" mm zum Sägeblatt hin verschieben");
    // A thickness that shows as 0,00 (near 90 degrees) would give no kerf at all: nothing to take.
    // |t| * 100 is exact as well; it rounds half away from zero to above 0.
    if (Extended(std::abs(*thickness)) * 100_ext >= 0.5_ext)
        result.thickness = writeNumber(*thickness, sep);

    if (top) {
        constexpr long double degree = std::numbers::pi_v<long double> / 180.0L;
        // Toward the fence counted positive: the fence half narrower on top, or "nach rechts".
        const long double measuredLean =
            std::atan((a - static_cast<long double>(aTop)) / H) / degree;
        const long double mainLean = static_cast<long double>(R) * W;
        result.angle = u"Tatsächlicher Winkel: " + writeAngle(std::abs(measuredLean), sep);
        if (std::abs(mainLean - measuredLean) > 0.2L) {
            if (mainLean * measuredLean < 0)
                result.warning = u"Achtung: Das Sägeblatt war andersherum geneigt als im "
                                 u"Hauptfenster eingestellt; prüfen Sie die Richtung.";
            else
                result.warning = u"Achtung: Die Säge schnitt mit " +
                                 writeAngle(std::abs(measuredLean), sep) + u" statt " +
                                 writeAngle(std::abs(mainLean), sep) +
                                 u"; prüfen Sie die Winkelskala.";
        }
    }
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
