#!/usr/bin/env python3
"""A wrong command line, as a new user types one, gets one line on standard error that says what is
wrong and what is accepted, and status 2, from the programs and scripts that take arguments: the
trap probe, the baseline loops (where the benchmarks are built) and tools/benchmark's options (refused
before anything is built)."""

import argparse
import os
import subprocess
import sys
import unittest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir)
OPERATIONS = "divide-by-zero|invalid|overflow|x87-divide-by-zero|underflow|denormal|inexact"


class CommandLines(unittest.TestCase):
    args = None  # the parsed command line, set by main

    def refused(self, command, says):
        done = subprocess.run(command, capture_output=True, text=True, timeout=120)
        self.assertEqual(done.returncode, 2, done.stderr)
        self.assertEqual(done.stdout, "")
        self.assertEqual(len(done.stderr.splitlines()), 1, done.stderr)
        self.assertIn(says, done.stderr)
        self.assertNotIn("Traceback", done.stderr)

    def test_trap_probe(self):
        probe = self.args.trap_probe
        cases = [
            ([], f"usage: fp_trap_probe plain|guarded {OPERATIONS}"),
            (["plain"], f"usage: fp_trap_probe plain|guarded {OPERATIONS}"),
            (["plain", "divide-by-zero", "again"],
             "unknown thread 'again'; the threads are main|worker"),
            (["plain", "divide-by-zero", "main", "again"], "usage: fp_trap_probe plain|guarded"),
            (["plain", "divide_by_zero"], f"unknown operation 'divide_by_zero'; the operations are {OPERATIONS}"),
            (["loud", "invalid"], "unknown mode 'loud'; the modes are plain|guarded"),
        ]
        for args, says in cases:
            with self.subTest(args=args):
                self.refused([probe, *args], says)

    def test_baselines(self):
        if not self.args.baseline_serial:
            self.skipTest("the benchmarks are not built")
        cases = [
            (self.args.baseline_serial, [], "floor|divider-floor|textbook"),
            (self.args.baseline_serial, ["chain"], "unknown loop 'chain'; usage: "),
            (self.args.baseline_parallel, ["divider-floor"], "unknown loop 'divider-floor'; usage: "),
        ]
        for program, args, says in cases:
            with self.subTest(program=os.path.basename(program), args=args):
                self.refused([program, *args], says)

    def test_benchmark_options(self):
        run = ["bash", os.path.join(ROOT, "bench", "run")]
        cases = [
            (["--kernels", "--rounds", "1"], "--rounds must be a whole number of at least 3"),
            (["--kernels", "--rounds"], "--rounds needs a number"),
            (["--kernels", "--cpu", "3"], "--kernels takes only --rounds N and --json FILE, not '--cpu'"),
            (["--kernels", "--json"], "--json needs a file name"),
            (["--kernel"], "unknown option '--kernel'; the options are --kernels [--rounds N], --programs"),
        ]
        for args, says in cases:
            with self.subTest(args=args):
                self.refused(run + args, says)
        done = subprocess.run(["bash", os.path.join(ROOT, "tools", "benchmark"), "--help"],
                              capture_output=True, text=True, timeout=120)
        self.assertEqual(done.returncode, 0)
        for option in ("--kernels", "--programs", "--rounds", "--cpu", "--only", "--json"):
            self.assertIn(option, done.stdout)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--trap-probe", required=True)
    parser.add_argument("--baseline-serial")
    parser.add_argument("--baseline-parallel")
    CommandLines.args, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
