#!/usr/bin/env python3
"""Short sweeps of the built programs: one run each of pi_serial and pi_parallel with 1 and 2
threads, and of pi_exact with 1 and 2. It checks what the sweep leaves (table, record, CSV, and the plot
where this Python has matplotlib), and that the real programs pass the sweep's checks; it judges no
time, since the machine may be busy."""

import argparse
import csv
import importlib.util
import os
import sys
import tempfile
import unittest

from tool import check_flags, run_tool


class RealSweep(unittest.TestCase):
    build = None  # set from the command line below

    def test_one_run_per_size(self):
        with tempfile.TemporaryDirectory() as out:
            done = run_tool("--build", self.build, "--out", out, "--threads", "1,2", "--repetitions", "1")
            self.assertEqual(done.returncode, 0, done.stderr)

            table, conditions = done.stdout.split("\n\n")
            rows = [line.split() for line in table.splitlines()[2:]]
            self.assertEqual([row[:2] for row in rows], [["pi_serial", "1"], ["pi_parallel", "1"],
                                                         ["pi_parallel", "2"]], done.stdout)
            with open(os.path.join(out, "pi_parallel.csv"), newline="") as file:
                records = list(csv.DictReader(file))
            self.assertEqual([(row["program"], row["threads"], row["runs"]) for row in records],
                             [("pi_serial", "1", "1"), ("pi_parallel", "1", "1"), ("pi_parallel", "2", "1")])
            for row, record in zip(rows, records):
                # with one run, the median is that run and the quartiles and the range are that run alone
                self.assertEqual(row[2], record["median_ms"])
                self.assertEqual(row[3], f"{record['q1_ms']}-{record['q3_ms']}")
                self.assertEqual(row[4], f"{record['min_ms']}-{record['max_ms']}")
                self.assertEqual((record["q1_ms"], record["q3_ms"]), (record["median_ms"],) * 2)
                self.assertEqual(record["min_ms"], record["median_ms"])
                self.assertEqual(record["max_ms"], record["median_ms"])

            # the record names the build's own compiler and the project's flags for the program
            conditions = dict(line.split(":", 1) for line in conditions.splitlines())
            self.assertRegex(conditions["compiler"].strip(), r"^(GNU|Clang) \d+\.\d+")
            check_flags(self, self.build, conditions["flags"], "parallel/main.cpp")
            self.assertRegex(conditions["commit"].strip(), r"^[0-9a-f]{12}\b")

            png = os.path.join(out, "pi_parallel.png")
            if importlib.util.find_spec("matplotlib") is None:
                self.assertIn("matplotlib is not installed", done.stderr)
                self.assertFalse(os.path.exists(png))
            else:
                with open(png, "rb") as file:
                    self.assertEqual(file.read(8), b"\x89PNG\r\n\x1a\n")
                self.assertIn(png, done.stderr)

    def test_the_exact_sum_on_threads(self):
        with tempfile.TemporaryDirectory() as out:
            done = run_tool("--build", self.build, "--out", out, "--program", "pi_exact", "--threads", "2",
                            "--repetitions", "1")
            self.assertEqual(done.returncode, 0, done.stderr)
            table, conditions = done.stdout.split("\n\n")
            lines = table.splitlines()
            self.assertIn("against pi_exact on 1 thread", lines[0])
            # the run on one thread is the baseline, added to the team sizes asked for
            self.assertEqual([line.split()[:2] for line in lines[2:]],
                             [["pi_serial", "1"], ["pi_exact", "1"], ["pi_exact", "2"]])
            self.assertEqual(lines[3].split()[-2:], ["1.00", "1.00"])
            conditions = dict(line.split(":", 1) for line in conditions.splitlines())
            # pi_serial's bits for 10^9 intervals, which every run had to print
            self.assertEqual(conditions["sum"].strip(), "0x41E7681CC9B2E10A in every run of pi_exact")
            check_flags(self, self.build, conditions["flags"], "exact/main.cpp")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", required=True, help="the build folder that holds the programs")
    args, rest = parser.parse_known_args()
    RealSweep.build = args.build
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
