#!/usr/bin/env python3
"""Runs the built programs as processes and checks what a user sees: one report line, status 0,
nothing on stderr, the same pi text from every program and team size, and status 1 when the
report cannot be written."""

import argparse
import os
import sys
import unittest

from program_case import ProgramCase, add_runner_options


class Programs(ProgramCase):
    _serial = None

    def serial_pi(self):
        if Programs._serial is None:
            Programs._serial = self.report(self.run_program(self.args.serial))
        return Programs._serial

    def test_serial_prints_one_report_line(self):
        self.assertEqual(self.serial_pi(), "3.141592653590")

    def test_parallel_prints_the_serial_pi_with_any_team(self):
        # Once, on a team of three (an uneven split), where the full count runs once: the bits of
        # each team are judged by the sums' tests.
        teams = (3,) if self.args.full_count_once else (None, 1, 2, 4, 8)
        for threads in teams:
            with self.subTest(threads=threads):
                run = self.run_program(self.args.parallel, threads=threads)
                self.assertEqual(self.report(run), self.serial_pi())

    def test_unwritable_report_is_a_failure(self):
        # Standard output on a full device, and on a file opened for reading only: the write fails
        # at the flush either way.
        if self.args.full_count_once:
            # Each case is a full run before its write; the status of a failed flush is the
            # C library's, the same on every Linux processor, and judged natively.
            self.skipTest("each case would run a program at the full count")
        cases = [("full device", lambda: open("/dev/full", "wb")),
                 ("read-only file", lambda: open(os.path.abspath(__file__), "rb"))]
        for path in (self.args.serial, self.args.parallel):
            for case, open_stdout in cases:
                with self.subTest(program=os.path.basename(path), stdout=case):
                    if case == "full device" and self.args.no_dev_full:
                        self.skipTest("the runtime does not see a failed write to /dev/full here")
                    with open_stdout() as stdout:
                        run = self.run_program(path, stdout=stdout)
                    self.assertEqual(run.returncode, 1)
                    self.assertEqual(len(run.stderr.decode().splitlines()), 1, run.stderr)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--serial", required=True)
    parser.add_argument("--parallel", required=True)
    add_runner_options(parser)
    parser.add_argument("--no-dev-full", action="store_true",
                        help="skip the /dev/full case: under Wine it is a character device whose "
                             "failed writes the Windows C runtime reports as done, and Windows "
                             "itself has none")
    Programs.args, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
