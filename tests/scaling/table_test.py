"""The table and the CSV for rows the stand-in sweeps do not produce: a median between two milliseconds,
ratios left undefined by a median of 0 ms, a cv left undefined by one run, and a sweep of two
dimensions; and the plot of lines that meet, drawn here to look into the figure."""

import csv
import importlib.util
import os
import tempfile
import unittest
from unittest import mock

from pibench.scaling.output import caption, format_table, plot_speedup, write_csv
from pibench.scaling.summary import Row

ROWS = [Row("pi_serial", (("threads", 1),), 2, 1650.5, 1650, 1651, 1650.25, 1650.75, 0.0004, 1.0, 1.0),
        Row("pi_parallel_guarded", (("threads", 8),), 2, 0, 0, 0, 0, 0, None, None, None),
        Row("pi_parallel_guarded", (("threads", 16),), 2, 112.5, 100, 125, 106.25, 118.75, 0.1571,
            1650.5 / 112.5, 1650.5 / 112.5 / 16)]

# The way a program of several processes would be swept: one more column, the efficiency over all
# the processes' threads.
TWO_DIMENSIONS = [Row("pi_serial", (("ranks", 1), ("threads", 1)), 1, 1200, 1200, 1200, 1200, 1200, None, 1.0,
                      1.0),
                  Row("pi_cluster", (("ranks", 4), ("threads", 2)), 1, 200, 200, 200, 200, 200, None, 6.0,
                      0.75)]


class Table(unittest.TestCase):
    def test_columns_line_up(self):
        self.assertEqual(format_table(ROWS, ["threads"]), (
            "program              threads  median ms       q1-q3 ms  min-max ms     cv  speed-up  efficiency\n"
            "pi_serial                  1     1650.5  1650.2-1650.8   1650-1651   0.0%      1.00        1.00\n"
            "pi_parallel_guarded        8          0            0-0         0-0      -         -           -\n"
            "pi_parallel_guarded       16      112.5    106.2-118.8     100-125  15.7%     14.67        0.92\n"))

    def test_a_column_per_dimension(self):
        self.assertEqual(format_table(TWO_DIMENSIONS, ["ranks", "threads"]), (
            "program     ranks  threads  median ms   q1-q3 ms  min-max ms  cv  speed-up  efficiency\n"
            "pi_serial       1        1       1200  1200-1200   1200-1200   -      1.00        1.00\n"
            "pi_cluster      4        2        200    200-200     200-200   -      6.00        0.75\n"))

    def test_csv_leaves_undefined_values_empty(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "rows.csv")
            write_csv(ROWS, ["threads"], path)
            with open(path, newline="") as file:
                records = list(csv.reader(file))
        self.assertEqual(records, [
            ["program", "threads", "runs", "median_ms", "q1_ms", "q3_ms", "min_ms", "max_ms", "cv", "speedup",
             "efficiency"],
            ["pi_serial", "1", "2", "1650.5", "1650.2", "1650.8", "1650", "1651", "0.0004", "1.0000", "1.0000"],
            ["pi_parallel_guarded", "8", "2", "0", "0", "0", "0", "0", "", "", ""],
            ["pi_parallel_guarded", "16", "2", "112.5", "106.2", "118.8", "100", "125", "0.1571", "14.6711",
             "0.9169"]])

    def test_csv_lines_end_in_a_plain_newline(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "rows.csv")
            write_csv(TWO_DIMENSIONS, ["ranks", "threads"], path)
            with open(path, "rb") as file:
                data = file.read()
        self.assertNotIn(b"\r", data)
        self.assertEqual(data.count(b"\n"), 3)
        self.assertTrue(data.endswith(b"0.7500\n"), data)


def cluster_row(ranks, threads, median):
    # the middle half of the runs well inside their range, so that bars of the one are told from the other's
    return Row("pi_cluster", (("ranks", ranks), ("threads", threads)), 3, median, median / 2, median * 2,
               median * 0.9, median * 1.25, 0.01, 600 / median, 600 / median / (ranks * threads))


