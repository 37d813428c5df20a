"""The plan of a sweep and its statistics, on fixtures of timings."""

import unittest

import tool  # noqa: F401  (puts the tool's package on the import path)
from sweep.plan import Run, parse_team_sizes, schedule, team_sizes
from sweep.summary import Row, summarise


class TeamSizes(unittest.TestCase):
    def test_powers_of_two_then_the_processor_count(self):
        cases = {1: [1], 2: [1, 2], 3: [1, 2, 3], 4: [1, 2, 4], 6: [1, 2, 4, 6], 15: [1, 2, 4, 8, 15],
                 16: [1, 2, 4, 8, 16], 17: [1, 2, 4, 8, 16, 17]}
        for processors, sizes in cases.items():
            with self.subTest(processors=processors):
                self.assertEqual(team_sizes(processors), sizes)

    def test_given_team_sizes(self):
        cases = {"1": [1], "1,2,4": [1, 2, 4], "8,2,4,2": [2, 4, 8], " 3 , 1": [1, 3]}
        for text, sizes in cases.items():
            with self.subTest(text=text):
                self.assertEqual(parse_team_sizes(text), sizes)

    def test_refused_team_sizes(self):
        for text in ("", "0", "1,0", "-2", "2,", "1;2", "two", "1.5", "1e2", "²"):
            with self.subTest(text=text), self.assertRaises(ValueError):
                parse_team_sizes(text)


class Schedule(unittest.TestCase):
    def test_rounds_of_every_size(self):
        self.assertEqual(schedule("s", "p", [1, 4], 2), [
            Run("s", None), Run("p", 1), Run("p", 4),
            Run("s", None), Run("p", 1), Run("p", 4)])


class Summarise(unittest.TestCase):
    def test_medians_ranges_speedups_and_efficiencies(self):
        # each size has one run disturbed by another process: the median ignores it, a mean would not
        serial = [1660, 1650, 2400]
        sized = {4: [430, 420, 900], 1: [1700, 1660, 1680], 2: [850, 1300, 830]}
        rows = summarise("pi_serial", serial, sized, "pi_parallel")
        expected = [
            Row("pi_serial", 1, 3, 1660, 1650, 2400, 1.0, 1.0),
            Row("pi_parallel", 1, 3, 1680, 1660, 1700, 1660 / 1680, 1660 / 1680),
            Row("pi_parallel", 2, 3, 850, 830, 1300, 1660 / 850, 1660 / 850 / 2),
            Row("pi_parallel", 4, 3, 430, 420, 900, 1660 / 430, 1660 / 430 / 4),
        ]
        self.assertEqual(len(rows), len(expected))
        for row, want in zip(rows, expected):
            with self.subTest(threads=want.threads, program=want.program):
                self.assertEqual(row[:6], want[:6])
                self.assertAlmostEqual(row.speedup, want.speedup, places=12)
                self.assertAlmostEqual(row.efficiency, want.efficiency, places=12)

    def test_an_even_number_of_runs_takes_the_middle_pair(self):
        rows = summarise("pi_serial", [100, 300, 200, 400], {2: [150, 100, 125, 50]}, "pi_parallel")
        self.assertEqual([row.median for row in rows], [250, 112.5])
        self.assertAlmostEqual(rows[1].speedup, 250 / 112.5, places=12)

    def test_a_zero_median_leaves_the_ratios_undefined(self):
        # a run within one tick of the counter reports 0 ms
        cases = [([0, 0, 1], {2: [5, 5, 5]}), ([5, 5, 5], {2: [0, 0, 9]})]
        for serial, sized in cases:
            with self.subTest(serial=serial, sized=sized):
                rows = summarise("pi_serial", serial, sized, "pi_parallel")
                self.assertIsNone(rows[1].speedup)
                self.assertIsNone(rows[1].efficiency)


if __name__ == "__main__":
    unittest.main(verbosity=2)
