// SPDX-License-Identifier: MIT
#pragma once

// Cosine and tangent of an extended argument in radians, the same code on every platform, so
// that both builds show the same digits (the C library's cosl and tanl differ between them). The
// argument is reduced by pi/2 exactly, for every finite extended value, so the results keep their
// leading digits right next to the zeros:
//   cosine(0xc.90fdaa22168c235p-3_ext)  (the extended pi/2, 90 degrees)  -> -2.508278806334166e-20
//   tangent(0xc.90fdaa22168c235p-2_ext) (the extended pi, 180 degrees)   ->  5.016557612668332e-20
//   tangent(0xc.90fdaa22168c235p-3_ext)                                  -> -3.98679762981171e19
// Both are within one unit in the last place of the exact value (measured: under 0.75).
// On the x87 unit they need 64-bit precision, rounding to nearest; they raise no error, and leave
// the inexact flag (and underflow for tiny results) as the arithmetic sets it.

#include "teilwerk/extended.h"

namespace teilwerk {

// Defined for every finite x; NaN for NaN and infinities. cosine(-x) == cosine(x).
Extended cosine(Extended x);

// Defined for every finite x: no extended value lies on a pole, so the result is always finite.
// NaN for NaN and infinities. tangent(-x) == -tangent(x), also for zero.
Extended tangent(Extended x);

} // namespace teilwerk