# Three rank counts that meet at 2 and 4 cores, as a sweep of pi_cluster's layouts does.
MEETING = ([Row("pi_serial", (("ranks", 1), ("threads", 1)), 3, 1200, 1000, 1500, 1150, 1250, 0.02, 0.5, 0.5)] +
           [cluster_row(ranks, cores // ranks, 600 / cores) for ranks in (1, 2, 4) for cores in (1, 2, 4)
            if cores >= ranks])
RECORD = [("commit", "0123456789ab"), ("compiler", "GNU 12.2.0"), ("processor", "Some CPU, 4 processors"),
          ("load average", "1.00 2.00 3.00 (1, 5 and 15 minutes), at the start")]


@unittest.skipIf(importlib.util.find_spec("matplotlib") is None, "the plot needs matplotlib")
class Plot(unittest.TestCase):
    def draw(self):
        """Draws MEETING into a PNG and returns (the figure, as the tool leaves it, and the PNG's path)."""
        import matplotlib.pyplot as pyplot
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        path = os.path.join(folder.name, "plot.png")
        figures = []
        making = pyplot.subplots

        def subplots(*args, **kwargs):
            figures.append(making(*args, **kwargs)[0])
            return figures[-1], figures[-1].axes[0]
        with mock.patch.object(pyplot, "subplots", subplots):
            self.assertIsNone(plot_speedup(MEETING, ["ranks", "threads"], path, "a title",
                                           "pi_cluster on 1 rank × 1 thread", 600,
                                           caption(RECORD, "2026-12-22 10:00 UTC")))
        return figures[0], path

    def test_the_figure_says_where_and_when_it_was_measured(self):
        figure, path = self.draw()
        note = ("Some CPU, 4 processors; load average 1.00 2.00 3.00 (1, 5 and 15 minutes), at the start\n"
                "2026-12-22 10:00 UTC; commit 0123456789ab")
        self.assertIn(note, [text.get_text() for text in figure.texts])
        from PIL import Image  # matplotlib's own dependency
        with Image.open(path) as image:
            self.assertEqual(image.info.get("Description"), note)

    def test_lines_that_meet_differ_in_more_than_colour(self):
        figure, _ = self.draw()
        axes = figure.axes[0]
        labels = axes.get_legend_handles_labels()[1]
        self.assertEqual(labels, ["ideal (speed-up = cores)", "pi_serial (0.50; q1-q3 0.48-0.52, shaded)", "1 rank",
                                  "2 ranks", "4 ranks"])
        lines = [container.lines[0] for container in axes.containers]  # the data line of each errorbar
        # each point near its cores, and the lines' points at equal cores apart
        self.assertEqual([[round(x) for x in line.get_xdata()] for line in lines], [[1, 2, 4], [2, 4], [4]])
        at_four = [line.get_xdata()[-1] for line in lines]
        self.assertTrue(all(abs(x - 4) < 0.5 for x in at_four), at_four)
        self.assertEqual(len(set(at_four)), 3, at_four)
        self.assertEqual(len({line.get_marker() for line in lines}), 3, "a marker of its own for each line")
        self.assertEqual(len({line.get_linestyle() for line in lines}), 3, "a dash of its own for each line")

    def test_the_serial_level_is_drawn_across(self):
        figure, _ = self.draw()
        axes = figure.axes[0]
        serial = [line for line in axes.get_lines() if line.get_label().startswith("pi_serial")]
        self.assertEqual(len(serial), 1)
        self.assertEqual(list(serial[0].get_ydata()), [0.5, 0.5])
        # its middle half shaded: the baseline's median over pi_serial's upper and lower quartile
        bands = [patch for patch in axes.patches if patch.get_alpha()]
        self.assertEqual(len(bands), 1)
        corners = bands[0].get_patch_transform().transform(bands[0].get_path().vertices)
        heights = sorted({round(y, 6) for _, y in corners})
        self.assertEqual(heights, [round(600 / 1250, 6), round(600 / 1150, 6)])
        self.assertGreaterEqual(bands[0].get_alpha(), 0.25, "dark enough to be seen")
        # the same share of the time the same height at every level, the band at 0.5 as a bar at 4
        self.assertEqual((axes.get_xscale(), axes.get_yscale()), ("log", "log"))

    def test_the_bars_span_the_middle_half_of_the_runs(self):
        # the fastest and the slowest run of a busy machine's wide layouts lie so far apart that bars
        # between them cover the lines; the bars are the speed-ups of the quartile times instead
        figure, _ = self.draw()
        axes = figure.axes[0]
        rows = {ranks: [row for row in MEETING[1:] if row.value("ranks") == ranks] for ranks in (1, 2, 4)}
        for container, ranks in zip(axes.containers, (1, 2, 4)):
            with self.subTest(ranks=ranks):
                bars = container.lines[2][0].get_segments()
                spans = [sorted(round(y, 6) for _, y in bar) for bar in bars]
                self.assertEqual(spans, [[round(600 / (row.median * 1.25), 6), round(600 / (row.median * 0.9), 6)]
                                         for row in rows[ranks]])


if __name__ == "__main__":
    unittest.main(verbosity=2)
