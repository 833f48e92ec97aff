// SPDX-License-Identifier: MIT
#include "teilwerk/calculation.h"

#include <cfenv>
#include <cmath>
#include <stdexcept>

#include "teilwerk/numbertext.h"
#include "teilwerk/trig.h"

namespace teilwerk {

namespace {

// The extended value nearest to pi; it exceeds pi by about 5.0e-20, which is why cos at exactly
// 90 degrees is a tiny negative number rather than zero.
constexpr Extended pi = 0xc.90fdaa22168c235p-2_ext;

// A division by zero, an invalid operation or an overflow inside a block. The exception masks
// stay set, so the arithmetic itself never traps: every step checks its operands and its result,
// which works the same with x87 and SSE code and whatever the platform's flags do.
class EMathError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The result of an operation on non-NaN, finite operands: NaN means invalid, infinity overflow.
Extended checked(Extended result) {
    if (result.isNaN())
        throw EMathError("invalid floating-point operation");
    if (result.isInf())
        throw EMathError("floating-point overflow");
    return result;
}

// The operands below are always finite: they come from doubles of the state, from converted
// texts (never NaN or infinite) or from earlier checked steps.
Extended add(Extended a, Extended b) {
    return checked(a + b);
}
Extended sub(Extended a, Extended b) {
    return checked(a - b);
}
Extended mul(Extended a, Extended b) {
    return checked(a * b);
}

Extended div(Extended a, Extended b) {
    if (b == 0_ext)
        throw EMathError(a == 0_ext ? "invalid floating-point operation" : "division by zero");
    return checked(a / b);
}

// Stores an extended value into a field of the state, rounded to the nearest double. A value
// beyond the double range leaves the field as it was.
void store(double& field, Extended value) {
    const double narrowed = value.toDouble();
    if (std::isinf(narrowed))
        throw EMathError("floating-point overflow");
    field = narrowed;
}

void kerfBlock(const CalcInputs& in, char16_t separator, CalcState& s, CalcOutputs& out) {
    store(s.Winkel, textToNumber(in.Winkel, separator));
    store(s.Dicke, textToNumber(in.Dicke, separator));
    const Extended r = div(mul(pi, Extended(s.Winkel)), 180_ext);
    const Extended c = checked(cosine(r));
    store(s.Schnitt, div(Extended(s.Dicke), c));
    out.Schnitt = numberToText(s.Schnitt, separator);
}

// The fence distance in extended precision; throws EMathError where the recalculation fails.
Extended fence(std::int8_t Richtung, double Hoehe, double Breite, double Winkel, double Schnitt) {
    const Extended r = div(mul(sub(90_ext, Extended(Winkel)), pi), 180_ext);
    const Extended q = checked(tangent(r));
    const Extended a = div(div(mul(Extended(Richtung), Extended(Hoehe)), 2_ext), q);
    const Extended b = add(a, div(Extended(Breite), 2_ext));
    return sub(b, div(Extended(Schnitt), 2_ext));
}

// Takes Winkel and Schnitt as they stand in the state: from the kerf block of this run, of an
// earlier run, or the defaults.
void fenceBlock(const CalcInputs& in, char16_t separator, CalcState& s, CalcOutputs& out) {
    store(s.Hoehe, textToNumber(in.Hoehe, separator));
    store(s.Breite, textToNumber(in.Breite, separator));
    store(s.Anschlag, fence(s.Richtung, s.Hoehe, s.Breite, s.Winkel, s.Schnitt));
    out.Anschlag = numberToText(s.Anschlag, separator);
}

} // namespace

void setDefaults(CalcState& s) {
    s.Schnitt = 4.24;
    s.Richtung = -1;
    s.Dicke = 3.0;
    s.Winkel = 45.0;
}

std::optional<Extended> fenceDistance(std::int8_t Richtung, double Hoehe, double Breite,
                                      double Winkel, double Schnitt) {
    try {
        return fence(Richtung, Hoehe, Breite, Winkel, Schnitt);
    } catch (const EMathError&) {
        return std::nullopt;
    }
}

std::optional<Extended> thicknessForKerf(double Winkel, double Schnitt) {
    try {
        return mul(Extended(Schnitt), checked(cosine(div(mul(pi, Extended(Winkel)), 180_ext))));
    } catch (const EMathError&) {
        return std::nullopt;
    }
}

CalcOutputs recalculate(CalcState& s, const CalcInputs& in, char16_t separator) {
    CalcOutputs out;
    s.Richtung = in.ItemIndex == 0 ? -1 : 1;
    // Each block ends at its first error and drops it; what it stored before stays stored.
    if (!in.Winkel.empty() && !in.Dicke.empty()) {
        try {
            kerfBlock(in, separator, s, out);
        } catch (...) {
        }
    }
    if (!in.Hoehe.empty() && !in.Breite.empty()) {
        try {
            fenceBlock(in, separator, s, out);
        } catch (...) {
        }
    }
    // Nothing of a caught error survives, not even a raised flag.
    std::feclearexcept(FE_ALL_EXCEPT);
    if constexpr (Extended::isSoftware)
        Extended::clearFlags();
    return out;
}

} // namespace teilwerk
