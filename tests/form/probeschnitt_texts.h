// SPDX-License-Identifier: MIT
#pragma once

// Every text of the test cut for one cut: from this build, and from two builds of the core and the
// form linked side by side, the one this program uses on x86 (the extended arithmetic on the x87
// unit) and one with that arithmetic in software, as on processors without an x87 unit, under
// another namespace. This header names nothing of either, so that both sides include it alike.

#include <array>
#include <string>
#include <vector>

struct ProbeschnittCut {
    double Breite, Hoehe, Winkel;
    int Richtung;
    std::array<std::u16string, 3> texts; // a, b, a'
    char16_t separator;
};

// The refusal, the four lines, the thickness, the set-up's kerf and fence, and the fields marked
// invalid, in that order.
std::vector<std::u16string> probeschnittTexts(const ProbeschnittCut& cut);
std::vector<std::u16string> hardwareProbeschnittTexts(const ProbeschnittCut& cut);
std::vector<std::u16string> softwareProbeschnittTexts(const ProbeschnittCut& cut);
