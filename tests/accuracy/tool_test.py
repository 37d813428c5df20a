"""tools/accuracy as a user runs it, on a stand-in pi_exact whose results and faults the tests choose:
the CSV, its exact errors and plain line ends, the plot, the runs it starts, the refusal of a wrong run
(nothing written), a Python without matplotlib, and the command line."""

import argparse
import csv
import json
import math
import os
import resource
import struct
import subprocess
import sys
import tempfile
import textwrap
import unittest

from pibench.accuracy.counts import interval_counts

TOOLS = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir, "tools")

# The stand-in's pi is the midpoint rule's, 1/(12 N²) above pi, plus a rounding error that grows with N,
# computed in doubles; at 10^9 it prints pi_serial's sum, and at 2^52 (where the width is exactly 2^-52)
# a sum whose pi is pi's own double. STANDIN_FAULT, a JSON [intervals, fault], makes one run go wrong.
STANDIN = """\
import json, math, os, struct, sys
args = sys.argv[1:]
with open(os.environ["STANDIN_LOG"], "a") as log:
    log.write(" ".join(args) + "\\n")
n = int(args[args.index("--intervals") + 1])
width = 1 / n
if n == 10**9:
    total = struct.unpack(">d", bytes.fromhex("41E7681CC9B2E10A"))[0]
elif n == 2**52:
    total = math.pi * 2**52
else:
    total = (math.pi + 1 / (12 * n * n) + n * 1e-30) * n
at, fault = json.loads(os.environ.get("STANDIN_FAULT", "[0, null]"))
fault = fault if at == n else None
bits = lambda value: "0x%016X" % struct.unpack(">Q", struct.pack(">d", value))[0]
pi = total * width
if fault == "status":
    print("pi_exact: out of memory", file=sys.stderr)
    sys.exit(3)
if fault == "sleep":
    import time
    time.sleep(30)
details = {"intervals": str(n), "threads": "15", "path": "avx2", "sum": bits(total), "pi": bits(pi),
           "error": "%.3e" % abs(pi - math.pi), "one by one": "7", "method": "runs",
           "terms evaluated": str(min(n, 1000))}
if fault == "terms":
    details["method"] = "terms"
if fault == "intervals":
    details["intervals"] = str(n + 1)
if fault == "pi":
    details["pi"] = bits(pi + pi * 2**-52)
if fault == "no pi":
    del details["pi"]
report = "The value of PI is %15.12f in 3 msec" % pi
if fault == "report":
    report = "The value of PI is %15.12f" % pi
print(report)
for name, value in details.items():
    print(name + ": " + value)
"""


def hex_bits(value):
    return "0x%016X" % struct.unpack(">Q", struct.pack(">d", value))[0]


