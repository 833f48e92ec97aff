// SPDX-License-Identifier: MIT
#pragma once

// The bevel split: from blade thickness, tilt angle, workpiece height and width and the tilt
// direction, the kerf width across the workpiece and the fence distance.
//
//   kerf  Schnitt  = Dicke / cos(Winkel * pi / 180)
//   fence Anschlag = Richtung * (Hoehe / 2) / tan((90 - Winkel) * pi / 180) + Breite / 2 - Schnitt / 2
//
// Intermediates are extended values; every store into the state rounds to a double.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace teilwerk {

// The process-wide calculation state; every field is zero until setDefaults() runs.
// Richtung: -1 = the blade leans away from the fence ("nach links"), +1 = toward it.
struct CalcState {
    std::int8_t Richtung;
    double Dicke, Hoehe, Breite, Anschlag, Winkel, Schnitt;
};

CalcState& calcState();

// What the window's creation does to the state: Schnitt = 4.24, Richtung = -1, Dicke = 3.0,
// Winkel = 45.0, nothing else. It computes nothing.
void setDefaults();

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

// One whole recalculation: the direction, then the kerf block, then the fence block. A rejected
// text, a division by zero, an invalid operation or an overflow ends only its own block and keeps
// what that block stored before the failing step. Never throws.
//
//   {"45", "3,0", "20", "100", 0} with ',' -> Schnitt "4,24", Anschlag "37,88"
//   {"45", "3,0", "", "100", 0}            -> Schnitt "4,24", no Anschlag (block skipped)
//   {"90", "3,0", "20", "100", 0}          -> Schnitt about "-1,2E20", no Anschlag (0 divisor)
CalcOutputs recalculate(const CalcInputs& in);

} // namespace teilwerk
