// SPDX-License-Identifier: MIT
// The test cut gives the same texts whether the extended arithmetic runs on the x87 unit or in
// software, as on the page and on processors without an x87 unit: over many random cuts
// (probeschnitt_cuts.h), realistic ones, ones on the edges where the last bits of the arithmetic
// decide and ones at the ends of what the section takes, every line, the thickness and the set-up.
#include "probeschnitt_cuts.h"
#include "probeschnitt_texts.h"

#include <teilwerk/utf8.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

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
    ProbeschnittCuts random(29);
    ProbeschnittReach reach;
    int differing = 0;
    for (int i = 0; i < cuts && differing < 5; ++i) {
        const ProbeschnittCut cut = random.next();
        const std::vector<std::u16string> hardware = hardwareProbeschnittTexts(cut);
        const std::vector<std::u16string> software = softwareProbeschnittTexts(cut);
        if (hardware != software) {
            ++differing;
            ADD_FAILURE() << described(cut) << "\nx87:" << joined(hardware)
                          << "\nsoftware:" << joined(software);
        }
        reach.count(hardware);
    }
    // The sample must reach what it is to compare: set-ups with and without another angle, and
    // the refusals that carry arithmetic (a bound, no blade, too steep).
    EXPECT_GT(reach.setUps, cuts / 2);
    EXPECT_GT(reach.angleWarnings, 0);
    EXPECT_GT(reach.bounds, 0);
    EXPECT_GT(reach.noBlade, 0);
    EXPECT_GT(reach.tooSteep, 0);
}
