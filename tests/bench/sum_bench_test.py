#!/usr/bin/env python3
"""Runs every benchmark of sum_bench three times, briefly, and its table: each benchmark checks its own
result after timing it and reports an error when it is wrong, so this is a test of those checks on this
machine's paths and team, and of the table reading a real report. It judges no time."""

import argparse
import json
import os
import subprocess
import sys
import tempfile
import unittest

from bench_tools import run_script


class SumBench(unittest.TestCase):
    sum_bench = None  # set from the command line below

    def test_every_benchmark_checks_out(self):
        with tempfile.TemporaryDirectory() as folder:
            out = os.path.join(folder, "sum_bench.json")
            done = subprocess.run([self.sum_bench, "--benchmark_min_time=0.001", "--benchmark_repetitions=3",
                                   f"--benchmark_out={out}", "--benchmark_out_format=json"],
                                  capture_output=True, text=True, timeout=1200)
            self.assertEqual(done.returncode, 0, done.stderr)
            with open(out) as file:
                runs = [run for run in json.load(file)["benchmarks"] if run["run_type"] == "iteration"]
            table = run_script("kernel-table", out)

        errors = {run["run_name"]: run.get("error_message") for run in runs if run.get("error_occurred")}
        self.assertEqual(errors, {})
        names = {run["run_name"].removesuffix("/real_time") for run in runs}
        for expected in ("serial/floor", "serial/textbook", "serial/sse2", "parallel/floor", "parallel/textbook",
                         "parallel/sse2", "parallel/parallel_sum"):
            self.assertIn(expected, names)
        self.assertTrue(any(name.startswith("serial/divider_floor(") for name in names), names)
        self.assertTrue(any(name.startswith("serial/block_sum(") for name in names), names)

        self.assertEqual(table.returncode, 0, table.stderr)
        self.assertEqual(len(table.stdout.splitlines()), 3 + len(names), table.stdout)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--sum-bench", required=True, help="the built sum_bench")
    args, rest = parser.parse_known_args()
    SumBench.sum_bench = args.sum_bench
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
