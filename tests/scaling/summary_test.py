"""The plan of a sweep and its statistics, on fixtures of timings."""

import unittest

from pibench.scaling.launch import options as launcher_options
from pibench.scaling.plan import (Run, dimensions_of, including_one_core, layouts, parse_rank_counts,
                                  parse_team_sizes, points, schedule, team_sizes, workers)
from pibench.scaling.runner import describe
from pibench.scaling.summary import Row, summarise


def threads(*sizes):
    """{point: ...} keys of a sweep of team sizes."""
    return [(("threads", size),) for size in sizes]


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
        one, four = threads(1, 4)
        self.assertEqual(schedule("s", "p", points(threads=[1, 4]), 2), [
            Run("s", ()), Run("p", one), Run("p", four),
            Run("s", ()), Run("p", one), Run("p", four)])

    def test_points_and_their_workers(self):
        self.assertEqual(points(threads=[1, 2, 8]), threads(1, 2, 8))
        self.assertEqual([workers(point) for point in points(threads=[1, 2, 8])], [1, 2, 8])
        self.assertEqual(workers(()), 1, "the serial program runs on one thread")
        self.assertEqual(dimensions_of(points(threads=[2])), ["threads"])
        with self.assertRaises(ValueError):
            points(nodes=[1, 2])  # not a dimension


class Ranks(unittest.TestCase):
    def test_ranks_times_threads(self):
        # the ranks vary slowest, whatever order the sizes are given in
        self.assertEqual(points(threads=[1, 3], ranks=[1, 2]), [
            (("ranks", 1), ("threads", 1)), (("ranks", 1), ("threads", 3)),
            (("ranks", 2), ("threads", 1)), (("ranks", 2), ("threads", 3))])
        self.assertEqual([workers(point) for point in points(ranks=[2, 4], threads=[3])], [6, 12])
        self.assertEqual(dimensions_of(points(ranks=[2], threads=[1])), ["ranks", "threads"])
        self.assertEqual(parse_rank_counts("4,1,2"), [1, 2, 4])
        with self.assertRaisesRegex(ValueError, "^rank counts must be"):
            parse_rank_counts("0")

    def test_default_team_sizes_per_rank(self):
        # each rank's team sizes go up to its share of the processors; where the ranks outnumber the
        # processors, each runs one thread
        cases = {
            (1, (1, 2)): [(1, 1), (2, 1)],
            (2, (1, 2, 4)): [(1, 1), (1, 2), (2, 1), (4, 1)],
            (8, (1, 2, 4)): [(1, 1), (1, 2), (1, 4), (1, 8), (2, 1), (2, 2), (2, 4), (4, 1), (4, 2)],
            (15, (2, 4)): [(2, 1), (2, 2), (2, 4), (2, 7), (4, 1), (4, 2), (4, 3)],
        }
        for (processors, ranks), expected in cases.items():
            with self.subTest(processors=processors, ranks=ranks):
                self.assertEqual(layouts(processors, ranks),
                                 [(("ranks", r), ("threads", t)) for r, t in expected])

    def test_the_one_core_point_comes_first(self):
        cases = [
            (points(ranks=[2, 4], threads=[2]),
             points(ranks=[1], threads=[1]) + points(ranks=[2, 4], threads=[2])),
            (points(ranks=[1, 2], threads=[1]), points(ranks=[1, 2], threads=[1])),  # there already
            (points(ranks=[2], threads=[1, 2]) + points(ranks=[1], threads=[1]),
             points(ranks=[1], threads=[1]) + points(ranks=[2], threads=[1, 2])),  # moved to the front
            (points(threads=[4, 8]), points(threads=[1, 4, 8])),
        ]
        for given, expected in cases:
            with self.subTest(given=given):
                self.assertEqual(including_one_core(given), expected)

    def test_runs_in_words(self):
        cases = [
            (Run("pi_serial", ()), "pi_serial"),
            (Run("pi_parallel", (("threads", 4),)), "pi_parallel with OMP_NUM_THREADS=4"),
            (Run("pi_cluster", (("ranks", 1), ("threads", 1))), "pi_cluster on 1 rank with OMP_NUM_THREADS=1"),
            (Run("pi_cluster", (("ranks", 4), ("threads", 3))), "pi_cluster on 4 ranks with OMP_NUM_THREADS=3"),
        ]
        for run, words in cases:
            with self.subTest(words):
                self.assertEqual(describe(run), words)

    def test_launcher_options(self):
        # unbound, every rank's team may use every processor; bound, each rank gets cores of its own
        self.assertEqual(launcher_options(4, 3, None), [
            "--oversubscribe", "--bind-to", "none", "-np", "4", "-x", "OMP_NUM_THREADS"])
        self.assertEqual(launcher_options(2, 7, "close"), [
            "--oversubscribe", "--map-by", "slot:PE=7", "--bind-to", "core", "-np", "2",
            "-x", "OMP_NUM_THREADS", "-x", "OMP_PROC_BIND", "-x", "OMP_PLACES"])


