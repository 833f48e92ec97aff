// SPDX-License-Identifier: MIT
// The test cut gives the same texts whether the extended arithmetic runs on the x87 unit or in
// software, as on the page and on processors without an x87 unit: over many random cuts, realistic
// ones and ones at the ends of what the section takes, every line, the thickness and the set-up.
#include "probeschnitt_texts.h"

#include <teilwerk/utf8.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <string>

namespace {

class RandomCuts {
  public:
    explicit RandomCuts(std::uint64_t seed) : m_random(seed) {}

    ProbeschnittCut next() {
        ProbeschnittCut cut{};
        cut.separator = between(0, 1) == 0 ? u',' : u'.';
        cut.Richtung = between(0, 1) == 0 ? -1 : 1;
        cut.Breite = static_cast<double>(between(20, 400));
        cut.Hoehe = static_cast<double>(between(4, 60));
        // One cut in ten near 90°, where the blade may be all but flat (its halves measured as if
        // the saw had cut upright); a negative angle now and then, which leans the other way.
        const bool steep = between(0, 9) == 0;
        const long long tenths = steep ? between(880, 899) : between(5, 600);
        cut.Winkel = static_cast<double>(between(0, 4) == 0 ? -tenths : tenths) / 10;
        const double blade = static_cast<double>(between(150, 400)) / 100;

        // The cut the saw really makes: within 1.5° of the angle set (or exactly it), now and then
        // leaning the other way; the fence up to 1.5 mm off where the main window puts it.
        constexpr double degree = std::numbers::pi / 180;
        const double mainLean = cut.Richtung * cut.Winkel;
        double cutLean = mainLean;
        if (between(0, 3) != 0)
            cutLean += static_cast<double>(between(-150, 150)) / 100;
        if (between(0, 19) == 0)
            cutLean = -cutLean;
        const double kerf = steep ? blade : blade / std::cos(cutLean * degree);
        const double fence = steep ? (cut.Breite - kerf) / 2
                                   : cut.Hoehe / 2 * std::tan(mainLean * degree) + cut.Breite / 2 -
                                         blade / std::cos(mainLean * degree) / 2;
        const double a = fence + static_cast<double>(between(-150, 150)) / 100;
        const double b = cut.Breite - a - kerf;
        double aTop = a - cut.Hoehe * std::tan(cutLean * degree);

        // Read to the hundredth or the thousandth; one cut in ten with seven decimals.
        const int decimals = between(0, 9) == 0 ? 7 : static_cast<int>(between(2, 3));
        const double scale = std::pow(10.0, decimals);
        // One cut in eight with the top face at or just past a + b, which the section refuses.
        if (between(0, 7) == 0)
            aTop = a + b + static_cast<double>(between(0, 20)) / scale;
        cut.texts = {written(a, decimals, cut.separator), written(b, decimals, cut.separator),
                     between(0, 3) == 0 ? u"" : written(aTop, decimals, cut.separator)};
        return cut;
    }

  private:
    // From the generator's raw bits: the same cuts with every standard library.
    long long between(long long lo, long long hi) {
        return lo + static_cast<long long>(m_random() % static_cast<std::uint64_t>(hi - lo + 1));
    }

    static std::u16string written(double mm, int decimals, char16_t separator) {
        const long long units = std::llround(std::abs(mm) * std::pow(10.0, decimals));
        std::u16string digits = teilwerk::fromUtf8(std::to_string(units));
        if (digits.size() <= static_cast<std::size_t>(decimals))
            digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), u'0');
        digits.insert(digits.end() - decimals, separator);
        return mm < 0 ? u"-" + digits : digits;
    }

    std::mt19937_64 m_random;
};

std::string described(const ProbeschnittCut& cut) {
    return "B " + std::to_string(cut.Breite) + ", H " + std::to_string(cut.Hoehe) + ", W " +
           std::to_string(cut.Winkel) + ", Richtung " + std::to_string(cut.Richtung) + ", a " +
           teilwerk::toUtf8(cut.texts[0]) + ", b " + teilwerk::toUtf8(cut.texts[1]) + ", a' " +
           teilwerk::toUtf8(cut.texts[2]);
}

std::string joined(const std::vector<std::u16string>& texts) {
    std::string all;
    for (const std::u16string& text : texts)
        all += "\n  " + teilwerk::toUtf8(text);
    return all;
}

} // namespace

TEST(ProbeschnittDifferential, EveryTextIsTheSameWithTheExtendedArithmeticInSoftware) {
    constexpr int cuts = 20000;
    RandomCuts random(29);
    // The sample must reach what it is to compare: set-ups with and without another angle, and
    // the refusals that carry arithmetic (a bound, no blade, too steep).
    int setUps = 0, angleWarnings = 0, bounds = 0, noBlade = 0, tooSteep = 0, differing = 0;
    for (int i = 0; i < cuts && differing < 5; ++i) {
        const ProbeschnittCut cut = random.next();
        const std::vector<std::u16string> hardware = hardwareProbeschnittTexts(cut);
        const std::vector<std::u16string> software = softwareProbeschnittTexts(cut);
        if (hardware != software) {
            ++differing;
            ADD_FAILURE() << described(cut) << "\nx87:" << joined(hardware)
                          << "\nsoftware:" << joined(software);
        }
        const std::u16string& refusal = hardware[0];
        setUps += refusal.empty();
        angleWarnings += hardware[4].find(u"statt") != std::u16string::npos;
        bounds += refusal.find(u"Breite minus Schnittbreite") != std::u16string::npos;
        noBlade += refusal.find(u"keine Sägeblattdicke") != std::u16string::npos;
        tooSteep += refusal.find(u"zu steil") != std::u16string::npos;
    }
    EXPECT_GT(setUps, cuts / 2);
    EXPECT_GT(angleWarnings, 0);
    EXPECT_GT(bounds, 0);
    EXPECT_GT(noBlade, 0);
    EXPECT_GT(tooSteep, 0);
}
