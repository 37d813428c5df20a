"""The table and the CSV for rows the stand-in sweeps do not produce: a median between two milliseconds,
and ratios left undefined by a median of 0 ms."""

import csv
import os
import tempfile
import unittest

import tool  # noqa: F401  (puts the tool's package on the import path)
from sweep.output import format_table, write_csv
from sweep.summary import Row

ROWS = [Row("pi_serial", 1, 2, 1650.5, 1650, 1651, 1.0, 1.0),
        Row("pi_parallel_guarded", 8, 2, 0, 0, 0, None, None),
        Row("pi_parallel_guarded", 16, 2, 112.5, 100, 125, 1650.5 / 112.5, 1650.5 / 112.5 / 16)]


class Table(unittest.TestCase):
    def test_columns_line_up(self):
        self.assertEqual(format_table(ROWS), (
            "program              threads  median ms  min-max ms  speed-up  efficiency\n"
            "pi_serial                  1     1650.5   1650-1651      1.00        1.00\n"
            "pi_parallel_guarded        8          0         0-0         -           -\n"
            "pi_parallel_guarded       16      112.5     100-125     14.67        0.92\n"))

    def test_csv_leaves_undefined_ratios_empty(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "rows.csv")
            write_csv(ROWS, path)
            with open(path, newline="") as file:
                records = list(csv.reader(file))
        self.assertEqual(records, [
            ["program", "threads", "runs", "median_ms", "min_ms", "max_ms", "speedup", "efficiency"],
            ["pi_serial", "1", "2", "1650.5", "1650", "1651", "1.0000", "1.0000"],
            ["pi_parallel_guarded", "8", "2", "0", "0", "0", "", ""],
            ["pi_parallel_guarded", "16", "2", "112.5", "100", "125", "14.6711", "0.9169"]])


if __name__ == "__main__":
    unittest.main(verbosity=2)
