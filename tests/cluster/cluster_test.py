#!/usr/bin/env python3
"""Runs pi_cluster as a user would, on this machine: under mpirun with 1 to 4 ranks of 1 to 3
threads each (oversubscribed, so that it runs on 2 cores too) and as a single process without a
launcher. Every layout must print pi_serial's bits; bad options must end the process, and every rank
under the launcher, with status 2 and one message; help and version are printed once; output that
cannot be written, from the start or half way, is status 1, and a file is replaced only by a whole
report; a rank that has finished its share, or waits for rank 0 to open its output, must wait
without spending the processor; a rank killed during a long run must end the whole job (and a lost
rank 0 leaves the previous report), and Ctrl-C clears a progress line.

The environment must keep the runs on this machine and, as root, let mpirun run (CTest sets both):
see tests/cluster/CMakeLists.txt. Every run sets OMP_NUM_THREADS and has a time limit.
"""

import argparse
import os
import random
import re
import signal
import struct
import subprocess
import sys
import tempfile
import time
import unittest

import thread_times  # beside this file

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from processes import parent_of, running  # noqa: E402
from program_case import PROGRESS, REPORT, FillingOutput, interrupted_on_a_terminal  # noqa: E402

BILLION_SUM = "0x41E7681CC9B2E10A"
RANK_LINE = re.compile(r"rank (\d+): host (\S+), threads (\d+), "
                       r"(?:indices (\d+) to (\d+)|no indices), (\d+) ms")
# Long enough that no rank finishes before it is killed: tens of seconds per rank on one thread.
LONG_RUN = 50_000_000_000
RUN_LIMIT_S = 300
PHASE_NAMES = ["time crossings", "time plan", "time team", "time gather", "time ordered pass"]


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

    def launch(self, ranks, threads, *options, stdout=subprocess.PIPE, env=None, preexec_fn=None):
        return subprocess.run(self.command(ranks, *options), stdout=stdout, stderr=subprocess.PIPE,
                              env=dict(self.environment(threads), **(env or {})),
                              timeout=RUN_LIMIT_S, preexec_fn=preexec_fn)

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
        # By terms each term is evaluated once, and those summed again once more.
        self.assertEqual(int(fields["terms evaluated"]),
                         intervals + int(fields["terms summed again"]))
        self.check_phases(fields)

    def check_phases(self, fields):
        """Rank 0's phase times, each to the microsecond, lie inside its total."""
        seconds = {}
        for name in PHASE_NAMES + ["time total"]:
            self.assertRegex(fields[name], r"^\d+\.\d{6} s$", name)
            seconds[name] = float(fields[name][:-2])
        self.assertLessEqual(sum(seconds[name] for name in PHASE_NAMES),
                             seconds["time total"] + len(PHASE_NAMES) * 0.5e-6, fields)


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
        # One term on four ranks leaves three shares empty, and no rank more than its one thread
        # of work; the others cross many binades.
        for intervals, ranks, team in ((1, 4, 1), (1_000_003, 3, 2), (3_000_017, 3, 2)):
            with self.subTest(intervals=intervals, ranks=ranks):
                run = self.launch(ranks, 2, "--intervals", str(intervals), "--details")
                fields, lines = self.details(run)
                self.assertEqual(fields["sum"], strict_sum_bits(intervals))
                self.check_layout(fields, lines, intervals, ranks, team)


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


    def test_ranks_by_runs_show_where_their_items_lie_at_the_largest_count(self):
        # At 2^52 a late binade's few levels repeat over most of the range, and an item of them
        # holds indices from 0 on; each rank's line shows only those inside its items' binades,
        # so the ranks' first indices climb with the rank, as their shares of the plan do.
        run = self.launch(4, 1, "--method", "runs", "--intervals", str(2 ** 52), "--details")
        self.assertEqual((run.returncode, run.stderr), (0, b""))
        # pi prints as 2.991986502392 there, which the report's pattern for the others refuses.
        report, *details = run.stdout.decode().splitlines()
        self.assertRegex(report, r"^The value of PI is  2\.\d{12} in \d+ msec$")
        lines = [RANK_LINE.fullmatch(line) for line in details if line.startswith("rank ")]
        self.assertEqual(len(lines), 4, details)
        self.assertNotIn(None, lines, details)
        shares = [(int(line.group(4)), int(line.group(5))) for line in lines
                  if line.group(4) is not None]
        self.assertGreater(len(shares), 1, lines)
        firsts = [first for first, _ in shares]
        self.assertEqual(firsts, sorted(set(firsts)), [line.group(0) for line in lines])
        for first, last in shares:
            self.assertLessEqual(first, last)
            self.assertLess(last, 2 ** 52)


