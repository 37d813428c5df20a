#!/usr/bin/env python3
"""Runs the fault programs (tests/faults/injected_faults.cpp): pi_exact, and pi_cluster's ranks,
whose thread starts fail from the K-th on, or whose N-th allocation fails. A team that cannot have
all its threads runs with those it got and prints the same bits, saying the team it ran; a run
whose memory fails ends with one line and status 1, its --output file as it was and no temporary
left (a rank ends the job through MPI_Abort with its line). Never a crash, and under the sanitizers
never a helper that touches the caller's frame after it has gone."""

import argparse
import os
import random
import re
import subprocess
import sys
import tempfile
import unittest

REPORT = re.compile(r"The value of PI is  3\.\d{12} in \d+ msec")
RUN_LIMIT_S = 300
TEAM = 4
# Counts at which a run takes a fraction of a second by either method, with work for every thread.
COUNTS = {"terms": 10 ** 7, "runs": 10 ** 9}
MEMORY_LINE = b"pi_exact: not enough memory for the sum\n"


def fields_of(out):
    """The report line and the details of --details as a dict."""
    report, *lines = out.decode().splitlines()
    return report, dict(line.split(": ", 1) for line in lines)


class FaultCase(unittest.TestCase):
    args = None  # the parsed command line, set by main

    def environment(self, threads, faults):
        env = dict(os.environ, OMP_NUM_THREADS=str(threads), **faults)
        if self.args.sanitized:
            # A helper that reached into the caller's frame after the caller returned shows as a use
            # after return; Open MPI's own leaks at its end are not ours (tests/cluster).
            env["ASAN_OPTIONS"] = ":".join(
                filter(None, [env.get("ASAN_OPTIONS"), "detect_stack_use_after_return=1",
                              "detect_leaks=0"]))
        return env

    def run_exact(self, method, threads=TEAM, faults=None, output=None):
        command = [self.args.exact, "--details", "--method", method,
                   "--intervals", str(COUNTS[method])]
        if output is not None:
            command += ["--output", output]
        return subprocess.run(command, capture_output=True, timeout=RUN_LIMIT_S,
                              env=self.environment(threads, faults or {}))

    def succeeded(self, run, text=None):
        """The details of a run that must have written its report (to `text`, if given)."""
        self.assertEqual((run.returncode, run.stderr.decode()), (0, ""))
        report, fields = fields_of(run.stdout if text is None else text)
        self.assertRegex(report, REPORT)
        return fields

    def made(self, log):
        """The faults a run made, from its log (which it then empties)."""
        try:
            with open(log) as text:
                lines = text.read().splitlines()
        except FileNotFoundError:
            return [], None
        os.unlink(log)
        counted = [int(line.split()[1]) for line in lines if line.startswith("allocations ")]
        return [line for line in lines if not line.startswith("allocations ")], \
            (counted[0] if counted else None)


class ExactFaults(FaultCase):
    def test_a_team_runs_with_the_threads_it_got(self):
        for method in COUNTS:
            reference = self.succeeded(self.run_exact(method, threads=1))
            # From the first start on (no helper at all) to none failing.
            for first_failing in range(1, TEAM + 2):
                with self.subTest(method=method, first_failing=first_failing):
                    fields = self.succeeded(self.run_exact(
                        method, faults={"PIBENCH_FAIL_THREADS_FROM": str(first_failing)}))
                    self.assertEqual(fields["sum"], reference["sum"])
                    got = min(TEAM, first_failing)
                    if method == "terms":
                        self.assertEqual(fields["threads"], str(got))
                    else:
                        # By runs, the threads that took part.
                        self.assertLessEqual(int(fields["threads"]), got)

    def test_a_failed_allocation_ends_the_run_or_leaves_it_whole(self):
        # Every allocation of a run in turn, from the command line's to the report's: the run either
        # does without it (an offer of help with no memory is a smaller team) or ends with one line.
        with tempfile.TemporaryDirectory() as folder:
            output = os.path.join(folder, "r")
            log = os.path.join(tempfile.gettempdir(), f"pibench-faults-{os.getpid()}.log")
            for method in COUNTS:
                with open(output, "w") as file:
                    file.write("precious\n")
                counting = self.run_exact(method, faults={"PIBENCH_FAIL_ALLOCATION": str(2 ** 62),
                                                          "PIBENCH_FAULT_LOG": log}, output=output)
                with open(output, "rb") as file:
                    reference = self.succeeded(counting, file.read())
                _, allocations = self.made(log)
                self.assertIsNotNone(allocations)
                print(f"{method}: {allocations} allocations", file=sys.stderr)
                outcomes = set()
                for nth in range(1, allocations + 1):
                    with open(output, "w") as file:
                        file.write("precious\n")
                    run = self.run_exact(method, faults={"PIBENCH_FAIL_ALLOCATION": str(nth),
                                                         "PIBENCH_FAULT_LOG": log}, output=output)
                    faults, _ = self.made(log)
                    where = f"{method}, allocation {nth} of {allocations}"
                    self.assertEqual(faults, [f"allocation {nth}"], where)
                    self.assertEqual(os.listdir(folder), ["r"], where)
                    with open(output, "rb") as file:
                        written = file.read()
                    if run.returncode == 0:
                        self.assertEqual(self.succeeded(run, written)["sum"], reference["sum"], where)
                    else:
                        self.assertEqual((run.returncode, run.stderr, written),
                                         (1, MEMORY_LINE, b"precious\n"), where)
                    outcomes.add(run.returncode)
                # Both ways come up: the offer's allocations are done without, the plan's are not.
                self.assertEqual(outcomes, {0, 1}, method)


