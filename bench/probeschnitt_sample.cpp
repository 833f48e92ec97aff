// SPDX-License-Identifier: MIT
// Counts what the test cut answers over many realistic test cuts: how many get a set-up, and how
// many of each refusal. Not a test: a survey, to run before and after a change of the section.
//
//   probeschnitt_sample [cuts] [seed]      (300000 and 1 by default)
//
// Each cut: a width of 20 to 400 mm and a height of 4 to 60 mm, whole millimetres; an angle of
// 0,5° to 60° with one decimal, either direction; a blade of 1,50 to 4,00 mm. The saw really cuts
// within 1° of that angle (exactly it one time in four), with the fence up to 1 mm off where the
// main window puts it. Both halves are measured on the table face and the fence half on its top
// face too, each to the hundredth, as a caliper reads them. Cuts the piece could not take (the
// cut leaving through a side, a half narrower than a millimetre) are drawn again.
//
// Prints one line per distinct answer, the refusal with its numbers as '#', and the count.
#include <teilwerk/calculation.h>
#include <teilwerk/form/probeschnitt.h>
#include <teilwerk/numbertext.h>
#include <teilwerk/utf8.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <numbers>
#include <random>
#include <string>

using namespace teilwerk;
using namespace teilwerk::form;

namespace {

// A whole number from lo to hi from the generator's raw bits: the same on every library, unlike
// the standard distributions.
long long between(std::mt19937_64& random, long long lo, long long hi) {
    return lo + static_cast<long long>(random() % static_cast<unsigned long long>(hi - lo + 1));
}

// Hundredths as the caliper shows them: "38,10".
std::u16string hundredths(double mm) {
    return numberToText(std::round(mm * 100) / 100, u',');
}

double read(const std::u16string& text) {
    return textToNumber(text, u',').toDouble();
}

std::string kindOf(const ProbeschnittResult& r) {
    if (r.refusal.empty())
        return "set-up given";
    std::string kind = toUtf8(r.refusal);
    for (char& c : kind)
        if (c >= '0' && c <= '9')
            c = '#';
    return kind;
}

} // namespace

int main(int argc, char** argv) {
    const long cuts = argc > 1 ? std::atol(argv[1]) : 300000;
    std::mt19937_64 random(argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1);
    constexpr double degree = std::numbers::pi / 180;

    std::map<std::string, long> counts;
    for (long i = 0; i < cuts;) {
        const long long width = between(random, 20, 400), height = between(random, 4, 60);
        const long long tenths = between(random, 5, 600);
        const int Richtung = between(random, 0, 1) == 0 ? -1 : 1;
        const double blade = static_cast<double>(between(random, 150, 400)) / 100;
        const std::u16string Breite = fromUtf8(std::to_string(width));
        const std::u16string Hoehe = fromUtf8(std::to_string(height));
        const std::u16string Winkel = numberToText(static_cast<double>(tenths) / 10, u',');
        const double W = read(Winkel);

        // Where the main window puts the fence for that blade, and the cut the saw really makes.
        CalcState state{};
        setDefaults(state);
        const CalcOutputs shown = recalculate(
            state, {Winkel, numberToText(blade, u','), Hoehe, Breite, Richtung < 0 ? 0 : 1}, u',');
        if (!shown.Anschlag)
            continue;
        const double cutDegrees = between(random, 0, 3) == 0
                                      ? W
                                      : W + static_cast<double>(between(random, -100, 100)) / 100;
        const double fenceOff = static_cast<double>(between(random, -100, 100)) / 100;
        const double a = read(*shown.Anschlag) + fenceOff;
        const double kerf = blade / std::cos(cutDegrees * degree);
        const double b = static_cast<double>(width) - a - kerf;
        const double aTop =
            a - static_cast<double>(height) * std::tan(Richtung * cutDegrees * degree);
        if (!(a > 1 && b > 1 && aTop > 1 && aTop < static_cast<double>(width) - kerf - 1))
            continue;

        const std::u16string aText = hundredths(a), bText = hundredths(b),
                             aTopText = hundredths(aTop);
        const ProbeschnittInputs in{MainValue::current(static_cast<double>(width)),
                                    MainValue::current(static_cast<double>(height)),
                                    MainValue::current(W),
                                    Richtung,
                                    {aText, bText, aTopText},
                                    u','};
        ++counts[kindOf(evaluateProbeschnitt(in))];
        ++i;
    }
    for (const auto& [kind, count] : counts)
        std::printf("%8ld  %s\n", count, kind.c_str());
    return 0;
}
