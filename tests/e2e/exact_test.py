#!/usr/bin/env python3
"""Runs pi_exact as a process: its report line and details, against a strict loop written here;
the bad command lines it refuses; an unwritable report; and the progress line, drawn on a terminal
only."""

import argparse
import os
import pty
import re
import select
import struct
import subprocess
import sys
import unittest

from program_case import REPORT, ProgramCase, add_runner_options

DETAIL_NAMES = ["intervals", "threads", "path", "sum", "pi", "error", "one by one", "method",
                "terms evaluated"]


def strict_loop(n):
    """The sum of the n terms added one at a time, in Python's own IEEE doubles."""
    width = 1.0 / n
    total = 0.0
    for i in range(n):
        x = (i + 0.5) * width
        total += 4.0 / (1.0 + x * x)
    return total


def hex_bits(value):
    return "0x%016X" % struct.unpack(">Q", struct.pack(">d", value))[0]


class Exact(ProgramCase):
    def details(self, *args, threads=None):
        """The report's pi text and the details as a dict, from a run that must succeed."""
        run = self.run_program(self.args.exact, "--details", *args, threads=threads)
        end = re.escape(self.args.line_end)
        out = run.stdout.decode()
        match = re.fullmatch(REPORT + end + r"((?:[a-z ]+: [^\r\n]+" + end + r")+)", out)
        self.assertIsNotNone(match, f"not a report line and details: {out!r}")
        self.assertEqual((run.returncode, run.stderr), (0, b""))
        lines = match.group(3).split(self.args.line_end)[:-1]
        fields = dict(line.split(": ", 1) for line in lines)
        self.assertEqual(list(fields), DETAIL_NAMES)
        return match.group(1), fields

    def test_default_run_prints_the_serial_pi(self):
        self.assertEqual(self.report(self.run_program(self.args.exact)), "3.141592653590")

    def test_details_of_a_billion_on_any_team(self):
        for threads in (1, 3):
            with self.subTest(threads=threads):
                pi, fields = self.details(threads=threads)
                self.assertEqual(pi, "3.141592653590")
                self.assertEqual(fields["intervals"], "1000000000")
                self.assertEqual(fields["threads"], str(threads))
                self.assertIn(fields["path"], ("avx2", "sse2"))
                self.assertEqual(fields["sum"], "0x41E7681CC9B2E10A")
                self.assertEqual(fields["pi"], "0x400921FB54442EA8")
                self.assertEqual(fields["error"], "1.776e-13")
                self.assertRegex(fields["one by one"], r"^[1-9]\d*$")
                self.assertEqual(fields["method"], "terms")
                # Every term at least once; the ones added one by one twice at most.
                evaluated = int(fields["terms evaluated"])
                self.assertGreaterEqual(evaluated, 1000000000)
                self.assertLessEqual(evaluated, 1000000000 + int(fields["one by one"]))

    def test_runs_give_the_same_bits_from_few_terms(self):
        # (intervals, recorded sum, at most this many terms evaluated)
        cases = [(10 ** 9, "0x41E7681CC9B2E10A", 10 ** 9 // 50),
                 (10 ** 12, "0x4286DBAC1CB181A5", 10 ** 6)]
        for n, total, most in cases:
            for threads in (1, 3):
                with self.subTest(n=n, threads=threads):
                    pi, fields = self.details("--method", "runs", "--intervals", str(n),
                                              threads=threads)
                    self.assertEqual(fields["method"], "runs")
                    self.assertEqual(fields["sum"], total)
                    self.assertLess(int(fields["terms evaluated"]), most)
                    self.assertLessEqual(int(fields["threads"]), threads)

    def test_small_counts_match_a_strict_loop(self):
        for n in (1, 2, 7, 1000, 100003):
            for method in ("terms", "runs"):
                with self.subTest(n=n, method=method):
                    self.check_strict_loop(n, "--method", method)

    def check_strict_loop(self, n, *args):
        pi, fields = self.details("--intervals", str(n), *args, threads=2)
        total = strict_loop(n)
        self.assertEqual(fields["sum"], hex_bits(total))
        self.assertEqual(fields["pi"], hex_bits(total * (1.0 / n)))
        self.assertEqual(pi, "%.12f" % (total * (1.0 / n)))
        self.assertEqual(fields["intervals"], str(n))

    def test_bad_command_lines_are_refused(self):
        cases = [("zero", ["--intervals", "0"], "0"),
                 ("negative", ["--intervals", "-5"], "-5"),
                 ("above 2^52", ["--intervals", "4503599627370497"], "4503599627370497"),
                 ("far above", ["--intervals", "99999999999999999999"], "99999999999999999999"),
                 ("not whole", ["--intervals", "2.5"], "2.5"),
                 ("exponent", ["--intervals", "1e9"], "1e9"),
                 ("trailing junk", ["--intervals", "100x"], "100x"),
                 ("empty", ["--intervals", ""], "--intervals"),
                 ("missing value", ["--intervals"], "--intervals"),
                 ("unknown option", ["--fast"], "--fast"),
                 ("unknown method", ["--method", "fast"], "fast"),
                 ("method by number", ["--method", "1"], "1"),
                 ("method in capitals", ["--method", "RUNS"], "RUNS"),
                 ("missing method", ["--method"], "--method"),
                 ("stray argument", ["1000"], "1000")]
        for name, args, named in cases:
            with self.subTest(name):
                run = self.run_program(self.args.exact, *args)
                self.assertEqual(run.returncode, 2)
                self.assertEqual(run.stdout, b"")
                lines = run.stderr.decode().splitlines()
                self.assertEqual(len(lines), 1, lines)
                self.assertIn(named, lines[0])

    def test_help_lists_the_options(self):
        run = self.run_program(self.args.exact, "--help")
        self.assertEqual((run.returncode, run.stderr), (0, b""))
        for option in ("--intervals", "--details", "--method", "--help"):
            self.assertIn(option, run.stdout.decode())

    def test_unwritable_report_is_a_failure(self):
        cases = [("read-only file", lambda: open(os.path.abspath(__file__), "rb"))]
        if not self.args.no_dev_full:
            cases.append(("full device", lambda: open("/dev/full", "wb")))
        for case, open_stdout in cases:
            for args in ([], ["--details"]):
                with self.subTest(stdout=case, args=args):
                    with open_stdout() as stdout:
                        run = self.run_program(self.args.exact, "--intervals", "1000", *args,
                                               stdout=stdout)
                    self.assertEqual(run.returncode, 1)
                    self.assertEqual(len(run.stderr.decode().splitlines()), 1, run.stderr)

    # A run of a few seconds on one thread: 2^33 terms.
    LONG = ["--intervals", str(2 ** 33)]

    def test_no_progress_line_when_stderr_is_not_a_terminal(self):
        run = self.run_program(self.args.exact, *self.LONG, threads=1)
        self.assertRegex(self.report(run), r"^3\.14159265\d+$")

    @unittest.skipIf(sys.platform == "win32", "needs a pseudo-terminal")
    def test_progress_line_on_a_terminal_is_cleared_at_the_end(self):
        if self.args.emulator:
            self.skipTest("the emulator's console is not the pseudo-terminal")
        leader, follower = pty.openpty()
        env = dict(os.environ, OMP_NUM_THREADS="1")
        process = subprocess.Popen([self.args.exact, *self.LONG], stdout=subprocess.PIPE,
                                   stderr=follower, env=env)
        os.close(follower)
        shown = b""
        while True:
            ready, _, _ = select.select([leader], [], [], 600)
            if not ready:
                break
            try:
                chunk = os.read(leader, 4096)
            except OSError:  # the program closed its end
                break
            if not chunk:
                break
            shown += chunk
        out, _ = process.communicate(timeout=600)
        os.close(leader)
        self.assertEqual(process.returncode, 0)
        self.assertRegex(out.decode(), "^" + REPORT + "\n$")
        text = shown.decode()
        self.assertRegex(text, r"\r\d+% done, \d\.\d\de\+\d\d terms/s, \d+ s left")
        # The last thing written blanks the line and returns to its start.
        self.assertRegex(text, r"\r +\r$")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--exact", required=True)
    add_runner_options(parser)
    parser.add_argument("--no-dev-full", action="store_true",
                        help="skip the /dev/full case (see programs_test.py)")
    Exact.args, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