class ClusterFaults(FaultCase):
    """Two ranks of three threads, the faults on one of them (mpirun's contexts, one a rank)."""

    def launch(self, method, faulty_rank, faults, output=None):
        options = ["--details", "--method", method, "--intervals", str(COUNTS[method])]
        if output is not None:
            options += ["--output", output]
        command = [self.args.mpirun, "-q", "--oversubscribe", "--bind-to", "none"]
        for rank in (0, 1):
            if rank == 1:
                command.append(":")
            command += ["-np", "1", "-x", "OMP_NUM_THREADS"]
            if self.args.sanitized:
                command += ["-x", "ASAN_OPTIONS"]
            if rank == faulty_rank:
                for name, value in faults.items():
                    command += ["-x", f"{name}={value}"]
            command += [self.args.cluster, *options]
        return subprocess.run(command, capture_output=True, timeout=RUN_LIMIT_S,
                              env=self.environment(3, {}))

    def rank_threads(self, fields_text):
        return [int(m.group(1)) for m in re.finditer(r"^rank \d+: host \S+, threads (\d+),",
                                                       fields_text, re.MULTILINE)]

    def test_a_rank_runs_with_the_threads_it_got(self):
        for method in COUNTS:
            reference = self.succeeded(self.launch(method, None, {}))
            for faulty_rank in (0, 1):
                with self.subTest(method=method, faulty_rank=faulty_rank):
                    run = self.launch(method, faulty_rank, {"PIBENCH_FAIL_THREADS_FROM": "2"})
                    fields = self.succeeded(run)
                    self.assertEqual(fields["sum"], reference["sum"])
                    threads = self.rank_threads(run.stdout.decode())
                    if method == "terms":
                        self.assertEqual(threads[faulty_rank], 2)
                        self.assertEqual(threads[1 - faulty_rank], 3)
                    else:
                        self.assertLessEqual(threads[faulty_rank], 2)

    def test_a_rank_out_of_memory_ends_the_job(self):
        # A seeded sample of each rank's allocations (a job takes a second or so to start).
        seed = int(os.environ.get("PIBENCH_TEST_SEED", random.randrange(2 ** 32)))
        print(f"allocations failed on ranks: seed {seed} (PIBENCH_TEST_SEED={seed} repeats them)",
              file=sys.stderr)
        generator = random.Random(seed)
        log = os.path.join(tempfile.gettempdir(), f"pibench-cluster-faults-{os.getpid()}.log")
        with tempfile.TemporaryDirectory() as folder:
            output = os.path.join(folder, "r")
            for method in COUNTS:
                for faulty_rank in (0, 1):
                    counting = self.launch(method, faulty_rank,
                                           {"PIBENCH_FAIL_ALLOCATION": str(2 ** 62),
                                            "PIBENCH_FAULT_LOG": log}, output)
                    self.assertEqual(counting.returncode, 0, counting.stderr)
                    _, allocations = self.made(log)
                    self.assertIsNotNone(allocations)
                    line = (f"pi_cluster: rank {faulty_rank}: not enough memory for its share of "
                            f"the sum\n").encode()
                    for nth in sorted(generator.sample(range(1, allocations + 1), 4)):
                        where = f"{method}, rank {faulty_rank}, allocation {nth} of {allocations}"
                        with open(output, "w") as file:
                            file.write("precious\n")
                        run = self.launch(method, faulty_rank,
                                          {"PIBENCH_FAIL_ALLOCATION": str(nth),
                                           "PIBENCH_FAULT_LOG": log}, output)
                        faults, _ = self.made(log)
                        self.assertEqual(faults, [f"allocation {nth}"], where)
                        if run.returncode != 0:
                            self.assertEqual((run.returncode, run.stderr), (1, line), where)
                            if faulty_rank == 0:
                                self.assertEqual(os.listdir(folder), ["r"], where)
                        else:
                            self.assertEqual(run.stderr, b"", where)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--exact", required=True, help="pi_exact with its faults")
    parser.add_argument("--cluster", help="pi_cluster with its faults")
    parser.add_argument("--mpirun", help="the launcher of pi_cluster")
    parser.add_argument("--sanitized", action="store_true",
                        help="the programs are built with the sanitizers")
    args, rest = parser.parse_known_args()
    FaultCase.args = args
    if args.cluster is None:
        del globals()["ClusterFaults"]
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)


if __name__ == "__main__":
    main()
