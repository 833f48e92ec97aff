// SPDX-License-Identifier: MIT
#pragma once

// Cosine and tangent of an extended argument in radians, the same code on every platform, so
// that both builds show the same digits. The argument is reduced by pi/2 exactly, so the results
// stay accurate right next to the zeros (cos near pi/2, tan near pi).

namespace teilwerk {

// Defined for every finite x; NaN for NaN and infinities.
long double cosine(long double x);

// Defined for every finite x (finite: no extended x lies exactly on a pole); NaN for NaN and
// infinities.
long double tangent(long double x);

} // namespace teilwerk
