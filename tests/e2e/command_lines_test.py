#!/usr/bin/env python3
"""A wrong command line, as a new user types one, gets one line on standard error that says what is
wrong and what is accepted, and status 2, from the programs and scripts that take arguments: the
trap probe, the baseline loops (where the benchmarks are built) and tools/benchmark's options (refused
before anything is installed or built). Every tool answers --help and --version, and does nothing
else."""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir)
BASH = shutil.which("bash")
# Each tool by the words that start it, and the name its --version gives.
TOOLS = [
    ([BASH, "tools/benchmark"], "tools/benchmark"),
    ([BASH, "bench/build-and-measure"], "tools/benchmark"),
    ([BASH, "tools/benchmark", "--kernels"], "tools/benchmark"),
    ([BASH, "tools/benchmark", "--programs"], "compare-programs"),
    ([BASH, "tools/benchmark", "--cluster"], "compare-cluster"),
    ([BASH, "tools/benchmark", "--compare"], "tools/benchmark --compare"),
    ([sys.executable, "bench/measure-machine"], "tools/benchmark"),
    ([sys.executable, "bench/compare-results"], "tools/benchmark --compare"),
    ([sys.executable, "bench/compare-programs"], "compare-programs"),
    ([sys.executable, "bench/compare-cluster"], "compare-cluster"),
    ([sys.executable, "bench/kernel-table"], "kernel-table"),
    ([BASH, "tools/wine-session"], "tools/wine-session"),
    ([BASH, "tools/test"], "tools/test"),
    ([BASH, "tools/install-deps"], "tools/install-deps"),
    ([BASH, "tools/hosts"], "tools/hosts"),
    ([sys.executable, "tools/scaling"], "scaling"),
    ([sys.executable, "tools/accuracy"], "accuracy"),
    ([sys.executable, "tools/docs"], "tools/docs"),
]


def bare_environment(folder):
    """An environment whose PATH has only what the tools need to read their command lines, so that
    one that went on to install, build or run anything would fail for want of the command."""
    for command in ("bash", "cat", "dirname", "sed"):
        os.symlink(shutil.which(command), os.path.join(folder, command))
    os.symlink(sys.executable, os.path.join(folder, "python3"))
    return dict(os.environ, PATH=folder)
OPERATIONS = "divide-by-zero|invalid|overflow|x87-divide-by-zero|underflow|denormal|inexact"


