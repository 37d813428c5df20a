"""How far a printed pi lies from the true one, computed exactly: the double that the bits name is a
rational number, and so is a truncation of pi to many more digits than any double holds, so their
difference is exact up to the truncation (below 10^-60, where the smallest possible error of a double,
pi's own distance to the nearest double, is about 1.2 × 10^-16). The program's own `error:` line is
a double subtraction from the double nearest pi, which is that far off itself, so it cannot show the
errors near the end of the scale."""

import struct
from fractions import Fraction

# pi to 64 decimals
PI_DIGITS = "3.1415926535897932384626433832795028841971693993751058209749445923"
PI = Fraction(PI_DIGITS)


def double_of(bits):
    """The double whose IEEE bits are the hex text `bits` (0x and 16 digits)."""
    if not (len(bits) == 18 and bits.startswith("0x")):
        raise ValueError(f"not the 0x and 16 hex digits of a double: {bits!r}")
    return struct.unpack(">d", int(bits, 16).to_bytes(8, "big"))[0]


def error_of(value):
    """value − pi, exactly (a Fraction), for a finite double."""
    return Fraction(value) - PI


def midpoint_rule_error(intervals):
    """The midpoint rule's own error for 4/(1+x²) on [0, 1], its leading term: with h = 1/N the rule
    exceeds the integral by −h²/24 · (f′(1) − f′(0)) = h²/12, f′(x) being −8x/(1+x²)²."""
    return Fraction(1, 12 * intervals * intervals)