class Summarise(unittest.TestCase):
    def test_medians_ranges_speedups_and_efficiencies(self):
        # each size has one run disturbed by another process: the median ignores it, a mean would not
        serial = [1660, 1650, 2400]
        one, two, four = threads(1, 2, 4)
        sized = {one: [1700, 1660, 1680], two: [850, 1300, 830], four: [430, 420, 900]}
        rows = summarise("pi_serial", serial, sized, "pi_parallel", ["threads"])
        # cv: the sample standard deviation over the mean, worked out by hand; the quartiles of three
        # runs lie halfway between the lowest and the middle one, and between the middle and the highest
        expected = [
            Row("pi_serial", one, 3, 1660, 1650, 2400, 1655, 2030, 430.1550108 / 1903.3333333, 1.0, 1.0),
            Row("pi_parallel", one, 3, 1680, 1660, 1700, 1670, 1690, 20.0 / 1680, 1660 / 1680, 1660 / 1680),
            Row("pi_parallel", two, 3, 850, 830, 1300, 840, 1075, 265.7693235 / 993.3333333, 1660 / 850,
                1660 / 850 / 2),
            Row("pi_parallel", four, 3, 430, 420, 900, 425, 665, 274.2869544 / 583.3333333, 1660 / 430,
                1660 / 430 / 4),
        ]
        self.assertEqual(len(rows), len(expected))
        for row, want in zip(rows, expected):
            with self.subTest(point=want.point, program=want.program):
                self.assertEqual(row[:8], want[:8])
                self.assertAlmostEqual(row.cv, want.cv, places=6)
                self.assertAlmostEqual(row.speedup, want.speedup, places=12)
                self.assertAlmostEqual(row.efficiency, want.efficiency, places=12)

    def test_an_even_number_of_runs_takes_the_middle_pair(self):
        rows = summarise("pi_serial", [100, 300, 200, 400], {threads(2)[0]: [150, 100, 125, 50]},
                         "pi_parallel", ["threads"])
        self.assertEqual([row.median for row in rows], [250, 112.5])
        # the quartiles of four runs a quarter of the way between their neighbours
        self.assertEqual([(row.q1, row.q3) for row in rows], [(175, 325), (87.5, 131.25)])
        self.assertAlmostEqual(rows[1].speedup, 250 / 112.5, places=12)

    def test_a_zero_median_leaves_the_ratios_undefined(self):
        # a run within one tick of the counter reports 0 ms
        two = threads(2)[0]
        cases = [([0, 0, 1], {two: [5, 5, 5]}), ([5, 5, 5], {two: [0, 0, 9]})]
        for serial, sized in cases:
            with self.subTest(serial=serial, sized=sized):
                rows = summarise("pi_serial", serial, sized, "pi_parallel", ["threads"])
                self.assertIsNone(rows[1].speedup)
                self.assertIsNone(rows[1].efficiency)

    def test_a_program_over_its_own_run_on_one_core(self):
        # pi_cluster's kernel is faster than pi_serial's: its speed-up and efficiency are over its run
        # on one core, and pi_serial's row shows how the two kernels compare
        one, wide = (("ranks", 1), ("threads", 1)), (("ranks", 2), ("threads", 4))
        rows = summarise("pi_serial", [1000, 1010, 990], {one: [400, 420, 410], wide: [60, 50, 55]},
                         "pi_cluster", ["ranks", "threads"], baseline_point=one)
        self.assertEqual([(row.program, row.point, row.median) for row in rows],
                         [("pi_serial", one, 1000), ("pi_cluster", one, 410), ("pi_cluster", wide, 55)])
        for row, speedup, cores in zip(rows, (410 / 1000, 1.0, 410 / 55), (1, 1, 8)):
            with self.subTest(program=row.program, point=row.point):
                self.assertAlmostEqual(row.speedup, speedup, places=12)
                self.assertAlmostEqual(row.efficiency, speedup / cores, places=12)

    def test_the_cv_needs_two_runs_and_a_mean(self):
        rows = summarise("pi_serial", [1200], {threads(2)[0]: [0, 0]}, "pi_parallel", ["threads"])
        self.assertEqual([row.cv for row in rows], [None, None])
        # one run is its own quartiles
        self.assertEqual([(row.q1, row.q3) for row in rows], [(1200, 1200), (0, 0)])


if __name__ == "__main__":
    unittest.main(verbosity=2)
