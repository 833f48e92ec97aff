// SPDX-License-Identifier: MIT
// Placeholder.
#include "teilwerk/trig.h"
namespace teilwerk {
long double cosine(long double x) { return x; }
long double tangent(long double x) { return x; }
} // namespace teilwerk
