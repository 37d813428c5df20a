"""tools/accuracy's pure parts: the interval counts, pi's digits and the exact error of a double, the
midpoint rule's error against the rule itself computed exactly, and where the rounding takes over."""

import math
import unittest
from fractions import Fraction

from pibench.accuracy import counts, exact_error, figure
from pibench.accuracy.runs import Point


def machin_pi(digits):
    """pi truncated to `digits` decimals, by Machin's formula in whole numbers: shares nothing with
    the digits the tool holds."""
    scale = 10 ** (digits + 10)

    def arctan_inverse(x):
        total, term, k, sign = 0, scale // x, 1, 1
        while term:
            total += sign * (term // k)
            term //= x * x
            k += 2
            sign = -sign
        return total

    return Fraction((16 * arctan_inverse(5) - 4 * arctan_inverse(239)) // 10**10, 10**digits)


class Counts(unittest.TestCase):
    def test_log_spaced_from_ten_to_the_largest_with_every_power_of_ten(self):
        n = counts.interval_counts(200)
        self.assertEqual((n[0], n[-1]), (10, 2**52))
        self.assertTrue(200 <= len(n) <= 216, len(n))
        self.assertEqual(n, sorted(set(n)), "increasing, each once")
        for k in range(1, 16):
            self.assertIn(10**k, n)
        # evenly spaced on a log scale above the low end, where rounding to whole numbers is coarse
        step = (2**52 / 10) ** (1 / 199)
        spaced = [b / a for a, b in zip(n, n[1:]) if a > 10**4 and str(b).rstrip("0") != "1"
                  and str(a).rstrip("0") != "1"]
        self.assertTrue(all(abs(r / step - 1) < 1e-3 for r in spaced), spaced)

    def test_few_points(self):
        self.assertEqual(counts.interval_counts(2, 10, 1000), [10, 100, 1000])
        self.assertEqual(counts.interval_counts(3, 10, 10**4), [10, 100, 316, 1000, 10**4])
        for points, fewest, most in ((1, 10, 100), (5, 100, 100), (5, 0, 100)):
            with self.subTest(points=points, fewest=fewest, most=most), self.assertRaises(ValueError):
                counts.interval_counts(points, fewest, most)


class ExactError(unittest.TestCase):
    def test_the_digits_of_pi(self):
        self.assertEqual(exact_error.PI, machin_pi(64))

    def test_the_error_of_a_double_is_exact(self):
        # pi's own double: exactly as far from pi as that double is, where a double subtraction gives 0
        self.assertEqual(exact_error.double_of("0x400921FB54442D18"), math.pi)
        error = exact_error.error_of(math.pi)
        self.assertLess(abs(error - (Fraction(math.pi) - machin_pi(80))), Fraction(1, 10**64))
        self.assertEqual(f"{float(error):.6e}", "-1.224647e-16")
        # pi_serial's pi at 10^9 intervals: 1.77513e-13 from pi, where the programs print 1.776e-13,
        # their difference from pi's double
        self.assertEqual(f"{float(exact_error.error_of(exact_error.double_of('0x400921FB54442EA8'))):.5e}",
                         "1.77513e-13")
        for text in ("400921FB54442D18", "0x400921FB54442D1", "0x400921FB54442D18 "):
            with self.subTest(text=text), self.assertRaises(ValueError):
                exact_error.double_of(text)

    def test_the_midpoint_rules_error_is_its_leading_term(self):
        # the rule summed exactly in fractions: pi_N - pi = 1/(12 N²) + O(1/N⁴)
        for n in (10, 40, 100):
            with self.subTest(intervals=n):
                rule = sum(Fraction(4) / (1 + Fraction(2 * i + 1, 2 * n) ** 2) for i in range(n)) / n
                leading = exact_error.midpoint_rule_error(n)
                self.assertLess(abs((rule - machin_pi(64)) / leading - 1), Fraction(1, n * n))


class Overtaken(unittest.TestCase):
    def rows(self, errors):
        return [figure.Row(Point(n, "0x0", 0.0, 0, 0), error, rule) for n, (error, rule) in errors.items()]

    def test_from_where_every_error_is_more_than_twice_the_rules(self):
        cases = [
            ({10: (1.0, 1.0), 100: (3.0, 1.0), 1000: (-3.0, 1.0)}, 100),  # the error's sign does not count
            ({10: (3.0, 1.0), 100: (1.0, 1.0), 1000: (3.0, 1.0)}, 1000),  # the last crossing
            ({10: (3.0, 1.0), 100: (3.0, 1.0)}, 10),
            ({10: (3.0, 1.0), 100: (2.0, 1.0)}, None),  # twice is not more than twice
        ]
        for errors, expected in cases:
            with self.subTest(errors=errors):
                self.assertEqual(figure.overtaken_at(self.rows(errors)), expected)


if __name__ == "__main__":
    unittest.main(verbosity=2)
