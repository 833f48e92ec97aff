// SPDX-License-Identifier: MIT
#pragma once

// Cosine and tangent of an extended argument in radians (and the arctangent, at the end), the same
// code on every platform, so that all builds show the same digits (the C library's cosl and tanl
// differ between them). The argument is reduced by pi/2 exactly, for every finite extended value,
// so the results keep their leading digits right next to the zeros:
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

// The angle in radians from -pi/2 to pi/2 whose tangent is x, by the same code on every platform
// (the C library's atanl differs between them), within two units in the last place; the
// infinities give the extended pi/2 with their sign, NaN gives NaN. arctangent(-x) ==
// -arctangent(x), also for zero.
//   arctangent(1_ext) -> 0xc.90fdaa22168c235p-4_ext (the extended pi/4, 45 degrees)
Extended arctangent(Extended x);

} // namespace teilwerk
