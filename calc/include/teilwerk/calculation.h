// SPDX-License-Identifier: MIT
#pragma once

// The bevel split: from blade thickness, tilt angle, workpiece height and width and the tilt
// direction, the kerf width across the workpiece and the fence distance.
//
//   kerf  Schnitt  = Dicke / cos(Winkel * pi / 180)
//   fence Anschlag = Richtung * (Hoehe / 2) / tan((90 - Winkel) * pi / 180)
//                    + Breite / 2 - Schnitt / 2
//
// Intermediates are extended values (pi is the extended value nearest to pi, 180, 90 and 2 are
// exact); every store into the state rounds to the nearest double. Where the extended arithmetic
// runs on the x87 unit, that must compute with 64-bit significands, rounding to nearest
// (teilwerk/fpu.h: the front ends set it at start-up).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "teilwerk/extended.h"

namespace teilwerk {

// The calculation state of one form; every field is zero until setDefaults() runs on it.
// Richtung: -1 = the blade leans away from the fence ("nach links"), +1 = toward it.
struct CalcState {
    std::int8_t Richtung;
    double Dicke, Hoehe, Breite, Anschlag, Winkel, Schnitt;
};

// What the window's creation does to its state: Schnitt = 4.24, Richtung = -1, Dicke = 3.0,
// Winkel = 45.0, nothing else. It computes nothing.
void setDefaults(CalcState& state);

// The four input texts exactly as the fields show them, and the direction group's ItemIndex
// (0 = "nach links", 1 = "nach rechts", -1 = nothing selected).
struct CalcInputs {
    std::u16string_view Winkel, Dicke, Hoehe, Breite;
    std::int32_t ItemIndex;
};

// The result texts that this run writes; an empty optional leaves that field as it is.
struct CalcOutputs {
    std::optional<std::u16string> Schnitt, Anschlag;
};

// One whole recalculation of the state, reading and writing number texts with the separator:
//   1. Richtung = -1 for ItemIndex 0, otherwise +1.
//   2. Kerf block, skipped if the angle or thickness text is empty (no characters; " " is not
//      empty): Winkel = angle text, Dicke = thickness text,
//      Schnitt = Dicke / cos((pi * Winkel) / 180), then the text of Schnitt.
//   3. Fence block, skipped if the height or width text is empty: Hoehe, Breite, then
//      Anschlag = ((Richtung * Hoehe) / 2) / tan(((90 - Winkel) * pi) / 180)
//                 + Breite / 2 - Schnitt / 2,
//      with Winkel and Schnitt as the state holds them, then the text of Anschlag.
// A rejected text, a division by zero (also 0 / 0), an invalid operation, an overflow, or a store
// whose value no double holds ends only its own block; the fields that block stored before the
// failing step keep their new values, the failing field and all later ones their old values. A
// result text is returned only when its block gets to the end. Never throws, and leaves no
// floating-point exception flag raised.
//
//   {"45", "3,0", "20", "100", 0} with ',' -> Schnitt "4,24", Anschlag "37,88"
//   {"45", "3,0", "", "100", 0}            -> Schnitt "4,24", no Anschlag (block skipped)
//   {"45", "-", "20", "100", 0}            -> no Schnitt (Winkel stored, Dicke kept), Anschlag
//   {"90", "3,0", "20", "100", 0}          -> Schnitt "-1,19604E20", no Anschlag (tan is 0)
//   {"-90", "3,0", "20", "100", 0}         -> Schnitt "-1,19604E20", Anschlag "-1,39538E20"
//   {"45", "3,0", "1e400", "100", 0}       -> no Anschlag, Hoehe keeps its value
CalcOutputs recalculate(CalcState& state, const CalcInputs& in, char16_t separator);

// The kerf of the recalculation's kerf block for these values, in extended precision and in the
// same steps, before it is stored (which fails for a kerf no double holds); empty for an operand
// that is not finite.
//   (45, 3.0) -> 4.2426406871192851...   (0, 4.6) -> 4.6   (90, 1e300) -> -4.0e319
std::optional<Extended> kerfWidth(double Winkel, double Dicke);

// The fence distance of the recalculation's fence block for these values, in extended precision
// and in the same steps, before it is stored; empty where the block fails (a division by zero at
// exactly 90 degrees, an invalid operation, an overflow) and for an operand that is not finite.
//   (-1, 20, 100, 45, 4.6) -> 37.7   (+1, 20, 100, 45, 4.6) -> 57.7
//   (-1, 20, 100, 90, 4.6) -> empty
std::optional<Extended> fenceDistance(std::int8_t Richtung, double Hoehe, double Breite,
                                      double Winkel, double Schnitt);

// The thickness whose kerf is Schnitt at the angle Winkel: Schnitt * cos((pi * Winkel) / 180),
// the kerf block's cosine, in extended precision; empty only for an operand that is not finite.
//   (45, 4.6) -> 3.2526911934581...   (0, 4.6) -> 4.6
std::optional<Extended> thicknessForKerf(double Winkel, double Schnitt);

} // namespace teilwerk
