#!/usr/bin/env python3
"""tools/scaling on pi_cluster under the real Open MPI launcher, on this machine: one short sweep of
1 and 2 ranks of one thread, and a run past its time limit whose ranks must all be ended. It judges no
time, since the machine may be busy. The sweep itself sets the environment that keeps MPI's traffic
on this machine and lets mpirun run as root."""

import argparse
import csv
import importlib.util
import os
import sys
import tempfile
import textwrap
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from processes import running  # noqa: E402
from tool import check_flags, run_tool, write_program  # noqa: E402

BILLION_SUM = "0x41E7681CC9B2E10A"


class ClusterSweep(unittest.TestCase):
    build = mpirun = None  # set from the command line below

    def test_one_and_two_ranks(self):
        with tempfile.TemporaryDirectory() as out:
            done = run_tool("--build", self.build, "--out", out, "--program", "pi_cluster", "--mpirun",
                            self.mpirun, "--ranks", "1,2", "--threads", "1", "--repetitions", "2")
            self.assertEqual(done.returncode, 0, done.stderr)

            table, conditions = done.stdout.split("\n\n")
            lines = table.splitlines()
            self.assertIn("against pi_cluster on 1 rank × 1 thread", lines[0])
            self.assertEqual([line.split()[:3] for line in lines[2:]],
                             [["pi_serial", "1", "1"], ["pi_cluster", "1", "1"], ["pi_cluster", "2", "1"]])
            with open(os.path.join(out, "pi_cluster.csv"), newline="") as file:
                records = list(csv.DictReader(file))
            self.assertEqual([(row["program"], row["ranks"], row["threads"], row["runs"]) for row in records],
                             [("pi_serial", "1", "1", "2"), ("pi_cluster", "1", "1", "2"),
                              ("pi_cluster", "2", "1", "2")])

            conditions = {label: text.strip() for label, text in
                          (line.split(":", 1) for line in conditions.splitlines())}
            self.assertEqual(conditions["sum"], f"{BILLION_SUM} in every run of pi_cluster")
            self.assertRegex(conditions["launcher"], r"^\S+ \(\S+ \((Open MPI|OpenRTE)\) \d+\.\d+[^)]*\), as ")
            self.assertIn("OMPI_MCA_btl=self,vader", conditions["MPI"])
            check_flags(self, self.build, conditions["flags"], "cluster/main.cpp")

            png = os.path.join(out, "pi_cluster.png")
            if importlib.util.find_spec("matplotlib") is None:
                self.assertFalse(os.path.exists(png))
            else:
                with open(png, "rb") as file:
                    self.assertEqual(file.read(8), b"\x89PNG\r\n\x1a\n")

    def test_a_run_past_its_limit_ends_every_rank(self):
        # The limit must outlast the start of both ranks, a second or two here and more on a busy
        # machine. Rather than wait out the longest start there may be, a limit that ran out before
        # both ranks had started is doubled and the run tried again; every rank that did start must
        # be ended, each time.
        for limit in (3, 6, 12, 24, 48):
            pids = self.hang_past(limit)
            if len(pids) == 2:
                break
        self.assertEqual(len(pids), 2, "both ranks started within the limit")

    def hang_past(self, limit):
        """The pids of the ranks that started before a sweep on two ranks ran past its limit."""
        # Stand-ins under the real launcher: on two ranks, every rank writes its number and hangs.
        # Open MPI puts each rank in a process group of its own, out of reach of a signal to the
        # launcher's group.
        hangs = textwrap.dedent(f"""\
            if ranks == 2:
                import time
                with open(os.environ["SCALING_TEST_LOG"] + ".pids", "a") as f:
                    f.write(f"{{os.getpid()}}\\n")
                time.sleep(300)
            print(REPORT.format(3.14159265359, 100))
            print("threads: 1")
            print("sum: {BILLION_SUM}")
            print("ranks: 1")
            """)
        with tempfile.TemporaryDirectory() as folder:
            build, log = os.path.join(folder, "build"), os.path.join(folder, "runs.log")
            write_program(os.path.join(build, "serial"), "pi_serial",
                          "print(REPORT.format(3.14159265359, 100))")
            write_program(os.path.join(build, "cluster"), "pi_cluster", hangs)
            started = time.monotonic()
            done = run_tool("--build", build, "--out", os.path.join(folder, "out"), "--program", "pi_cluster",
                            "--mpirun", self.mpirun, "--ranks", "2", "--threads", "1", "--repetitions", "1",
                            "--timeout", str(limit), env=dict(os.environ, SCALING_TEST_LOG=log))
            # Judged against the hang itself, not against how fast a loaded machine stops it.
            self.assertLess(time.monotonic() - started, 300, "the sweep waited for the hung ranks to end by themselves")
            self.assertEqual(done.returncode, 1, done.stderr)
            self.assertIn(f"scaling: pi_cluster on 2 ranks with OMP_NUM_THREADS=1 was still running after "
                          f"{limit} s", done.stderr)
            pids = []
            if os.path.exists(log + ".pids"):
                with open(log + ".pids") as file:
                    pids = [int(line) for line in file]
            for pid in pids:
                with self.subTest(pid=pid):
                    self.assertFalse(running(pid), "the rank was ended with the run")
            return pids


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", required=True, help="the build folder that holds the programs")
    parser.add_argument("--mpirun", required=True, help="Open MPI's launcher")
    args, rest = parser.parse_known_args()
    ClusterSweep.build, ClusterSweep.mpirun = args.build, args.mpirun
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