class Gather(ClusterCase):
    def gathered(self, fields):
        """The two gather fields, checked against each other: bytes are whole results."""
        results, size = int(fields["gathered results"]), int(fields["gathered bytes"])
        self.assertGreater(results, 0)
        self.assertEqual(size % results, 0, fields)
        return results, size

    def test_one_to_seven_ranks_give_the_strict_bits_by_either_method(self):
        # Each rank joins its results by binade before they travel; the borders between the ranks
        # fall wherever the shares put them, near crossings and ties too for enough counts.
        seed = random.randrange(2 ** 32)
        drawn = random.Random(seed).randrange(100_000, 2_000_000)
        print(f"seed {seed}: {drawn} intervals", file=sys.stderr)
        for intervals in (3_000_017, drawn):
            strict = strict_sum_bits(intervals)
            for ranks in range(1, 8):
                for method in ("terms", "runs"):
                    with self.subTest(intervals=intervals, ranks=ranks, method=method):
                        run = self.launch(ranks, 1, "--intervals", str(intervals), "--method",
                                          method, "--details")
                        fields, lines = self.details(run)
                        self.assertEqual(fields["sum"], strict)
                        self.assertEqual(fields["ranks"], str(ranks))
                        self.gathered(fields)

    def test_the_gather_does_not_grow_with_the_intervals(self):
        # Ten times the intervals, ten times the pieces, and a few more binades: the results
        # gathered grow with the binades alone, and stay far below 64 KiB.
        for method, counts in (("terms", (100_000_000, 1_000_000_000)),
                               ("runs", (1_000_000_000, 10_000_000_000))):
            sizes = []
            for intervals in counts:
                fields, _ = self.details(self.launch(4, 2, "--intervals", str(intervals),
                                                     "--method", method, "--details"))
                sizes.append(self.gathered(fields))
            with self.subTest(method=method):
                (small, _), (large, large_bytes) = sizes
                self.assertLess(large, 2 * small, sizes)
                self.assertLess(large_bytes, 64 * 1024, sizes)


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
        ("empty output", ["--output", ""]),
        ("value given to a flag", ["--details=no"]),
        ("words after the end of options", ["--", "--intervals", "1000"]),
    ]

    # Rank 0 parses and broadcasts its verdict (encode_verdict and decode_verdict are unit-tested for
    # every outcome), so two refusals under the launcher show that every rank ends: a value out of
    # range and an option the parser does not know. Every case runs as a single process.
    ON_RANKS = ("zero", "unknown option")

    def refused(self, ranks, options):
        run = self.launch(ranks, 1, *options)
        self.assertEqual(run.returncode, 2, run.stderr)
        self.assertEqual(run.stdout, b"")
        lines = run.stderr.decode().splitlines()
        self.assertEqual(len(lines), 1, lines)
        self.assertTrue(lines[0].startswith("pi_cluster: "), lines)
        self.assertTrue(lines[0].endswith(" (see pi_cluster --help)"), lines)

    def test_bad_inputs_end_the_process_with_one_message(self):
        for case, options in self.BAD:
            with self.subTest(case=case):
                self.refused(None, options)

    def test_bad_inputs_end_every_rank_with_one_message(self):
        for case, options in self.BAD:
            if case in self.ON_RANKS:
                with self.subTest(case=case):
                    self.refused(2, options)

    def test_help_and_version_are_printed_once(self):
        run = self.launch(2, 1, "--help")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(run.stderr, b"")
        text = run.stdout.decode()
        self.assertEqual(text.count("Usage: pi_cluster"), 1, text)
        # Its own: how to launch it, where each rank's threads come from, what a rank line says.
        for says in ("mpirun -np", "OMP_NUM_THREADS", "--details", "--version",
                     "rank 1: host "):
            self.assertIn(says, text)
        self.assertRegex(text, RANK_LINE)
        run = self.launch(2, 1, "--version")
        self.assertEqual((run.returncode, run.stderr), (0, b""))
        self.assertEqual(run.stdout.decode(), f"pi_cluster (pibench) {self.args.version}\n")

    def test_help_wins_over_a_wrong_word_and_the_end_of_options_is_no_word(self):
        help_text = self.launch(None, 1, "--help").stdout
        self.assertIn(b"Usage: pi_cluster", help_text)
        for args in (["--intervals", "0", "--help"], ["--details=no", "-h"]):
            with self.subTest(args=args):
                run = self.launch(None, 1, *args)
                self.assertEqual((run.returncode, run.stdout, run.stderr), (0, help_text, b""))
        run = self.launch(None, 1, "--intervals", "1000", "--")
        self.assertEqual((run.returncode, run.stderr), (0, b""))
        self.assertRegex(run.stdout.decode(), "^" + REPORT + "\n$")

    def failed_write(self, run, what):
        self.assertEqual(run.returncode, 1)
        self.assertEqual(run.stderr.decode(),
                         f"pi_cluster: {what} could not be written to standard output\n")

    def test_output_file_holds_what_standard_output_would(self):
        plain = self.launch(3, 1, "--intervals", "100000", "--details")
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "report.txt")
            with open(path, "w") as older:
                older.write("a longer report of an earlier run\n" * 100)
            run = self.launch(3, 1, "--intervals", "100000", "--details", "--output", path)
            with open(path, "rb") as written:
                text = written.read()
            left = os.listdir(folder)
        self.assertEqual((run.returncode, run.stdout, run.stderr), (0, b"", b""))
        self.assertEqual(left, ["report.txt"], "the temporary stays behind")
        untimed = [re.sub(rb" in \d+ msec|, \d+ ms$|^time [a-z ]+: \d+\.\d{6} s$", b"", out,
                          flags=re.MULTILINE)
                   for out in (text, plain.stdout)]
        self.assertEqual(untimed[0], untimed[1])

    def test_a_name_beyond_ascii_is_the_file_written(self):
        # Alone and under the launcher, the name reaches rank 0 as typed: the file beside it, whose
        # name is the one a program that lost every byte beyond ASCII would write, keeps its own.
        precious = b"precious\n"
        for ranks in (None, 2):
            with self.subTest(ranks=ranks), tempfile.TemporaryDirectory() as folder:
                with open(os.path.join(folder, "r??s.txt"), "wb") as decoy:
                    decoy.write(precious)
                path = os.path.join(folder, "rés.txt")
                run = self.launch(ranks, 1, "--intervals", "1000", "--output", path)
                self.assertEqual((run.returncode, run.stdout, run.stderr), (0, b"", b""))
                self.assertEqual(sorted(os.listdir(folder)), ["r??s.txt", "rés.txt"])
                with open(path, "rb") as written:
                    self.assertRegex(written.read().decode(), "^" + REPORT + "\n$")
                with open(os.path.join(folder, "r??s.txt"), "rb") as decoy:
                    self.assertEqual(decoy.read(), precious)

    def test_unwritable_output_file_is_a_failure_under_the_launcher(self):
        # Under mpirun a full standard output is lost without a word; the file of --output is the
        # program's own. A folder that does not exist fails before the run of days begins.
        for case, path, intervals in (("no such folder", "/nonexistent/report.txt", str(2 ** 52)),
                                      ("full device", "/dev/full", "1000")):
            with self.subTest(case):
                run = self.launch(2, 1, "--intervals", intervals, "--details", "--output", path)
                self.assertEqual((run.returncode, run.stdout), (1, b""))
                lines = run.stderr.decode().splitlines()
                self.assertEqual(len(lines), 1, lines)
                self.assertTrue(lines[0].startswith("pi_cluster: ") and path in lines[0], lines)

    def test_unwritable_output_is_a_failure(self):
        # Alone, rank 0's standard output is the file itself; under mpirun it is the launcher's
        # pipe, and a full disk is the launcher's to see.
        for args, what in ((["--intervals", "1000"], "the report line"),
                           (["--help"], "the help"), (["--version"], "the version")):
            with self.subTest(args=args), open("/dev/full", "wb") as full:
                self.failed_write(self.launch(None, 1, *args, stdout=full), what)

    def test_a_write_that_fails_half_way_is_a_failure(self):
        # 100 bytes take the report line whole and the details or the help in part. Every file
        # the process writes has a limit, so MPI's own must be few and small: no shared-memory
        # store for the single process, and no launcher of its own that would pass on the signal
        # the limit raises.
        limited = {"PMIX_MCA_gds": "hash", "OMPI_MCA_btl": "self",
                   "OMPI_MCA_ess_base_forward_signals": "none"}
        for args, what in ((["--details"], "the details"), (["--help"], "the help")):
            with self.subTest(args=args), FillingOutput(100) as out:
                run = self.launch(None, 1, "--intervals", "1000", *args, stdout=out.file,
                                  env=limited, preexec_fn=out.preexec_fn)
                self.failed_write(run, what)
                self.assertEqual(len(out.written()), 100)