class CommandLines(unittest.TestCase):
    args = None  # the parsed command line, set by main

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.bare = bare_environment(self.folder.name)

    def tearDown(self):
        self.folder.cleanup()

    def refused(self, command, says, env=None):
        done = subprocess.run(command, capture_output=True, text=True, timeout=120, env=env,
                              cwd=ROOT)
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
            # Both builds have the same three loops, the divider floor on the team too.
            (self.args.baseline_parallel, [], "floor|divider-floor|textbook"),
            (self.args.baseline_parallel, ["divider_floor"], "unknown loop 'divider_floor'; usage: "),
        ]
        for program, args, says in cases:
            with self.subTest(program=os.path.basename(program), args=args):
                self.refused([program, *args], says)

    def test_benchmark_options(self):
        measure = [BASH, os.path.join(ROOT, "bench", "build-and-measure")]
        benchmark = [BASH, os.path.join(ROOT, "tools", "benchmark")]
        cases = [
            (measure + ["--kernels", "--rounds", "1"], "--rounds must be a whole number from 3"),
            # A number too large for bash's arithmetic is refused as any other, not by bash.
            (measure + ["--kernels", "--rounds", "99999999999999999999999"],
             "--rounds must be a whole number from 3 (fewer have no spread) to 1000, not "
             "'99999999999999999999999'"),
            (measure + ["--kernels", "--rounds"], "--rounds needs a number"),
            (measure + ["--kernels", "--cpu", "3"],
             "--kernels takes only --rounds N and --json FILE, not '--cpu'"),
            (measure + ["--kernels", "--json"], "--json needs a file name"),
            (measure + ["--kernel"], "unknown option '--kernel'; the options are --kernels [--rounds N], --programs"),
            (measure + ["--programs", "--rounds", "2"],
             "compare-programs: argument --rounds: must be a whole number from 3"),
            (measure + ["--programs", "--rounds", "1001"], "to 1000, not '1001'"),
            # Options that cannot go together, refused before the build as the others are.
            (benchmark + ["--cluster", "--hosts", "--intervals", "1000"],
             "compare-cluster: --hosts: --intervals must be at least 100000000"),
            (benchmark + ["--cluster", "--sweep"], "compare-cluster: --sweep is a sweep over test hosts: it needs --hosts"),
            (benchmark + ["--cluster", "--intervals", "0"],
             "compare-cluster: argument --intervals: must be a whole number from 1 to 2^52 = "
             "4503599627370496, not '0' (see compare-cluster --help)"),
            (benchmark + ["--cluster", "--intervals", "4503599627370497"], "not '4503599627370497'"),
            (benchmark + ["--cluster", "--intervals", "1e9"], "not '1e9'"),
            # Options that are wrong only together, refused before the build too.
            (benchmark + ["--cluster", "--hosts", "--intervals", "1000"],
             "compare-cluster: --hosts: --intervals must be at least 100000000"),
            (benchmark + ["--cluster", "--sweep"], "compare-cluster: --sweep is a sweep over test hosts: it needs --hosts"),
            # A FILE of --json that could not be written, refused before the benchmark rather than
            # after it.
            (benchmark + ["--kernels", "--json", "/nonexistent/folder/x.json"],
             "kernel-table: --json: /nonexistent/folder: no such folder"),
            (benchmark + ["--programs", "--json", "/nonexistent/folder/x.json"],
             "compare-programs: argument --json: /nonexistent/folder: no such folder"),
            (benchmark + ["--cluster", "--json", "/nonexistent/folder/x.json"],
             "compare-cluster: argument --json: /nonexistent/folder: no such folder"),
            (benchmark + ["--programs", "--json", "/dev/null"], "/dev/null is not a regular file"),
            (benchmark + ["--kernels", "--json", self.folder.name], "is not a regular file"),
            # The machine's number and --compare, by their own script.
            (benchmark + ["--rounds", "2"],
             "tools/benchmark: argument --rounds: must be a whole number from 3"),
            (benchmark + ["--save", "/nonexistent/folder/x.json"],
             "tools/benchmark: argument --save: /nonexistent/folder: no such folder"),
            (benchmark + ["--save", "/dev/null"], "/dev/null is not a regular file"),
            (benchmark + ["--label"], "tools/benchmark: argument --label: expected one argument"),
            (benchmark + ["--rounds", "3", "--kernels"], "tools/benchmark: unrecognized arguments: --kernels"),
            (benchmark + ["--compare"], "tools/benchmark --compare: the following arguments are required: FILE"),
            (benchmark + ["--compare", "a.json"],
             "tools/benchmark --compare: needs two result files or more"),
            (benchmark + ["--compare", "a.json", "b.json", "--html", "/nonexistent/folder/x.html"],
             "tools/benchmark --compare: argument --html: /nonexistent/folder: no such folder"),
            # The sweep's own files, likewise.
            (benchmark + ["--cluster", "--hosts", "--sweep", "--csv", "/dev/full/a.csv"],
             "compare-cluster: argument --csv: /dev/full is not a folder"),
            (benchmark + ["--cluster", "--hosts", "--sweep", "--plot", "/dev/full"],
             "compare-cluster: argument --plot: /dev/full is not a regular file"),
        ]
        for command, says in cases:
            with self.subTest(args=command[2:]):
                self.refused(command, says, env=self.bare)

    def test_every_tool_answers_help_and_version_and_does_nothing_else(self):
        for command, name in TOOLS:
            with self.subTest(tool=command[1:]):
                shown = subprocess.run(command + ["--help"], capture_output=True, text=True,
                                       timeout=120, env=self.bare, cwd=ROOT)
                self.assertEqual((shown.returncode, shown.stderr), (0, ""))
                self.assertIn("usage: ", shown.stdout)
                self.assertIn("--version", shown.stdout)
                shown = subprocess.run(command + ["--version"], capture_output=True, text=True,
                                       timeout=120, env=self.bare, cwd=ROOT)
                self.assertEqual((shown.returncode, shown.stderr), (0, ""))
                self.assertEqual(shown.stdout, f"{name} (pibench) {self.args.version}\n")

    # tools/benchmark's modes, the options a user gives each, and the script whose exit status it
    # returns.
    MODES = [
        ("--kernels", ["--rounds N"], [sys.executable, "bench/kernel-table"]),
        ("--programs", ["--rounds N", "--cpu N", "--only GROUP"], [sys.executable, "bench/compare-programs"]),
        ("--cluster", ["--rounds N", "--intervals N", "--hosts", "--mpirun PATH"],
         [sys.executable, "bench/compare-cluster"]),
        ("--compare", ["--markdown", "--html FILE"], [sys.executable, "bench/compare-results"]),
        ("(no mode)", ["--rounds N", "--save FILE", "--label TEXT"], [sys.executable, "bench/measure-machine"]),
    ]

    def test_benchmark_help_describes_every_option_and_status(self):
        done = subprocess.run([BASH, "tools/benchmark", "--help"], capture_output=True, text=True,
                              timeout=120, env=self.bare, cwd=ROOT)
        self.assertEqual((done.returncode, done.stderr), (0, ""))
        body = done.stdout.split("\n\n", 1)[1]  # after the usage: each option on a line of its own
        for option in ("--kernels", "--programs", "--cluster", "--compare", "--json FILE", "--version"):
            self.assertRegex(body, rf"(?m)^  {option} ")
        for mode, options, script in self.MODES:
            with self.subTest(mode=mode):
                section = re.search(rf"(?ms)^  {re.escape(mode)} .*?(?=^  \S)", body).group(0)
                for option in options:
                    self.assertRegex(section, rf"(?m)^    {option} ", "not described under its mode")
                own = subprocess.run(script + ["--help"], capture_output=True, text=True, timeout=120,
                                     env=self.bare, cwd=ROOT).stdout
                self.assertEqual(statuses(section), statuses(own), section)


def statuses(text):
    """The exit statuses a help text lists after its `exit status:`, either one a line ("  2  a wrong
    command line") or in a sentence ("0 the goal met, 1 missed, ...")."""
    listed = re.split(r"(?i)exit status:", text, maxsplit=1)[1].split("\n\n")[0]
    return sorted({int(n) for n in re.findall(r"(?:^|[:,]) *(\d+) +[a-z]", listed, re.M)})


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--trap-probe", required=True)
    parser.add_argument("--project-version", dest="version", required=True,
                        help="the version every tool's --version must print")
    parser.add_argument("--baseline-serial")
    parser.add_argument("--baseline-parallel")
    CommandLines.args, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
