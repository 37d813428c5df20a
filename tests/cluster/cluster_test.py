#!/usr/bin/env python3
"""Runs pi_cluster as a user would, on this machine: under mpirun with 1 to 4 ranks of 1 to 3
threads each (oversubscribed, so that it runs on 2 cores too) and as a single process without a
launcher. Every layout must print pi_serial's bits; bad options must end every rank with status 2
and one message; a rank killed during a long run must end the whole job.

The environment must keep the runs on this machine and, as root, let mpirun run (CTest sets both):
see tests/cluster/CMakeLists.txt. Every run sets OMP_NUM_THREADS and has a time limit.
"""

import argparse
import os
import re
import signal
import struct
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from program_case import REPORT  # noqa: E402

BILLION_SUM = "0x41E7681CC9B2E10A"
RANK_LINE = re.compile(r"rank (\d+): host (\S+), threads (\d+), "
                       r"(?:indices (\d+) to (\d+)|no indices), (\d+) ms")
# Long enough that no rank finishes before it is killed: tens of seconds per rank on one thread.
LONG_RUN = 50_000_000_000
RUN_LIMIT_S = 300


def strict_sum_bits(n):
    """The strict left-to-right sum, each operation rounded on its own (Python's floats are IEEE
    doubles, and CPython fuses nothing)."""
    width = 1.0 / n
    s = 0.0
    for i in range(n):
        x = (i + 0.5) * width
        s += 4.0 / (x * x + 1.0)
    return "0x%016X" % struct.unpack("<Q", struct.pack("<d", s))[0]


class ClusterCase(unittest.TestCase):
    args = None  # the parsed command line, set by main

    def command(self, ranks, *options):
        """pi_cluster under mpirun with the given number of ranks, or alone when ranks is None.
        -q keeps mpirun's own notices of a non-zero exit off stderr, so that what is left there is
        the program's; --bind-to none lets each rank's team spread over the processors."""
        launcher = [] if ranks is None else [
            self.args.mpirun, "-q", "--oversubscribe", "--bind-to", "none", "-np", str(ranks),
            "-x", "OMP_NUM_THREADS"]
        return launcher + [self.args.program, *options]

    @staticmethod
    def environment(threads):
        return dict(os.environ, OMP_NUM_THREADS=str(threads))

    def launch(self, ranks, threads, *options, stdout=subprocess.PIPE):
        return subprocess.run(self.command(ranks, *options), stdout=stdout, stderr=subprocess.PIPE,
                              env=self.environment(threads), timeout=RUN_LIMIT_S)

    def details(self, run):
        """The 'name: value' fields and the rank lines of a successful --details run."""
        out = run.stdout.decode()
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(run.stderr, b"")
        report, *lines = out.splitlines()
        self.assertRegex(report, "^" + REPORT + "$")
        fields = dict(line.split(": ", 1) for line in lines if not line.startswith("rank "))
        ranks = [RANK_LINE.fullmatch(line) for line in lines if line.startswith("rank ")]
        self.assertNotIn(None, ranks, out)
        return fields, ranks

    def check_layout(self, fields, ranks, intervals, rank_count, threads):
        """ranks: R, one line per rank in rank order, each rank's team, and shares that cover
        [0, intervals) once in rank order."""
        self.assertEqual(fields["intervals"], str(intervals))
        self.assertEqual(fields["ranks"], str(rank_count))
        self.assertEqual(fields["threads"], str(rank_count * threads))
        self.assertEqual([int(line.group(1)) for line in ranks], list(range(rank_count)))
        self.assertEqual({int(line.group(3)) for line in ranks}, {threads})
        next_index = 0
        for line in ranks:
            if line.group(4) is not None:
                self.assertEqual(int(line.group(4)), next_index, line.group(0))
                next_index = int(line.group(5)) + 1
        self.assertEqual(next_index, intervals)


class Layouts(ClusterCase):
    def test_every_layout_prints_the_serial_bits(self):
        for ranks in (1, 2, 3, 4):
            for threads in (1, 2, 3):
                with self.subTest(ranks=ranks, threads=threads):
                    fields, lines = self.details(self.launch(ranks, threads, "--details"))
                    self.assertEqual(fields["sum"], BILLION_SUM)
                    self.check_layout(fields, lines, 1_000_000_000, ranks, threads)

    def test_a_single_process_needs_no_launcher(self):
        fields, lines = self.details(self.launch(None, 2, "--details"))
        self.assertEqual(fields["sum"], BILLION_SUM)
        self.check_layout(fields, lines, 1_000_000_000, 1, 2)

    def test_other_counts_match_a_strict_loop(self):
        # One term on four ranks leaves three shares empty; the others cross many binades.
        for intervals, ranks in ((1, 4), (1_000_003, 3), (3_000_017, 3)):
            with self.subTest(intervals=intervals, ranks=ranks):
                run = self.launch(ranks, 2, "--intervals", str(intervals), "--details")
                fields, lines = self.details(run)
                self.assertEqual(fields["sum"], strict_sum_bits(intervals))
                self.check_layout(fields, lines, intervals, ranks, 2)