class Waiting(ClusterCase):
    """One rank sums its share on three threads, the other the same share on one, so the first is
    well into its share while the other is still early in its own. The other is then stopped until
    the first has shown how it waits for it (rank 0 in the gather, rank 1 for the job's end),
    judged by how each of its threads used the processor when it had it (thread_times): the same
    on a busy machine as on an idle one."""

    INTERVALS = 20_000_000_000  # rank 0's share a second or so with AVX-512 too, rank 1's seconds
    WINDOW_S = 0.25
    WAIT_S = 1.0  # of the wait, judged
    # A poll asleep runs for tens of microseconds at a time; a thread at work or spinning runs until
    # the scheduler takes the processor away, a slice of milliseconds, or keeps it.
    BRIEF_S = 0.001
    AT_WORK_S = 0.01  # of a window, run without giving the processor up once
    START_LIMIT_S = 60
    SHARE_LIMIT_S = 120

    def test_a_rank_that_finished_waits_asleep(self):
        # Rank 0 waits for every rank's count in the gather.
        self.check_waits_asleep(waiter=0)

    def test_a_rank_other_than_0_that_finished_waits_asleep(self):
        # Rank 1's count and joins have left; it waits for the job's end while rank 0 still sums.
        self.check_waits_asleep(waiter=1)

    def check_waits_asleep(self, waiter):
        """The waiter sums its share on three threads, the other rank on one; the other is stopped
        once the waiter is well into its share, and the waiter's threads judged as it waits."""
        other = 1 - waiter
        # The idle threads of the waiter's team sleep at once (LLVM's runtime would spin them 200 ms
        # after the team's work), so that what is judged is the rank's wait in MPI.
        contexts = []
        for rank in (0, 1):
            threads = 3 if rank == waiter else 1
            contexts += [":", "-np", "1", "-x", f"OMP_NUM_THREADS={threads}",
                         "-x", "OMP_WAIT_POLICY=passive", self.args.program,
                         "--intervals", str(self.INTERVALS)]
        job = subprocess.Popen([self.args.mpirun, "-q", "--oversubscribe", "--bind-to", "none",
                                *contexts[1:]], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        pids = {}
        try:
            pids = started_ranks(job, 2, self.START_LIMIT_S, self.args.program)
            team = self.team_at_work(pids.get(waiter))
            waiting = None
            if team and other in pids:
                # The waiter is past every exchange before the sums (the other with it), and far
                # from done.
                os.kill(pids[other], signal.SIGSTOP)
                try:
                    waiting = self.waiting(pids[waiter], team)
                finally:
                    os.kill(pids[other], signal.SIGCONT)
            out, err = job.communicate(timeout=RUN_LIMIT_S)
        finally:
            end_job(job, pids)
        self.assertEqual(job.returncode, 0, err)
        self.assertRegex(out.decode(), "^" + REPORT + "$")
        self.assertTrue(team, f"rank {waiter}'s team was never seen at work")
        self.assertIsNotNone(waiting,
                             f"rank {waiter} did not finish its share in {self.SHARE_LIMIT_S} s")
        figures = "\n".join(f"  thread {tid}{' (main)' if tid == pids[waiter] else ''}: {stretch}"
                            for tid, stretch in sorted(waiting.items()))
        print(f"rank {waiter} waiting for rank {other}:\n{figures}", file=sys.stderr)
        self.assertIn(pids[waiter], waiting)
        for tid, stretch in waiting.items():
            self.assertTrue(self.waits_asleep(stretch),
                            f"rank {waiter} spins while it waits:\n{figures}")

    def test_ranks_wait_asleep_while_rank_0_opens_its_output(self):
        # A FIFO without a reader: rank 0's open blocks until the test opens the other end, and the
        # other ranks wait for word of whether it opened. Each of their threads is judged over
        # WAIT_S of that wait as in the gather's (thread_times), from its own /proc entries.
        with tempfile.TemporaryDirectory() as folder:
            fifo = os.path.join(folder, "report")
            os.mkfifo(fifo)
            job = subprocess.Popen(self.command(3, "--intervals", "1000", "--output", fifo),
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                   env=self.environment(1))
            waiting = {}
            pids = {}
            try:
                deadline = time.monotonic() + RUN_LIMIT_S
                while (len(pids) < 3 or not in_open(pids[0])) and job.poll() is None:
                    self.assertLess(time.monotonic(), deadline, "rank 0 never opened the FIFO")
                    time.sleep(0.05)
                    pids = children_by_rank(job.pid)
                self.assertIsNone(job.poll(), "the job ended before rank 0's open")
                # The others reach their wait a moment after rank 0 reaches its open.
                time.sleep(0.5)
                before = {rank: thread_times.accounts(pids[rank]) for rank in (1, 2)}
                started = time.monotonic()
                time.sleep(self.WAIT_S)
                waiting = {rank: thread_times.stretches(before[rank],
                                                        thread_times.accounts(pids[rank]),
                                                        time.monotonic() - started)
                           for rank in (1, 2)}
                self.assertTrue(in_open(pids[0]), "rank 0 left its open on its own")
                with open(fifo, "rb") as reader:
                    report = reader.read()
                out, err = job.communicate(timeout=RUN_LIMIT_S)
            finally:
                end_job(job, pids)
        figures = "\n".join(f"  rank {rank} thread {tid}: {stretch}"
                            for rank, threads in sorted(waiting.items())
                            for tid, stretch in sorted(threads.items()))
        print(f"ranks 1 and 2 while rank 0 opens:\n{figures}", file=sys.stderr)
        self.assertEqual((job.returncode, out, err), (0, b"", b""))
        self.assertRegex(report.decode(), "^" + REPORT + "\n$")
        for rank in (1, 2):
            self.assertIn(pids[rank], waiting[rank])
            for stretch in waiting[rank].values():
                self.assertTrue(self.waits_asleep(stretch),
                                f"rank {rank} spins while rank 0 opens:\n{figures}")

    def polls_asleep(self, stretch):
        """It had the processor, briefly each time, and gave it up itself."""
        return (stretch.slices > 0 and stretch.gave_up >= stretch.taken
                and stretch.ran < self.BRIEF_S * stretch.slices)

    @staticmethod
    def blocked(stretch):
        """Asleep all along: never run, and asleep at the end."""
        return stretch.slices == 0 and stretch.state in "SD"

    def waits_asleep(self, stretch):
        return self.blocked(stretch) or self.polls_asleep(stretch)

    def windows(self, pid, limit_s):
        """Each thread's Stretch over one window after another, and the accounts at its end, until
        limit_s or pid is gone."""
        deadline = time.monotonic() + limit_s
        before, at = thread_times.accounts(pid), time.monotonic()
        while before and time.monotonic() < deadline:
            time.sleep(self.WINDOW_S)
            after, now = thread_times.accounts(pid), time.monotonic()
            yield after, thread_times.stretches(before, after, now - at)
            before, at = after, now

    def team_at_work(self, pid):
        """The threads besides the main one that were summing together, once two of them are."""
        for _, window in self.windows(pid, self.START_LIMIT_S):
            team = {tid for tid, stretch in window.items()
                    if tid != pid and stretch.gave_up == 0 and stretch.ran >= self.AT_WORK_S}
            if len(team) >= 2:
                return team
        return set()

    def waiting(self, pid, team):
        """Each thread's Stretch over WAIT_S of the rank's wait, the other being stopped, once its
        team is idle and its main thread polls asleep. The main thread may still finish what it took
        of the share after the team (at most what a team thread summed); a main thread that goes on
        running past that spins, and the window it does so in is the one returned. None if the share
        took longer than SHARE_LIMIT_S."""
        finished = None  # the main thread's processor time as the team went idle, and the most left
        for totals, window in self.windows(pid, self.SHARE_LIMIT_S):
            if pid not in window:
                return None
            if finished is None:
                if all(self.blocked(window[tid]) for tid in team if tid in window):
                    most = max((totals[tid].ran for tid in team if tid in totals), default=0.0)
                    finished = totals[pid].ran, most
            elif self.waits_asleep(window[pid]):
                before, at = thread_times.accounts(pid), time.monotonic()
                time.sleep(self.WAIT_S)
                after = thread_times.accounts(pid)
                return thread_times.stretches(before, after, time.monotonic() - at)
            elif totals[pid].ran - finished[0] > finished[1]:
                return window
        return None


def started_ranks(job, ranks, limit_s, program):
    """The pids of the job's ranks by rank, once all have started program (fewer if they did not in
    time). A rank is found by its environment from the moment the launcher forks it, before it has
    become the program: /proc of a process in the middle of its exec can be unreadable for a moment,
    and a test that read it then would take the rank for gone."""
    pids = {}
    deadline = time.monotonic() + limit_s
    want = os.path.realpath(program)
    while job.poll() is None and time.monotonic() < deadline:
        pids = children_by_rank(job.pid)
        if len(pids) == ranks and all(running_as(pid, want) for pid in pids.values()):
            break
        time.sleep(0.1)
    return pids


def running_as(pid, program):
    try:
        return os.path.realpath(f"/proc/{pid}/exe") == program
    except OSError:
        return False


def in_open(pid):
    """Whether the process's main thread is blocked in open (x86-64's open and openat)."""
    try:
        with open(f"/proc/{pid}/syscall") as syscall:
            return syscall.read().split()[0] in ("2", "257")
    except (OSError, IndexError):
        return False


def end_job(job, pids):
    """Ends what a failed test left running: the launcher and the ranks it started."""
    if job.poll() is None:
        job.kill()
        job.communicate()
    for pid in pids.values():
        if running(pid):
            os.kill(pid, signal.SIGKILL)


def children_by_rank(parent):
    """The pids of the parent's children, by the MPI rank in their environment."""
    ranks = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        if parent_of(entry) != parent:
            continue
        try:
            with open(f"/proc/{entry}/environ", "rb") as environ:
                variables = environ.read().split(b"\0")
        except OSError:
            continue  # gone meanwhile
        for variable in variables:
            if variable.startswith(b"OMPI_COMM_WORLD_RANK="):
                ranks[int(variable.split(b"=", 1)[1])] = int(entry)
    return ranks


class Fault(ClusterCase):
    START_LIMIT_S = 60
    END_LIMIT_S = 60

    def test_a_killed_rank_ends_the_whole_job(self):
        # A rank other than 0, which rank 0 will wait for, and rank 0, for which the others will.
        for ranks, victim in ((2, 1), (3, 0)):
            with self.subTest(ranks=ranks, killed=victim):
                self.kill_one_rank(ranks, victim)

    def test_a_lost_rank_0_leaves_the_previous_report(self):
        # Once rank 0 has its temporary beside the file (or has touched the file), it is killed:
        # the job ends, and the file keeps the report of the run before.
        earlier = b"an earlier report\n"
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "report.txt")
            with open(path, "wb") as older:
                older.write(earlier)
            self.kill_one_rank(2, 0, "--output", path,
                               started=lambda: (len(os.listdir(folder)) == 2 or
                                                os.path.getsize(path) != len(earlier)))
            with open(path, "rb") as kept:
                self.assertEqual(kept.read(), earlier)

    def test_a_progress_line_is_cleared_on_ctrl_c(self):
        # A single process, whose standard error is the terminal.
        shown, returncode = interrupted_on_a_terminal(
            [self.args.program, "--intervals", str(LONG_RUN)], self.environment(1),
            limit_s=RUN_LIMIT_S)
        self.assertEqual(returncode, -signal.SIGINT)
        text = shown.decode()
        self.assertRegex(text, PROGRESS)
        self.assertRegex(text, r"\r +\r$")

    def kill_one_rank(self, ranks, victim, *options, started=lambda: True):
        """Kills one rank of a long run once every rank is there and started() holds."""
        job = subprocess.Popen(self.command(ranks, "--intervals", str(LONG_RUN), *options),
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               env=self.environment(1))
        pids = {}
        try:
            deadline = time.monotonic() + self.START_LIMIT_S
            while ((len(pids) < ranks or not started()) and job.poll() is None and
                   time.monotonic() < deadline):
                time.sleep(0.1)
                pids = children_by_rank(job.pid)
            self.assertEqual(len(pids), ranks, "the ranks did not start")
            self.assertTrue(started(), "the run did not start")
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
            end_job(job, pids)
        self.assertNotEqual(job.returncode, 0, err.decode())
        self.assertNotRegex(out.decode(), REPORT)
        self.assertEqual(left, [], "ranks left running")


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", required=True, help="the pi_cluster to run")
    parser.add_argument("--mpirun", default="mpirun", help="the MPI launcher (mpirun)")
    parser.add_argument("--project-version", dest="version", required=True,
                        help="the version --version must print")
    ClusterCase.args, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
