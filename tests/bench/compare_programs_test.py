"""bench/compare-programs on stand-in programs whose outputs and durations the tests choose: the table
with its spread, the goal lines and the exit status that says whether the goals are met, the rotation
of the order, pinning, and the refusals. The durations differ by several times, far beyond any noise of
starting a process, so no verdict here depends on the machine's load."""

import json
import os
import sys
import tempfile
import textwrap
import unittest

from bench_tools import load_script, run_script

REPORT = "The value of PI is  3.141592653590 in 100 msec"
PI_SUM = "3141592653.5899706"


def write_standin(path, outputs):
    """A program at `path` that prints outputs[its first argument or ""], after sleeping as long as the
    STANDIN_SECONDS map gives for its name and argument; it logs each start, with the team size it was
    given, if any, and the processors it may run on, in the file STANDIN_LOG names. It needs only the
    standard library: -S leaves out the site packages, whose import is most of a start-up, and each
    start-up is time the comparison counts."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as file:
        file.write(f"#!{sys.executable} -S\n" + textwrap.dedent(f"""\
            import json, os, sys, time
            me = " ".join([os.path.basename(sys.argv[0])] + sys.argv[1:])
            team = ["OMP_NUM_THREADS=" + os.environ["OMP_NUM_THREADS"]] if "OMP_NUM_THREADS" in os.environ else []
            with open(os.environ["STANDIN_LOG"], "a") as log:
                log.write(" ".join([me] + team + [",".join(map(str, sorted(os.sched_getaffinity(0))))]) + "\\n")
            time.sleep(json.loads(os.environ["STANDIN_SECONDS"]).get(me, 0))
            print({outputs!r}[sys.argv[1] if len(sys.argv) > 1 else ""])
            """))
    os.chmod(path, 0o755)


# Durations under which every goal is met by far.
# pi_exact's goals are ratios to pi_serial and pi_parallel well below 1, so those two sleep long
# enough that a stand-in's start-up on a busy machine (a tenth of a second or more) cannot decide them.
WELL = {"baseline_serial floor": 0.5, "baseline_serial divider-floor": 0.1, "pi_serial": 0.25,
        "baseline_serial textbook": 0.8, "baseline_parallel floor": 0.5, "pi_parallel": 0.25,
        "baseline_parallel textbook": 0.8, "pi_exact": 0.0}


class CompareStandIns(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)
        self.build = self.folder.name
        self.log = os.path.join(self.folder.name, "starts.log")
        baselines = {"floor": "1000000000", "divider-floor": PI_SUM, "textbook": PI_SUM}
        write_standin(os.path.join(self.build, "bench", "baseline_serial"), baselines)
        write_standin(os.path.join(self.build, "bench", "baseline_parallel"), baselines)
        write_standin(os.path.join(self.build, "serial", "pi_serial"), {"": REPORT})
        write_standin(os.path.join(self.build, "parallel", "pi_parallel"), {"": REPORT})
        write_standin(os.path.join(self.build, "exact", "pi_exact"), {"": REPORT})

    def compare(self, seconds, *args, rounds=3):
        env = dict(os.environ, STANDIN_LOG=self.log, STANDIN_SECONDS=json.dumps(seconds))
        return run_script("compare-programs", "--build", self.build, "--rounds", str(rounds), *args, env=env)

    def starts(self):
        with open(self.log) as log:
            return [line.rsplit(" ", 1) for line in log.read().splitlines()]

    def test_goals_met(self):
        # Five rounds: the interquartile range of five runs leaves out the slowest, so that one
        # start-up slowed far by a busy machine decides no verdict (of three runs, it moves the range
        # half way to itself).
        done = self.compare(WELL, "--only", "serial", rounds=5)
        self.assertEqual(done.returncode, 0, done.stderr + done.stdout)
        lines = done.stdout.splitlines()
        self.assertEqual(lines[1], "| group | program | median ms | q1-q3 ms | cv | × floor | q1-q3 | vs floor |")
        rows = [line.split(" | ") for line in lines[3:8]]
        self.assertEqual([row[1] for row in rows],
                         ["floor", "divider floor", "pi_serial", "pi_exact 1 thread", "textbook"])
        self.assertEqual(rows[0][5:], ["1.000", "-", "- |"])
        self.assertEqual([row[7] for row in rows[1:]], ["faster |", "faster |", "faster |", "slower |"])
        for row in rows:
            low, high = map(int, row[3].split("-"))
            self.assertLessEqual(low, int(row[2]))
            self.assertLessEqual(int(row[2]), high)
            self.assertRegex(row[4], r"^\d+\.\d%$")
        goals = [line for line in lines if line.startswith("pi_serial: ")]
        self.assertEqual(len(goals), 2, done.stdout)
        exact = [line for line in lines if line.startswith("pi_exact 1 thread: ")]
        self.assertRegex(exact[0], r"× pi_serial .*, goal below 0\.55: met$")
        self.assertRegex(exact[1], r"× divider floor .*, goal below 1\.2: met$")
        self.assertRegex(goals[0], r"^pi_serial: 0\.\d{3} × floor \(q1-q3 0\.\d{3}-0\.\d{3}\), goal below "
                                   r"1\.05: met$")
        self.assertRegex(goals[1], r"× textbook .*, goal below 1: met$")
        self.assertEqual(lines[-1], "every goal met")

        # the order rotates from round to round
        order = ["baseline_serial floor", "baseline_serial divider-floor", "pi_serial",
                 "pi_exact OMP_NUM_THREADS=1", "baseline_serial textbook"]
        self.assertEqual([name for name, _ in self.starts()],
                         [name for shift in range(5) for name in order[shift:] + order[:shift]])

    def test_a_missed_goal(self):
        seconds = {"baseline_parallel floor": 0.1, "pi_parallel": 0.5, "baseline_parallel textbook": 0.25}
        done = self.compare(seconds, "--only", "parallel")
        self.assertEqual(done.returncode, 1, done.stderr)
        goals = [line for line in done.stdout.splitlines() if line.startswith("pi_parallel: ")]
        self.assertEqual([goal.rsplit(": ", 1)[1] for goal in goals], ["NOT met", "NOT met"])
        self.assertEqual(done.stdout.splitlines()[-1], "2 goals NOT met (exit status 1)")

    def test_only_the_serial_group_is_pinned(self):
        # Where each run may run, not how long it takes: the stand-ins do not sleep, so the verdicts
        # are the machine's noise (test_goals_met judges them); every run must still be checked and
        # timed, and the tables printed.
        processors = sorted(os.sched_getaffinity(0))
        cpu = processors[-1]
        done = self.compare({}, "--cpu", str(cpu))
        self.assertIn(done.returncode, (0, 1, 3), done.stderr)
        self.assertEqual(done.stderr, "")
        self.assertRegex(done.stdout, r"\n(every goal met|.* NOT met.*|.*within noise.*)\n$")
        allowed = ",".join(map(str, processors))
        starts = self.starts()
        self.assertEqual(len(starts), 3 * 9, "three rounds of the serial group's five and the parallel four")
        for name, affinity in starts:
            with self.subTest(name):
                pinned = name.startswith(("baseline_serial", "pi_serial", "pi_exact OMP_NUM_THREADS=1"))
                self.assertEqual(affinity, str(cpu) if pinned else allowed)
        # pi_exact runs on one thread in the serial group, on the runtime's default team in the other.
        self.assertEqual(sorted({name for name, _ in starts if name.startswith("pi_exact")}),
                         ["pi_exact", "pi_exact OMP_NUM_THREADS=1"])

    def test_a_program_that_prints_a_wrong_result(self):
        write_standin(os.path.join(self.build, "serial", "pi_serial"),
                      {"": "The value of PI is  3.141592653591 in 100 msec"})
        done = self.compare({}, "--only", "serial")
        self.assertEqual(done.returncode, 4)
        self.assertEqual(done.stdout, "", "no table when a run is wrong")
        self.assertEqual(len(done.stderr.splitlines()), 1, done.stderr)
        self.assertIn("serial/pi_serial: status 0, output 'The value of PI is  3.141592653591", done.stderr)
        self.assertIn("wanted status 0 and one report line with pi 3.141592653590", done.stderr)

    def test_a_missing_program(self):
        os.remove(os.path.join(self.build, "bench", "baseline_parallel"))
        done = self.compare({}, "--only", "parallel")
        self.assertEqual(done.returncode, 4)
        self.assertEqual(done.stderr.splitlines(), [
            f"compare-programs: no program {os.path.join(self.build, 'bench', 'baseline_parallel')}: build "
            f"the benchmarks first (bash tools/benchmark --programs does), or name the build folder with "
            f"--build"])

    def test_refused_command_lines(self):
        cases = [
            (["--cpu", "99999"], "argument --cpu: '99999' is not a processor this process may run on; those are"),
            (["--cpu", "-1"], "argument --cpu: '-1' is not a processor"),
            (["--cpu", "one"], "argument --cpu: 'one' is not a processor"),
            (["--rounds", "2"], "argument --rounds: must be a whole number of at least 3"),
            (["--only", "both"], "argument --only: invalid choice: 'both' (choose from 'serial', 'parallel')"),
            (["--round", "5"], "unrecognized arguments: --round 5"),  # no guessing at abbreviations
        ]
        for args, says in cases:
            with self.subTest(args=args):
                done = run_script("compare-programs", "--build", self.build, *args)
                self.assertEqual(done.returncode, 2)
                self.assertEqual(done.stdout, "")
                self.assertEqual(len(done.stderr.splitlines()), 1, done.stderr)
                self.assertTrue(done.stderr.startswith(f"compare-programs: {says}"), done.stderr)
                self.assertIn("--help", done.stderr)

    def test_help_lists_every_option_and_exit_status(self):
        done = run_script("compare-programs", "--help")
        self.assertEqual(done.returncode, 0)
        for text in ("--build", "--rounds", "--cpu", "--only", "exit status", "within noise"):
            self.assertIn(text, done.stdout)


class Verdicts(unittest.TestCase):
    """The goals judged on fixtures of round-by-round times, where noise can be chosen."""

    compare = load_script("compare-programs")

    def results(self, program_times):
        programs = [p for p in self.compare.PROGRAMS if p.group == "parallel"]
        times = {"floor": [1.0, 1.0, 1.0, 1.0, 1.0], "textbook": [2.0, 2.0, 2.0, 2.0, 2.0],
                 "pi_parallel": program_times, "pi_exact": [0.5, 0.5, 0.5, 0.5, 0.5]}
        return [("parallel", programs, times)]

    def test_a_goal_within_noise_is_neither_met_nor_missed(self):
        cases = [
            ([1.10, 1.11, 1.12, 1.10, 1.11], "met", 0),
            ([1.20, 1.21, 1.19, 1.22, 1.20], "NOT met", 1),
            ([1.10, 1.20, 1.14, 1.18, 1.12], "within noise", 3),  # 1.12-1.18 reaches across 1.15
        ]
        for times, verdict, status in cases:
            with self.subTest(verdict):
                lines, verdicts = self.compare.goal_lines(self.results(times))
                self.assertEqual(verdicts, [verdict, "met", "met"], lines)
                self.assertEqual(self.compare.conclusion(verdicts)[0], status)

    def test_ratios_are_taken_round_by_round(self):
        # The machine slows down during the run: the program's ratio to the floor stays 1.1 in every
        # round, though its slowest runs are slower than the floor's fastest by far more.
        programs = [p for p in self.compare.PROGRAMS if p.group == "parallel"]
        floor = [1.0, 1.2, 1.4, 1.6, 1.8]
        times = {"floor": floor, "pi_parallel": [1.1 * t for t in floor], "textbook": [2 * t for t in floor],
                 "pi_exact": [0.5 * t for t in floor]}
        lines, verdicts = self.compare.goal_lines([("parallel", programs, times)])
        self.assertEqual(verdicts, ["met", "met", "met"], lines)
        self.assertIn("1.100 × floor (q1-q3 1.100-1.100)", lines[0])


if __name__ == "__main__":
    unittest.main(verbosity=2)
