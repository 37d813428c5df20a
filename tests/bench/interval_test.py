"""pibench/compare/interval.py, the ratio of two results' times with its interval by ranks: the
Mann-Whitney distribution against an enumeration of every ordering and against published critical
values, the interval against its definition over every pairing, and the verdicts on chosen
numbers: clearly faster, clearly slower, overlapping, a few slow runs, and too few rounds."""

import itertools
import random
import unittest

from pibench.compare import interval


def enumerated(m, n):
    """The counts of U by enumerating every placing of the first sample's m values among m + n."""
    counts = [0] * (m * n + 1)
    for places in itertools.combinations(range(m + n), m):
        # Each of the first sample's values counts the second sample's values below it.
        counts[sum(place - rank for rank, place in enumerate(places))] += 1
    return counts


class Distribution(unittest.TestCase):
    def test_the_counts_are_those_of_every_ordering(self):
        for m, n in [(1, 1), (1, 4), (2, 3), (3, 3), (4, 6), (5, 5), (6, 2), (7, 4)]:
            with self.subTest(m=m, n=n):
                self.assertEqual(interval.u_distribution(m, n), enumerated(m, n))

    def test_the_ranks_are_the_published_critical_values(self):
        # Two-sided 5 % critical values of U (reject where U <= the value), from the tables of the
        # Mann-Whitney test; the interval's lower end is the ratio of rank value + 1. None: no
        # critical value at that size.
        cases = [((3, 3), None), ((4, 4), 0), ((5, 5), 2), ((5, 10), 8), ((6, 6), 5), ((8, 8), 13),
                 ((10, 10), 23), ((20, 20), 127)]
        for (m, n), critical in cases:
            with self.subTest(m=m, n=n):
                self.assertEqual(interval.lowest_rank(m, n), 0 if critical is None else critical + 1)
                self.assertEqual(interval.lowest_rank(n, m), interval.lowest_rank(m, n))

    def test_a_larger_confidence_widens_the_interval(self):
        self.assertLess(interval.lowest_rank(20, 20, 0.99), interval.lowest_rank(20, 20, 0.95))
        self.assertGreater(interval.lowest_rank(20, 20, 0.80), interval.lowest_rank(20, 20, 0.95))


class Ratio(unittest.TestCase):
    def test_the_interval_is_that_of_the_pairwise_ratios(self):
        seed = random.randrange(2**32)
        print(f"seed {seed}")
        generator = random.Random(seed)
        for _ in range(20):
            m, n = generator.randrange(4, 40), generator.randrange(4, 40)
            first = [generator.uniform(90, 110) for _ in range(m)]
            other = [generator.uniform(80, 120) for _ in range(n)]
            with self.subTest(seed=seed, m=m, n=n):
                ratios = sorted(b / a for a in first for b in other)
                k = interval.lowest_rank(m, n)
                found = interval.ratio(first, other)
                middle = (ratios[(m * n - 1) // 2] + ratios[m * n // 2]) / 2
                self.assertEqual(found, interval.Ratio(middle, ratios[k - 1], ratios[m * n - k]))
                self.assertLessEqual(found.low, found.estimate)
                self.assertLessEqual(found.estimate, found.high)

    def test_a_scaled_copy_has_the_scale_as_its_estimate(self):
        first = [101.0, 97.5, 103.2, 99.9, 100.4, 98.8, 102.1, 100.0]
        for scale in (0.5, 0.97, 1.0, 1.03, 3.0):
            with self.subTest(scale=scale):
                found = interval.ratio(first, [t * scale for t in reversed(first)])
                self.assertAlmostEqual(found.estimate, scale, places=12)
                self.assertLess(found.low, scale)
                self.assertGreater(found.high, scale)


class Verdicts(unittest.TestCase):
    BASE = [100.0, 101.0, 99.0, 100.5, 99.5, 100.2, 99.8, 100.1, 99.9, 100.3]

    def test_verdicts_on_chosen_numbers(self):
        cases = [
            ("3 % faster, spreads of 2 %", [t * 0.97 for t in self.BASE], interval.FASTER),
            ("3 % slower", [t * 1.03 for t in self.BASE], interval.SLOWER),
            ("the same runs in another order", list(reversed(self.BASE)), interval.SAME),
            # The runs spread over 2 %: 0.3 % is within their noise, 1 % is not.
            ("0.3 % faster", [t * 0.997 for t in self.BASE], interval.SAME),
            ("0.3 % slower", [t * 1.003 for t in self.BASE], interval.SAME),
            ("1.5 % faster", [t * 0.985 for t in self.BASE], interval.FASTER),
            # Runs that spread by 0.1 %: 0.5 % lies outside their noise, but is less than two runs of one
            # build differ, and 2 % is more.
            ("0.5 % slower, spreads of 0.1 %", [1.005 * (100 + (t - 100) / 10) for t in self.BASE],
             interval.SAME),
            ("2 % slower, spreads of 0.1 %", [1.02 * (100 + (t - 100) / 10) for t in self.BASE],
             interval.SLOWER),
            # Ranks: a few runs that a busy machine made slow do not make the result slower.
            ("two runs ten times slower", self.BASE[:8] + [1000.0, 1010.0], interval.SAME),
            ("three rounds against three", self.BASE[:3], interval.TOO_FEW),
        ]
        for name, other, verdict in cases:
            with self.subTest(name):
                first = self.BASE[:3] if verdict == interval.TOO_FEW else self.BASE
                if name.endswith("spreads of 0.1 %"):
                    first = [100 + (t - 100) / 10 for t in self.BASE]
                self.assertEqual(interval.verdict(interval.ratio(first, other)), verdict)

    def test_the_verdict_reads_the_interval_ends(self):
        cases = [((0.95, 0.90, 0.99), interval.FASTER), ((1.05, 1.01, 1.10), interval.SLOWER),
                 ((1.0, 0.99, 1.01), interval.SAME), ((0.98, 0.96, 1.0), interval.SAME),
                 ((1.02, 1.0, 1.04), interval.SAME), ((0.9, None, None), interval.TOO_FEW),
                 # An interval clear of 1 around a difference smaller than two runs of one build show.
                 ((1.002, 1.001, 1.003), interval.SAME), ((0.995, 0.993, 0.997), interval.SAME),
                 ((1.01, 1.005, 1.015), interval.SLOWER), ((0.99, 0.985, 0.995), interval.FASTER)]
        for ratio, verdict in cases:
            with self.subTest(ratio=ratio):
                self.assertEqual(interval.verdict(interval.Ratio(*ratio)), verdict)


if __name__ == "__main__":
    unittest.main(verbosity=2)
