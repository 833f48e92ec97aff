#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Exact constants and reference values for the core's cosine and tangent.

Everything here is computed with Python integers and fractions, so no rounding of a floating-point
library enters the values. The build never runs this script; its output is pasted into the
sources and kept under version control.

  python3 tools/trig_reference.py tables > calc/trig_tables.h   the bits of 2/pi, pi/2, series
  python3 tools/trig_reference.py cases                         rows for tests/calc/trig_test.cpp
  python3 tools/trig_reference.py calc                          chosen recalculations, step by step
  python3 tools/trig_reference.py atan                          rows for the arctangent's test
"""
import math
import sys
from fractions import Fraction

MANT = 64  # significand bits of the x87 extended format
EXT_MIN_EXP = -16445  # unit of the least subnormal: 2^-16445
EXT_MAX_EXP = 16383  # 2^16383 <= largest finite < 2^16384

# Bits of 2/pi after the binary point that the reduction may read: the largest finite extended
# value has the unit 2^16320, and the reduction reads a window of 256 bits starting there.
TWO_OVER_PI_WORDS = 524


def floor_log2(a: Fraction) -> int:
    """e with 2^e <= a < 2^(e+1), for a > 0."""
    e = a.numerator.bit_length() - a.denominator.bit_length()
    while Fraction(2) ** e > a:
        e -= 1
    while Fraction(2) ** (e + 1) <= a:
        e += 1
    return e


def round_binary(v: Fraction, bits: int, min_exp: int, max_exp: int) -> Fraction:
    """v rounded to nearest, ties to even, in a binary format with `bits` significand bits."""
    if v == 0:
        return Fraction(0)
    sign = -1 if v < 0 else 1
    a = abs(v)
    k = max(floor_log2(a) - (bits - 1), min_exp)
    scaled = a / Fraction(2) ** k
    n = scaled.numerator // scaled.denominator
    rest = scaled - n
    if rest > Fraction(1, 2) or (rest == Fraction(1, 2) and n % 2 == 1):
        n += 1
    result = sign * n * Fraction(2) ** k
    if abs(result) >= Fraction(2) ** (max_exp + 1):
        raise OverflowError("beyond the format's range")
    return result


def ext(v: Fraction) -> Fraction:
    """The extended value nearest to v."""
    return round_binary(v, MANT, EXT_MIN_EXP, EXT_MAX_EXP)


def hex_ext(v: Fraction) -> str:
    """An Extended hex literal for an extended value, in the style of printf("%La")."""
    if v == 0:
        return "0x0p+0_ext"
    sign = "-" if v < 0 else ""
    a = abs(v)
    k = floor_log2(a) - (MANT - 1)
    mant = a / Fraction(2) ** k
    assert mant.denominator == 1 and mant.numerator < 2**MANT, "not an extended value"
    digits = "%016x" % mant.numerator
    fraction = digits[1:].rstrip("0")
    exponent = k + 60
    return "%s0x%s%s%sp%+d_ext" % (sign, digits[0], "." if fraction else "", fraction, exponent)


def pi_fixed(bits: int) -> int:
    """pi * 2^bits, within one unit (Machin's formula with 64 guard bits)."""
    g = bits + 64
    one = 1 << g

    def atan_inv(n: int) -> int:
        total, term, k, sign = 0, one // n, 1, 1
        while term:
            total += sign * (term // k)
            term //= n * n
            k += 2
            sign = -sign
        return total

    return (16 * atan_inv(5) - 4 * atan_inv(239)) >> 64


def sin_cos_fixed(y: int, g: int) -> tuple[int, int]:
    """sin and cos of y * 2^-g, both scaled by 2^g, for |y| * 2^-g <= 1."""
    one = 1 << g
    s, term, k = 0, y, 1
    while term:
        s += term
        term = -(term * y * y >> (2 * g)) // ((k + 1) * (k + 2))
        k += 2
    c, term, k = 0, one, 0
    while term:
        c += term
        term = -(term * y * y >> (2 * g)) // ((k + 1) * (k + 2))
        k += 2
    return s, c


def reference(x: Fraction) -> tuple[Fraction, Fraction]:
    """cos x and tan x to about 2^-200 relative, for a finite x."""
    if x == 0:
        return Fraction(1), x
    a = abs(x)
    mag = floor_log2(a)
    g = 200 + max(0, -mag) + max(0, mag) + 200
    big_x = a * Fraction(2) ** g
    assert big_x.denominator == 1
    big_x = big_x.numerator
    pio2 = pi_fixed(g) >> 1
    n = (2 * big_x + pio2) // (2 * pio2)
    y = big_x - n * pio2
    s, c = sin_cos_fixed(y, g)
    quadrant = n % 4
    sin_x = [s, c, -s, -c][quadrant]
    cos_x = [c, -s, -c, s][quadrant]
    tan_x = Fraction(sin_x, cos_x)
    if x < 0:
        tan_x = -tan_x
    return Fraction(cos_x, 1 << g), tan_x


def checked_ext(v: Fraction) -> Fraction:
    """ext(v), refusing a v that lies too close to a rounding boundary for its precision."""
    r = ext(v)
    if v != 0:
        k = floor_log2(abs(v)) - (MANT - 1)
        scaled = abs(v) / Fraction(2) ** k
        rest = scaled - (scaled.numerator // scaled.denominator)
        if abs(rest - Fraction(1, 2)) < Fraction(1, 2**100):
            raise ArithmeticError("reference too close to a tie to round safely")
    return r


PI = Fraction(pi_fixed(20000), 1 << 20000)
PI_EXT = ext(PI)


def angle_radians(degrees: Fraction) -> Fraction:
    """(pi * degrees) / 180 as the kerf block computes it."""
    return ext(ext(PI_EXT * degrees) / 180)


def fence_radians(degrees: Fraction) -> Fraction:
    """((90 - degrees) * pi) / 180 as the fence block computes it."""
    return ext(ext(ext(90 - degrees) * PI_EXT) / 180)


def print_tables() -> None:
    bits = pi_fixed(32 * TWO_OVER_PI_WORDS + 64)
    two_over_pi = ((1 << (2 * (32 * TWO_OVER_PI_WORDS + 64) + 1)) // bits) >> 64
    words = [(two_over_pi >> (32 * (TWO_OVER_PI_WORDS - 1 - i))) & 0xFFFFFFFF
             for i in range(TWO_OVER_PI_WORDS)]
    pio2 = (pi_fixed(127) + 1) >> 1  # pi/2 * 2^127, rounded to nearest
    print("// SPDX-License-Identifier: MIT")
    print("// Generated by tools/trig_reference.py tables; do not edit.")
    print("#pragma once")
    print()
    print("#include <cstdint>")
    print()
    print('#include "teilwerk/extended.h"')
    print()
    print("namespace teilwerk::trig_detail {")
    print()
    print("// clang-format off")
    print("// The bits of 2/pi after the binary point, 32 to a word, most significant first:")
    print("// word k holds the bits of weight 2^-(32k+1) to 2^-(32k+32).")
    print("inline constexpr std::uint32_t twoOverPi[%d] = {" % TWO_OVER_PI_WORDS)
    for i in range(0, TWO_OVER_PI_WORDS, 6):
        print("    " + " ".join("0x%08X," % w for w in words[i:i + 6]))
    print("};")
    print()
    print("// pi/2 * 2^127 rounded to nearest, most significant word first.")
    print("inline constexpr std::uint32_t piOverTwo[4] = {%s};" %
          ", ".join("0x%08X" % ((pio2 >> (32 * (3 - i))) & 0xFFFFFFFF) for i in range(4)))
    print()
    fact = 1
    sin_terms, cos_terms = [], []
    for n in range(1, 26):
        fact *= n
        if n >= 3 and n % 2 == 1:
            sin_terms.append(hex_ext(ext(Fraction((-1) ** ((n - 1) // 2), fact))))
        if n >= 4 and n % 2 == 0:
            cos_terms.append(hex_ext(ext(Fraction((-1) ** (n // 2), fact))))
    print("// Taylor coefficients (-1)^k / (2k+1)! for k = 1..9, each the nearest extended value; on")
    print("// |y| <= pi/4 the first term left off, y^21/21!, is below 1/200 of a unit in the last place.")
    print("inline constexpr Extended sinCoefficients[] = {")
    for t in sin_terms[:9]:
        print("    %s," % t)
    print("};")
    print()
    print("// Taylor coefficients (-1)^k / (2k)! for k = 2..10, each the nearest extended value; the first")
    print("// term left off, y^22/22!, is below 1/1000 of a unit in the last place.")
    print("inline constexpr Extended cosCoefficients[] = {")
    for t in cos_terms[:9]:
        print("    %s," % t)
    print("};")
    print("// clang-format on")
    print()
    print("} // namespace teilwerk::trig_detail")


def test_arguments() -> list[tuple[str, Fraction]]:
    d = Fraction
    two = Fraction(2)
    # the arguments that the calculation meets at 45, 90, 0 and -90 degrees
    assert angle_radians(d(45)) == PI_EXT / 4
    assert angle_radians(d(90)) == fence_radians(d(0)) == PI_EXT / 2
    assert fence_radians(d(-90)) == PI_EXT
    return [
        ("least subnormal", two ** -16445),
        ("tiny", two ** -40),
        ("2^-33", two ** -33),
        ("2^-33 + ulp", two ** -33 + two ** -95),
        ("2^-32", two ** -32),
        ("2^-20", two ** -20),
        ("1e-5", ext(d(1, 100000))),
        ("0.5", d(1, 2)),
        ("1", d(1)),
        ("pi/4, also 45 degrees", PI_EXT / 4),
        ("below pi/4", ext(PI_EXT / 4 - two ** -64)),
        ("above pi/4", ext(PI_EXT / 4 + two ** -63)),
        ("1.5", d(3, 2)),
        ("pi/2, also 90 degrees and the fence at 0", PI_EXT / 2),
        ("60 degrees", angle_radians(d(60))),
        ("fence at 89.9", fence_radians(d(899, 10))),
        ("2", d(2)),
        ("pi, also the fence at -90", PI_EXT),
        ("3pi/2", ext(3 * PI_EXT / 2)),
        ("2pi", 2 * PI_EXT),
        ("10", d(10)),
        ("100", d(100)),
        ("1e6", d(10**6)),
        ("2^62", two ** 62),
        ("2^63", two ** 63),
        ("2^64 - 1", two ** 64 - 1),
        ("1e22", ext(d(10**22))),
        ("1e22 in radians of degrees", angle_radians(d(10**22))),
        ("hardest double", d(0x16AC5B262CA1FF) * two ** (849 - 52)),
        ("largest double", (two ** 53 - 1) * two ** (1023 - 52)),
        ("1e4000", ext(d(10**4000))),
        ("largest extended", (two ** 64 - 1) * two ** (16383 - 63)),
    ]


def print_cases() -> None:
    for name, x in test_arguments():
        c, t = reference(x)
        print('    {"%s", %s, %s, %s},' % (name, hex_ext(x), hex_ext(checked_ext(c)),
                                           hex_ext(checked_ext(t))))


def atan_reference(x: Fraction) -> Fraction:
    """atan x to about 2^-200 relative, for a finite x."""
    if x == 0:
        return x
    if x < 0:
        return -atan_reference(-x)
    if x > 1:
        return PI / 2 - atan_reference(1 / x)
    g = 200 + max(0, -floor_log2(x)) + 200
    one = 1 << g
    big_y = x.numerator * one // x.denominator
    # atan y = 2 atan(y / (1 + sqrt(1 + y^2))), three times: then y <= tan(pi/16) < 0.2
    halvings = 3
    for _ in range(halvings):
        big_y = big_y * one // (one + math.isqrt(one * one + big_y * big_y))
    total, term, k, z = 0, big_y, 1, big_y * big_y >> g
    while term:
        total += term // k if k % 4 == 1 else -(term // k)
        term = term * z >> g
        k += 2
    return Fraction(total << halvings, one)


def print_atan() -> None:
    d = Fraction
    two = Fraction(2)
    for name, x in [
            ("2^-33, below which atan x rounds to x", two ** -33),
            ("1e-5", ext(d(1, 100000))),
            ("0.1", ext(d(1, 10))),
            ("0.4140625, the last without the shift", d(53, 128)),
            ("0.4140625 + ulp, the first with it", d(53, 128) + two ** -65),
            ("0.5", d(1, 2)),
            ("a lean of about 32 degrees", ext(d(506, 800))),
            ("1 - ulp", 1 - two ** -64),
            ("1 + ulp", 1 + two ** -63),
            ("tan 44 degrees", ext(reference(angle_radians(d(44)))[1])),
            ("2", d(2)),
            ("10", d(10)),
            ("1e6", d(10**6)),
            ("2^40", two ** 40),
            ("largest double", (two ** 53 - 1) * two ** (1023 - 52)),
    ]:
        print('    {"%s", %s, %s},' % (name, hex_ext(x), hex_ext(checked_ext(atan_reference(x)))))


def print_calc() -> None:
    print("pi_ext", hex_ext(PI_EXT), "excess", float(PI_EXT - PI))
    for degrees, thickness in [(d, Fraction(3)) for d in (45, 90, -90, 0, 180)] + [
            (Fraction(899, 10), Fraction(3))]:
        degrees = Fraction(degrees)
        r = angle_radians(degrees)
        c = ext(reference(r)[0])
        kerf = float(ext(thickness / c))
        print("angle", float(degrees), "r", hex_ext(r), "cos", hex_ext(c), float(c))
        print("  Schnitt", kerf.hex(), repr(kerf))
        rf = fence_radians(degrees)
        q = ext(reference(rf)[1])
        print("  fence r", hex_ext(rf), "tan", hex_ext(q), float(q))
        if q == 0:
            print("  fence divides by zero")
            continue
        for richtung in (-1, 1):
            a = ext(ext(Fraction(richtung * 20)) / 2 / q)
            b = ext(a + 50)
            anschlag = float(ext(b - ext(Fraction(kerf) / 2)))
            print("  Anschlag", richtung, anschlag.hex(), repr(anschlag))


if __name__ == "__main__":
    {"tables": print_tables, "cases": print_cases, "calc": print_calc, "atan": print_atan}[sys.argv[1]]()
