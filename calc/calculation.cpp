// SPDX-License-Identifier: MIT
// Placeholder until the calculation lands.
#include "teilwerk/calculation.h"

namespace teilwerk {
CalcState& calcState() {
    static CalcState state{};
    return state;
}
void setDefaults() {}
CalcOutputs recalculate(const CalcInputs&) { return {}; }
} // namespace teilwerk