class Runs(ClusterCase):
    def test_runs_on_two_and_three_ranks_give_the_terms_bits(self):
        # The terms method on one process gives pi_exact's bits (Layouts); the runs method must
        # give them on ranks that share its levels.
        for intervals in (1_000_000_000, 3_000_017, 12_345_678_901):
            terms, _ = self.details(self.launch(None, 2, "--intervals", str(intervals),
                                                "--details"))
            for ranks in (2, 3):
                with self.subTest(intervals=intervals, ranks=ranks):
                    run = self.launch(ranks, 2, "--method", "runs", "--intervals", str(intervals),
                                      "--details")
                    fields, lines = self.details(run)
                    self.assertEqual(fields["sum"], terms["sum"])
                    self.assertEqual(fields["method"], "runs")
                    self.assertEqual(fields["ranks"], str(ranks))
                    self.assertEqual([int(line.group(1)) for line in lines], list(range(ranks)))
                    if intervals >= 1_000_000_000:
                        self.assertLess(int(fields["terms evaluated"]) * 50, intervals)


class Inputs(ClusterCase):
    BAD = [
        ("zero", ["--intervals", "0"]),
        ("negative", ["--intervals", "-5"]),
        ("above 2^52", ["--intervals", "4503599627370497"]),
        ("not whole", ["--intervals", "1.5"]),
        ("trailing junk", ["--intervals", "10x"]),
        ("missing value", ["--intervals"]),
        ("unknown option", ["--fast"]),
        ("unknown method", ["--method", "fast"]),
    ]

    def test_bad_inputs_end_every_rank_with_one_message(self):
        for case, options in self.BAD:
            with self.subTest(case=case):
                run = self.launch(2, 1, *options)
                self.assertEqual(run.returncode, 2, run.stderr)
                self.assertEqual(run.stdout, b"")
                lines = run.stderr.decode().splitlines()
                self.assertEqual(len(lines), 1, lines)
                self.assertTrue(lines[0].startswith("pi_cluster: "), lines)

    def test_help_is_printed_once(self):
        run = self.launch(2, 1, "--help")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(run.stderr, b"")
        self.assertEqual(run.stdout.decode().count("Usage: pi_cluster"), 1, run.stdout)

    def test_unwritable_report_is_a_failure(self):
        # Alone, rank 0's standard output is the file itself; under mpirun it is the launcher's
        # pipe, and a full disk is the launcher's to see.
        with open("/dev/full", "wb") as full:
            run = self.launch(None, 1, "--intervals", "1000", stdout=full)
        self.assertEqual(run.returncode, 1)
        self.assertEqual(len(run.stderr.decode().splitlines()), 1, run.stderr)


def children_by_rank(parent):
    """The pids of the parent's children, by the MPI rank in their environment."""
    ranks = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                ppid = int(stat.read().rsplit(")", 1)[1].split()[1])
            if ppid != parent:
                continue
            with open(f"/proc/{entry}/environ", "rb") as environ:
                variables = environ.read().split(b"\0")
        except (OSError, IndexError, ValueError):
            continue  # gone meanwhile
        for variable in variables:
            if variable.startswith(b"OMPI_COMM_WORLD_RANK="):
                ranks[int(variable.split(b"=", 1)[1])] = int(entry)
    return ranks


def running(pid):
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


class Fault(ClusterCase):
    START_LIMIT_S = 60
    END_LIMIT_S = 60

    def test_a_killed_rank_ends_the_whole_job(self):
        # A rank other than 0, which rank 0 will wait for, and rank 0, for which the others will.
        for ranks, victim in ((2, 1), (3, 0)):
            with self.subTest(ranks=ranks, killed=victim):
                self.kill_one_rank(ranks, victim)

    def kill_one_rank(self, ranks, victim):
        job = subprocess.Popen(self.command(ranks, "--intervals", str(LONG_RUN)),
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               env=self.environment(1))
        pids = {}
        try:
            deadline = time.monotonic() + self.START_LIMIT_S
            while len(pids) < ranks and job.poll() is None and time.monotonic() < deadline:
                time.sleep(0.1)
                pids = children_by_rank(job.pid)
            self.assertEqual(len(pids), ranks, "the ranks did not start")
            time.sleep(1.0)  # into the sum
            os.kill(pids[victim], signal.SIGKILL)
            try:
                out, err = job.communicate(timeout=self.END_LIMIT_S)
            except subprocess.TimeoutExpired:
                self.fail(f"the job still ran {self.END_LIMIT_S} s after rank {victim} was killed")
            # The launcher may exit while the signals it sent its ranks are still being delivered.
            deadline = time.monotonic() + self.END_LIMIT_S
            while any(running(pid) for pid in pids.values()) and time.monotonic() < deadline:
                time.sleep(0.1)
            left = [rank for rank, pid in pids.items() if running(pid)]
        finally:
            if job.poll() is None:
                job.kill()
                job.communicate()
            for pid in pids.values():
                if running(pid):
                    os.kill(pid, signal.SIGKILL)
        self.assertNotEqual(job.returncode, 0, err.decode())
        self.assertNotRegex(out.decode(), REPORT)
        self.assertEqual(left, [], "ranks left running")


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", required=True, help="the pi_cluster to run")
    parser.add_argument("--mpirun", default="mpirun", help="the MPI launcher (mpirun)")
    ClusterCase.args, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
