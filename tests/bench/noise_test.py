"""The spread of timings and the judgement of a ratio against a limit, on fixtures."""

import unittest

from pibench.noise import ABOVE, BELOW, WITHIN_NOISE, Spread, quotient, round_order, side, spread


class SpreadOf(unittest.TestCase):
    def test_median_quartiles_extremes_and_cv(self):
        # one slow run, as on a shared machine: the median and the quartiles hardly move
        s = spread([1.00, 1.02, 0.98, 1.01, 0.99, 1.60, 1.00, 1.03, 0.97])
        self.assertAlmostEqual(s.median, 1.00)
        self.assertAlmostEqual(s.q1, 0.99)
        self.assertAlmostEqual(s.q3, 1.02)
        self.assertEqual((s.low, s.high), (0.97, 1.60))
        self.assertAlmostEqual(s.cv, 0.1883, places=4)  # stdev 0.2009 over mean 1.0667

    def test_quartiles_of_few_runs_lie_between_them(self):
        s = spread([3.0, 1.0, 2.0])
        self.assertEqual((s.q1, s.median, s.q3), (1.5, 2.0, 2.5))
        s = spread([4.0, 1.0, 3.0, 2.0])
        self.assertEqual((s.q1, s.median, s.q3), (1.75, 2.5, 3.25))

    def test_fewer_than_three_runs_have_no_spread(self):
        for values in ([], [1.0], [1.0, 2.0]):
            with self.subTest(values=values), self.assertRaises(ValueError):
                spread(values)


class Judgement(unittest.TestCase):
    def test_a_ratio_is_on_one_side_only_when_its_whole_range_is(self):
        cases = [
            (Spread(0.99, 0.98, 0.995, 0.9, 1.1, 0.01), 1.0, BELOW),
            (Spread(1.01, 1.005, 1.02, 0.9, 1.1, 0.01), 1.0, ABOVE),
            (Spread(0.99, 0.98, 1.01, 0.98, 1.01, 0.01), 1.0, WITHIN_NOISE),  # across 1.0
            (Spread(1.16, 1.10, 1.22, 1.0, 1.3, 0.05), 1.15, WITHIN_NOISE),  # across the goal
            (Spread(1.10, 1.05, 1.15, 1.0, 1.3, 0.05), 1.15, WITHIN_NOISE),  # touching it
            (Spread(1.10, 1.05, 1.149, 1.0, 1.3, 0.05), 1.15, BELOW),
        ]
        for ratio, limit, expected in cases:
            with self.subTest(ratio=ratio[:3], limit=limit):
                self.assertEqual(side(ratio, limit), expected)

    def test_the_ratio_of_unpaired_runs_spans_their_quartiles(self):
        program = Spread(1.1, 1.0, 1.2, 0.9, 1.5, 0.1)
        floor = Spread(1.0, 0.95, 1.05, 0.9, 1.2, 0.05)
        r = quotient(program, floor)
        self.assertAlmostEqual(r.median, 1.1)
        self.assertAlmostEqual(r.q1, 1.0 / 1.05)
        self.assertAlmostEqual(r.q3, 1.2 / 0.95)
        self.assertEqual(side(r, 1.0), WITHIN_NOISE, "a 10% lead inside 5% and 10% noise is no lead")


class RoundOrder(unittest.TestCase):
    """Over a whole cycle of rounds each program takes every place, and comes right after every
    other one, equally often: what the run before leaves behind falls on all of them alike."""

    def test_every_place_and_every_predecessor_equally_often(self):
        for n in range(1, 9):
            with self.subTest(programs=n):
                programs = [f"p{k}" for k in range(n)]
                cycle = n if n % 2 == 0 else 2 * n
                rounds = [round_order(programs, r) for r in range(cycle)]
                for order in rounds:
                    self.assertEqual(sorted(order), programs)
                places = {(order[k], k) for order in rounds for k in range(n)}
                self.assertEqual(len(places), n * n)  # each program in each place
                pairs = [(a, b) for order in rounds for a, b in zip(order, order[1:])]
                counts = {pair: pairs.count(pair) for pair in pairs}
                self.assertEqual(len(counts), n * (n - 1))  # each after every other one
                self.assertEqual(len(set(counts.values())), 1 if n > 1 else 0, counts)
                self.assertEqual(round_order(programs, cycle), rounds[0])


if __name__ == "__main__":
    unittest.main(verbosity=2)
