// SPDX-License-Identifier: MIT
#pragma once

// The x87 unit's mode. The core computes in 64-bit significands, rounding to nearest, with every
// exception masked (errors are found by checking operands and results, never by traps). Linux
// starts processes that way; 32-bit Windows starts them with 53-bit significands, so each front
// end calls useExtendedPrecision() once at start-up, before anything computes. A processor without
// an x87 unit has no such mode: there the extended arithmetic runs in software, always in that
// mode, and useExtendedPrecision() does nothing.

#include <cstdint>

#include "teilwerk/extended.h"

namespace teilwerk {

// Loads the control word 0x037F: all exceptions masked, 64-bit precision, round to nearest.
void useExtendedPrecision();

#if defined(TEILWERK_HAVE_X87_EXTENDED)

// The x87 control word as it stands now.
std::uint16_t x87ControlWord();

// Loads an arbitrary control word (tests use it to start from 53-bit precision).
void setX87ControlWord(std::uint16_t word);

#endif

} // namespace teilwerk
