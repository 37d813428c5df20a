"""The table and the CSV for rows the stand-in sweeps do not produce: a median between two milliseconds,
ratios left undefined by a median of 0 ms, a cv left undefined by one run, and a sweep of two
dimensions."""

import csv
import os
import tempfile
import unittest

import tool  # noqa: F401  (puts the tool's package on the import path)
from sweep.output import format_table, write_csv
from sweep.summary import Row

ROWS = [Row("pi_serial", (("threads", 1),), 2, 1650.5, 1650, 1651, 0.0004, 1.0, 1.0),
        Row("pi_parallel_guarded", (("threads", 8),), 2, 0, 0, 0, None, None, None),
        Row("pi_parallel_guarded", (("threads", 16),), 2, 112.5, 100, 125, 0.1571, 1650.5 / 112.5,
            1650.5 / 112.5 / 16)]

# The way a program of several processes would be swept: one more column, the efficiency over all
# the processes' threads.
TWO_DIMENSIONS = [Row("pi_serial", (("ranks", 1), ("threads", 1)), 1, 1200, 1200, 1200, None, 1.0, 1.0),
                  Row("pi_cluster", (("ranks", 4), ("threads", 2)), 1, 200, 200, 200, None, 6.0, 0.75)]


class Table(unittest.TestCase):
    def test_columns_line_up(self):
        self.assertEqual(format_table(ROWS, ["threads"]), (
            "program              threads  median ms  min-max ms     cv  speed-up  efficiency\n"
            "pi_serial                  1     1650.5   1650-1651   0.0%      1.00        1.00\n"
            "pi_parallel_guarded        8          0         0-0      -         -           -\n"
            "pi_parallel_guarded       16      112.5     100-125  15.7%     14.67        0.92\n"))

    def test_a_column_per_dimension(self):
        self.assertEqual(format_table(TWO_DIMENSIONS, ["ranks", "threads"]), (
            "program     ranks  threads  median ms  min-max ms  cv  speed-up  efficiency\n"
            "pi_serial       1        1       1200   1200-1200   -      1.00        1.00\n"
            "pi_cluster      4        2        200     200-200   -      6.00        0.75\n"))

    def test_csv_leaves_undefined_values_empty(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "rows.csv")
            write_csv(ROWS, ["threads"], path)
            with open(path, newline="") as file:
                records = list(csv.reader(file))
        self.assertEqual(records, [
            ["program", "threads", "runs", "median_ms", "min_ms", "max_ms", "cv", "speedup", "efficiency"],
            ["pi_serial", "1", "2", "1650.5", "1650", "1651", "0.0004", "1.0000", "1.0000"],
            ["pi_parallel_guarded", "8", "2", "0", "0", "0", "", "", ""],
            ["pi_parallel_guarded", "16", "2", "112.5", "100", "125", "0.1571", "14.6711", "0.9169"]])


if __name__ == "__main__":
    unittest.main(verbosity=2)
