// SPDX-License-Identifier: MIT
// Placeholder.
#include "teilwerk/fpu.h"
namespace teilwerk {
void useExtendedPrecision() {}
std::uint16_t x87ControlWord() { return 0; }
void setX87ControlWord(std::uint16_t) {}
} // namespace teilwerk
