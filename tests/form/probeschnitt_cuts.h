// SPDX-License-Identifier: MIT
#pragma once

// Random test cuts, the same on every build: drawn from the integers of one seeded generator and
// worked out in the core's extended arithmetic, which every build computes alike. No C library
// function (cos, tan and pow differ between builds in their last bits) and no standard
// distribution (whose output differs between standard libraries) has a hand in them.
//
// Most are cuts as a workshop makes them: caliper readings to the hundredth or the thousandth of
// scraps 20 to 400 mm wide, now and then near 90° or past the bound of the top face. The rest sit
// on the edges where the section decides by arithmetic that a platform's own long double would do
// differently: a measured angle halfway between two tenths of a degree, a top face at the
// caliper's 0,05 mm from where the main window's angle puts it, a set-up's cut on the side of the
// piece, and widths far beyond a workshop's, where the bound of the top face has more digits than
// a double holds. Values on an edge are typed with all the digits that reach the double nearest
// to it, so a difference in the last bits of the section's arithmetic shows in its texts.

#include "probeschnitt_texts.h"

#include <cstdint>
#include <string>
#include <vector>

class ProbeschnittCuts {
  public:
    explicit ProbeschnittCuts(std::uint64_t seed) : m_state(seed) {}

    ProbeschnittCut next();

  private:
    // SplitMix64: its 64-bit state stepped and mixed by integer arithmetic alone.
    std::uint64_t nextBits();
    long long between(long long lo, long long hi);

    std::uint64_t m_state;
};

// What a sample of cuts reached, from their texts (probeschnitt_texts.h): set-ups, warnings of
// another angle, and the refusals that carry arithmetic (a bound, no blade, too steep).
struct ProbeschnittReach {
    int setUps = 0, angleWarnings = 0, bounds = 0, noBlade = 0, tooSteep = 0;

    void count(const std::vector<std::u16string>& texts) {
        const std::u16string& refusal = texts[0];
        setUps += refusal.empty();
        angleWarnings += texts[4].find(u"statt") != std::u16string::npos;
        bounds += refusal.find(u"Breite minus Schnittbreite") != std::u16string::npos;
        noBlade += refusal.find(u"keine Sägeblattdicke") != std::u16string::npos;
        tooSteep += refusal.find(u"zu steil") != std::u16string::npos;
    }
};