class Accuracy(unittest.TestCase):
    version_expected = None  # set from the command line below

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)
        self.build = os.path.join(self.folder.name, "build")
        self.out = os.path.join(self.folder.name, "out")
        self.log = os.path.join(self.folder.name, "runs.log")
        os.makedirs(os.path.join(self.build, "exact"))
        program = os.path.join(self.build, "exact", "pi_exact")
        with open(program, "w") as file:
            file.write(f"#!{sys.executable}\n" + STANDIN)
        os.chmod(program, 0o755)

    def accuracy(self, *args, fault=None, env=None, confined=False):
        """The tool's run; `confined`, within a gigabyte and a minute of processor time, for a command line
        that must be refused before any work: a tool that took it instead fails, not the machine."""
        env = dict(env or os.environ, STANDIN_LOG=self.log, STANDIN_FAULT=json.dumps(fault or [0, None]))

        def confine():
            resource.setrlimit(resource.RLIMIT_AS, (2**30, 2**30))
            resource.setrlimit(resource.RLIMIT_CPU, (60, 60))
        return subprocess.run([sys.executable, os.path.join(TOOLS, "accuracy"), "--build", self.build,
                               "--out", self.out, *args], capture_output=True, text=True, env=env,
                              timeout=300, preexec_fn=confine if confined else None)

    def test_the_csv_and_the_plot(self):
        done = self.accuracy()  # the default: about 200 points
        self.assertEqual(done.returncode, 0, done.stderr)
        counts = interval_counts(200)
        with open(self.log) as log:
            self.assertEqual(log.read().splitlines(),
                             [f"--method runs --intervals {n} --details" for n in counts])

        with open(os.path.join(self.out, "accuracy.csv"), "rb") as file:
            raw = file.read()
        self.assertFalse(b"\r" in raw, "plain \\n line ends")
        rows = list(csv.DictReader(raw.decode().splitlines()))
        self.assertEqual(list(rows[0]), ["intervals", "pi_bits", "pi", "pi_minus_true_pi", "abs_error",
                                         "midpoint_rule_error", "terms_evaluated", "msec"])
        self.assertEqual([int(row["intervals"]) for row in rows], counts)
        by_n = {int(row["intervals"]): row for row in rows}
        # exact errors: at 2^52 pi's own double, 1.2246e-16 below pi, where its `error:` line says 0
        self.assertEqual(by_n[2**52]["pi_bits"], "0x400921FB54442D18")
        self.assertEqual(by_n[2**52]["pi_minus_true_pi"], "-1.224647e-16")
        self.assertEqual(by_n[2**52]["abs_error"], "1.224647e-16")
        self.assertEqual(by_n[10**9]["pi_bits"], "0x400921FB54442EA8")
        self.assertEqual(by_n[10**9]["pi_minus_true_pi"], "1.775132e-13")
        self.assertEqual(by_n[10]["midpoint_rule_error"], "8.333333e-04")
        for row in rows:
            n = int(row["intervals"])
            expected = (math.pi + 1 / (12 * n * n) + n * 1e-30) * n * (1 / n)
            if n not in (10**9, 2**52):
                self.assertEqual(row["pi_bits"], hex_bits(expected), n)
            self.assertEqual(float(row["pi"]), struct.unpack(">d", bytes.fromhex(row["pi_bits"][2:]))[0])
            self.assertEqual(float(row["abs_error"]), abs(float(row["pi_minus_true_pi"])))
            self.assertEqual((row["terms_evaluated"], row["msec"]), (str(min(n, 1000)), "3"))

        summary = done.stdout.splitlines()
        self.assertEqual(summary[0], f"{len(counts)} runs of pi_exact --method runs, 10 to {2**52} intervals")
        self.assertRegex(summary[1], r"^smallest \|pi_N - pi\|: 1\.225e-16 at N = \d+$")

        png = os.path.join(self.out, "accuracy.png")
        if "matplotlib is not installed" in done.stderr:
            self.skipTest("no matplotlib for this Python: the plot is tested where it is installed")
        with open(png, "rb") as file:
            head = file.read(24)
        self.assertEqual(head[:8], b"\x89PNG\r\n\x1a\n")
        self.assertEqual(struct.unpack(">II", head[16:24]), (720, 480))
        self.assertEqual(done.stderr.splitlines()[-1], f"accuracy: wrote {self.out}/accuracy.csv and {png}")

    def test_a_wrong_run_is_refused_and_nothing_written(self):
        cases = [
            ("status", 10**6, "exit status 3; it said 'pi_exact: out of memory'"),
            ("report", 10**6, "no report line first"),
            ("no pi", 10**6, "no pi among the details"),
            ("terms", 10**6, "it summed by 'terms', not by runs"),
            ("intervals", 10**6, "it summed 1000001 intervals"),
            ("pi", 10**6, "is not the sum 0x"),
            # The first run, so that no run before it has to be done within the limit.
            ("sleep", 10, "10 intervals: no result within 2 s"),
        ]
        for fault, at, says in cases:
            with self.subTest(fault):
                limit = ["--timeout", "2"] if fault == "sleep" else []
                done = self.accuracy("--points", "5", *limit, fault=[at, fault])
                self.assertEqual(done.returncode, 1, done.stderr)
                self.assertEqual(done.stdout, "")
                self.assertEqual(len(done.stderr.splitlines()), 1, done.stderr)
                self.assertTrue(done.stderr.startswith("accuracy: "), done.stderr)
                self.assertIn(says, done.stderr)
                if fault != "sleep":
                    self.assertIn("pi_exact --method runs --intervals 1000000 --details: ", done.stderr)
                self.assertFalse(os.path.exists(self.out), "nothing written")

    def test_a_missing_program(self):
        os.remove(os.path.join(self.build, "exact", "pi_exact"))
        done = self.accuracy()
        self.assertEqual(done.returncode, 1)
        self.assertEqual(done.stderr, f"accuracy: no program {self.build}/exact/pi_exact: build it first "
                                      f"(cmake --build --preset native), or name the build folder with --build\n")

    def test_without_matplotlib_the_csv_and_one_line(self):
        # a matplotlib that fails to import hides the real one, if any
        hidden = os.path.join(self.folder.name, "hidden", "matplotlib")
        os.makedirs(hidden)
        with open(os.path.join(hidden, "__init__.py"), "w") as file:
            file.write("raise ImportError('hidden by the test')\n")
        done = self.accuracy("--points", "5", env=dict(os.environ, PYTHONPATH=os.path.dirname(hidden)))
        self.assertEqual(done.returncode, 0, done.stderr)
        said = [line for line in done.stderr.splitlines() if "matplotlib" in line]
        self.assertEqual(len(said), 1, done.stderr)
        self.assertTrue(said[0].startswith("accuracy: matplotlib is not installed for "), said[0])
        self.assertTrue(os.path.isfile(os.path.join(self.out, "accuracy.csv")))
        self.assertFalse(os.path.exists(os.path.join(self.out, "accuracy.png")))

    def test_command_lines(self):
        done = self.accuracy("--version")
        self.assertEqual((done.returncode, done.stdout), (0, f"accuracy (pibench) {self.version_expected}\n"))
        done = self.accuracy("--help")
        self.assertEqual(done.returncode, 0)
        for text in ("--points", "--build", "--out", "--timeout", "--version", "exit status", "2^52"):
            self.assertIn(text, done.stdout)
        taken = os.path.join(self.folder.name, "taken")
        with open(taken, "w"):
            pass
        for args, says in ((["--points", "1"], "argument -n/--points: must be a whole number from 2 to 10000"),
                           # no run without end, nor a set of counts that fills the memory
                           (["--points", "99999999999"], "argument -n/--points: must be a whole number from 2 "
                                                         "to 10000, not '99999999999'"),
                           (["--timeout", "0"], "argument --timeout: must be a positive number of seconds"),
                           (["--point", "5"], "unrecognized arguments: --point 5"),
                           # the files checked before the first run, not after the last
                           (["--out", "/dev/full"], "argument -o/--out: /dev/full is not a folder"),
                           (["--out", os.path.join(taken, "out")], f"argument -o/--out: {taken} is not a folder")):
            with self.subTest(args=args):
                done = self.accuracy(*args, confined=True)
                self.assertEqual(done.returncode, 2)
                self.assertEqual(done.stdout, "")
                self.assertIn(f"accuracy: error: {says}", done.stderr)
                self.assertIn("(see accuracy --help)", done.stderr)
                self.assertFalse(os.path.exists(self.log), "no run")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--version-expected", required=True, help="the project's VERSION, from CMake")
    args, rest = parser.parse_known_args()
    Accuracy.version_expected = args.version_expected
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
