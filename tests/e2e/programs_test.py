#!/usr/bin/env python3
"""Runs the built programs as processes and checks what a user sees: one report line, status 0,
nothing on stderr, the same pi text from every program and team size, and status 1 when the
report cannot be written."""

import argparse
import os
import re
import subprocess
import sys
import unittest

REPORT = r"The value of PI is  (3\.\d{12}) in (\d+) msec"


class Programs(unittest.TestCase):
    args = None  # set from the command line below
    _serial = None

    @classmethod
    def run_program(cls, path, threads=None, stdout=subprocess.PIPE):
        env = dict(os.environ)
        if threads is not None:
            env["OMP_NUM_THREADS"] = str(threads)
        return subprocess.run(cls.args.emulator + [path], stdout=stdout, stderr=subprocess.PIPE,
                              env=env, timeout=600)

    def report(self, run):
        """The pi text of a run that printed exactly one report line and nothing else."""
        out = run.stdout.decode()
        match = re.fullmatch(REPORT + re.escape(self.args.line_end), out)
        self.assertIsNotNone(match, f"not one report line: {out!r}")
        self.assertEqual(run.returncode, 0)
        self.assertEqual(run.stderr, b"")
        return match.group(1)

    def serial_pi(self):
        if Programs._serial is None:
            Programs._serial = self.report(self.run_program(self.args.serial))
        return Programs._serial

    def test_serial_prints_one_report_line(self):
        self.assertEqual(self.serial_pi(), "3.141592653590")

    def test_parallel_prints_the_serial_pi_with_any_team(self):
        for threads in (None, 1, 2, 4, 8):
            with self.subTest(threads=threads):
                run = self.run_program(self.args.parallel, threads)
                self.assertEqual(self.report(run), self.serial_pi())

    def test_unwritable_report_is_a_failure(self):
        # Standard output on a full device, and on a file opened for reading only: the write fails
        # at the flush either way.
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
    parser.add_argument("--emulator", action="append", default=[],
                        help="command word to run the programs under (repeatable)")
    parser.add_argument("--line-end", default="\n", type=lambda s: s.encode().decode("unicode_escape"))
    parser.add_argument("--no-dev-full", action="store_true",
                        help="skip the /dev/full case: under Wine it is a character device whose "
                             "failed writes the Windows C runtime reports as done, and Windows "
                             "itself has none")
    Programs.args, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
