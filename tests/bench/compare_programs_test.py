"""bench/compare-programs on stand-in programs whose outputs the tests choose: the table with its
spread, the goal lines and the exit status, the rotation of the order, pinning, the JSON, and the
refusals. The stand-ins take no time of their own, so their times are start-up and the machine's
noise: what the tool prints and its exit status must be what its own functions give for the times it
measured (its --json holds them round by round), whatever they were. The verdicts themselves (met,
NOT met, within noise) are judged on times the tests choose (Verdicts), never on a stand-in's sleep
racing a start-up."""

import json
import os
import signal
import subprocess
import sys
import tempfile
import textwrap
import time
import unittest

from bench_tools import BENCH, run_script
from pibench.bench import compare_programs as COMPARE

REPORT = "The value of PI is  3.141592653590 in 100 msec"
PI_SUM = "3141592653.5899706"
# The divider floor's sum, then the path it was measured at.
DIVIDER_FLOOR = PI_SUM + "\npath: avx512"


def write_standin(path, outputs):
    """A program at `path` that prints outputs[its arguments, joined by spaces]; it logs each start,
    with the team size it was given, if any, and the processors it may run on, in the file STANDIN_LOG
    names, and removes the folder STANDIN_REMOVES names, if any. It needs only the standard library:
    -S leaves out the site packages."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as file:
        file.write(f"#!{sys.executable} -S\n" + textwrap.dedent(f"""\
            import os, shutil, sys
            me = " ".join([os.path.basename(sys.argv[0])] + sys.argv[1:])
            team = ["OMP_NUM_THREADS=" + os.environ["OMP_NUM_THREADS"]] if "OMP_NUM_THREADS" in os.environ else []
            with open(os.environ["STANDIN_LOG"], "a") as log:
                log.write(" ".join([me] + team + [",".join(map(str, sorted(os.sched_getaffinity(0))))]) + "\\n")
            if "STANDIN_REMOVES" in os.environ:
                shutil.rmtree(os.environ["STANDIN_REMOVES"], ignore_errors=True)
            print({outputs!r}[" ".join(sys.argv[1:])])
            """))
    os.chmod(path, 0o755)


def exact_output(intervals, method, sum_bits, boundary="avx2"):
    """pi_exact's report line and details, as --details prints them."""
    return "\n".join([REPORT, f"intervals: {intervals}", "threads: 1", "path: avx2",
                      f"boundary path: {boundary}", f"sum: {sum_bits}",
                      "pi: 0x400921FB54442EA8", "error: 1.776e-13", "one by one: 10", f"method: {method}",
                      "terms evaluated: 1000"])


# pi_exact's outputs by their arguments: the default run, and those of --details at each interval count
# the benchmark times, with the strict sum's bits where they are known (2^52's is any, unchecked).
EXACT_OUTPUTS = {"": REPORT, "--method runs --details": exact_output(1000000000, "runs", "0x41E7681CC9B2E10A")}
for n, bits in ((10**7, "0x417DF5E76893090F"), (10**8, "0x41B2B9B0A15BEA38"), (10**10, "0x421D4223FC1F93F9"),
                (10**12, "0x4286DBAC1CB181A5"), (2**52, "0x4341B50A4F38F7A0")):
    for method in ("terms", "runs"):
        EXACT_OUTPUTS[f"--method {method} --intervals {n} --details"] = exact_output(n, method, bits)
# A boundary path other than the piece sum's, for its row's name to show it.
EXACT_OUTPUTS[f"--method runs --intervals {2**52} --details"] = exact_output(2**52, "runs", "0x4341B50A4F38F7A0",
                                                                             boundary="sse2")


class CompareStandIns(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)
        self.build = self.folder.name
        self.log = os.path.join(self.folder.name, "starts.log")
        baselines = {"floor": "1000000000", "divider-floor": DIVIDER_FLOOR, "textbook": PI_SUM}
        write_standin(os.path.join(self.build, "bench", "baseline_serial"), baselines)
        write_standin(os.path.join(self.build, "bench", "baseline_parallel"), baselines)
        write_standin(os.path.join(self.build, "serial", "pi_serial"), {"": REPORT})
        write_standin(os.path.join(self.build, "parallel", "pi_parallel"), {"": REPORT})
        write_standin(os.path.join(self.build, "exact", "pi_exact"), EXACT_OUTPUTS)

    def compare(self, *args, rounds=3, removes=None):
        env = dict(os.environ, STANDIN_LOG=self.log)
        if removes is not None:
            env["STANDIN_REMOVES"] = removes
        return run_script("compare-programs", "--build", self.build, "--rounds", str(rounds), *args, env=env)

    def starts(self):
        with open(self.log) as log:
            return [line.rsplit(" ", 1) for line in log.read().splitlines()]

    def assert_as_measured(self, done, results):
        """Everything under the first line of the output, and the exit status, are what the tool's own
        table, goal lines and conclusion give for the times it measured, as the JSON at `results`
        holds them; the JSON's verdicts and summary too. Returns the JSON."""
        with open(results) as file:
            document = json.load(file)
        measured, labels = [], {}
        for group in document["groups"]:
            programs = [p for p in COMPARE.PROGRAMS if p.group == group["group"]]
            self.assertEqual([row["name"] for row in group["programs"]], [p.name for p in programs])
            times = {row["name"]: [ms / 1000 for ms in row["ms"]] for row in group["programs"]}
            measured.append((group["group"], programs, times))
            labels.update({(group["group"], row["name"]): row["shown as"] for row in group["programs"]})
        lines, verdicts = COMPARE.goal_lines(measured, labels)
        status, summary = COMPARE.conclusion(verdicts)
        self.assertEqual(done.stdout.split("\n", 1)[1],
                         COMPARE.table(measured, labels) + "\n" + "".join(line + "\n" for line in lines) + summary
                         + "\n")
        self.assertEqual((done.returncode, document["exit status"], document["summary"]), (status, status, summary),
                         done.stderr)
        self.assertEqual([goal["verdict"] for goal in document["goals"]],
                         [word for _, _, word in COMPARE.judged(measured)])
        return document

    def test_the_serial_group(self):
        results = os.path.join(self.folder.name, "results.json")
        done = self.compare("--only", "serial", "--json", results, rounds=5)
        lines = done.stdout.splitlines()
        self.assertEqual(lines[0], "5 rounds of whole-process wall time: each program's median, interquartile range "
                                   "and coefficient of variation; its ratio to the floor round by round")
        self.assertEqual(lines[1], "| group | program | median ms | q1-q3 ms | cv | × floor | q1-q3 | vs floor |")
        rows = [line.split(" | ") for line in lines[3:9]]
        self.assertEqual([row[1] for row in rows],
                         ["floor", "divider floor (avx512)", "pi_serial", "pi_exact 1 thread",
                          "pi_exact runs 1 thread (avx2)", "textbook"])
        self.assertEqual(rows[0][5:], ["1.000", "-", "- |"])
        for row in rows:
            low, high = map(float, row[3].split("-"))
            self.assertLessEqual(low, float(row[2]))
            self.assertLessEqual(float(row[2]), high)
            self.assertRegex(row[4], r"^\d+\.\d%$")
        for row in rows[1:]:
            self.assertRegex(" | ".join(row[5:]),
                             r"^\d+\.\d{3} \| \d+\.\d{3}-\d+\.\d{3} \| (faster|slower|within noise) \|$")
        self.assertEqual(lines[9], "")
        verdict = r"(met|NOT met|within noise)$"
        for line, pattern in zip(lines[10:17], [
                r"^pi_serial: \d+\.\d{3} × floor \(q1-q3 \d+\.\d{3}-\d+\.\d{3}\), goal below 1\.03: ",
                r"^pi_serial: \d+\.\d{3} × textbook \(q1-q3 \d+\.\d{3}-\d+\.\d{3}\), goal below 1: ",
                r"^pi_exact 1 thread: \d+\.\d{3} × pi_serial \(q1-q3 \d+\.\d{3}-\d+\.\d{3}\), goal below 0\.55: ",
                r"^pi_exact 1 thread: \d+\.\d{3} × divider floor \(avx512\) \(q1-q3 \d+\.\d{3}-\d+\.\d{3}\), "
                r"goal below 1\.25: ",
                r"^pi_exact runs 1 thread: \d+\.\d{3} × pi_serial \(q1-q3 \d+\.\d{3}-\d+\.\d{3}\), goal below 0\.02: ",
                r"^pi_exact runs 1 thread: \d+\.\d{3} × pi_exact 1 thread \(q1-q3 [0-9.]+-[0-9.]+\)$",
                r"^pi_exact runs 1 thread: [0-9.]+ ms \(q1-q3 [0-9.]+-[0-9.]+ ms\), goal below 10 ms: "]):
            self.assertRegex(line, pattern if pattern.endswith("$") else pattern + verdict)
        self.assertEqual(len(lines), 18, done.stdout)
        document = self.assert_as_measured(done, results)
        self.assertEqual([len(row["ms"]) for row in document["groups"][0]["programs"]], [5] * 6)

        # the rounds run in round_order
        order = ["baseline_serial floor", "baseline_serial divider-floor", "pi_serial",
                 "pi_exact OMP_NUM_THREADS=1", "pi_exact --method runs --details OMP_NUM_THREADS=1",
                 "baseline_serial textbook"]
        self.assertEqual([name for name, _ in self.starts()],
                         [name for r in range(5) for name in COMPARE.noise.round_order(order, r)])

    def test_the_parallel_group(self):
        results = os.path.join(self.folder.name, "results.json")
        done = self.compare("--only", "parallel", "--json", results)
        lines = done.stdout.splitlines()
        self.assertEqual([line.split(" | ")[1] for line in lines[3:9]],
                         ["floor", "divider floor (avx512)", "pi_parallel", "pi_exact", "pi_exact runs (avx2)",
                          "textbook"])
        self.assertEqual(lines[9], "")
        verdict = r"(met|NOT met|within noise)$"
        for line, pattern in zip(lines[10:15], [
                r"^pi_parallel: \d+\.\d{3} × floor \(q1-q3 \d+\.\d{3}-\d+\.\d{3}\), goal below 1\.1: ",
                r"^pi_parallel: \d+\.\d{3} × textbook \(q1-q3 \d+\.\d{3}-\d+\.\d{3}\), goal below 1: ",
                r"^pi_exact: \d+\.\d{3} × pi_parallel \(q1-q3 \d+\.\d{3}-\d+\.\d{3}\), goal below 0\.75: ",
                r"^pi_exact: \d+\.\d{3} × divider floor \(avx512\) \(q1-q3 \d+\.\d{3}-\d+\.\d{3}\), goal below 1\.35: ",
                r"^pi_exact runs: \d+\.\d{3} × pi_parallel \(q1-q3 \d+\.\d{3}-\d+\.\d{3}\), goal below 0\.08: "]):
            self.assertRegex(line, pattern + verdict)
        self.assertEqual(len(lines), 16, done.stdout)
        self.assert_as_measured(done, results)

    def test_the_intervals_group(self):
        results = os.path.join(self.folder.name, "results.json")
        done = self.compare("--only", "intervals", "--json", results)
        lines = done.stdout.splitlines()
        rows = [line.split(" | ") for line in lines[3:10]]
        self.assertEqual([row[1] for row in rows],
                         ["pi_exact terms 10^7 (avx2)", "pi_exact runs 10^7 (avx2)", "pi_exact terms 10^8 (avx2)",
                          "pi_exact runs 10^8 (avx2)", "pi_exact runs 10^10 (avx2)", "pi_exact runs 10^12 (avx2)",
                          "pi_exact runs 2^52 (avx2, boundary sse2)"])
        self.assertEqual({tuple(row[5:]) for row in rows}, {("-", "-", "- |")}, "no floor, no ratio to one")
        self.assertEqual(lines[10], "")
        goals = lines[11:15]
        for goal, name in zip(goals[:2], ("10\\^7", "10\\^8")):
            self.assertRegex(goal, rf"^pi_exact runs {name}: \d+\.\d{{3}} × pi_exact terms {name} \(avx2\) "
                                   r"\(q1-q3 [0-9.]+-[0-9.]+\), goal at most 1 within noise: (met|NOT met)$")
        for goal, name in zip(goals[2:], ("10\\^12", "2\\^52")):
            self.assertRegex(goal, rf"^pi_exact runs {name}: [0-9.]+ ms \(q1-q3 [0-9.]+-[0-9.]+ ms\), goal below 5 ms: "
                                   r"(met|NOT met|within noise)$")
        self.assertEqual(len(lines), 16, done.stdout)
        # the JSON holds what the table and the goal lines show, and the machine
        document = self.assert_as_measured(done, results)
        self.assertEqual((document["schema"], document["version"], document["benchmark"], document["rounds"]),
                         ("pibench results", 1, "programs", 3))
        self.assertEqual(set(document["machine"]),
                         {"host", "processor", "vendor", "family", "model", "stepping", "physical cores",
                          "threads per core", "hypervisor", "memory bytes", "os", "kernel", "openmp", "cores",
                          "online", "commit", "clean", "compiler", "build type", "flags"})
        self.assertEqual(list(document["machine"]["flags"]), ["pi_exact"])
        [group] = document["groups"]
        self.assertEqual((group["group"], group["floor"], group["pinned"]), ("intervals", None, True))
        for row, program in zip(rows, group["programs"]):
            spread = program["spread"]
            self.assertEqual(program["shown as"], row[1])
            self.assertEqual(len(program["ms"]), 3)
            digits = 1 if spread["median"] < 9.5 else 0
            self.assertEqual(f"{spread['median']:.{digits}f}", row[2])
            self.assertEqual(f"{spread['q1']:.{digits}f}-{spread['q3']:.{digits}f}", row[3])
            self.assertEqual(f"{spread['cv'] * 100:.1f}%", row[4])
            self.assertLessEqual(spread["low"], spread["q1"])
            self.assertIsNone(program["ratio to floor"])
        self.assertEqual(group["programs"][5]["command"],
                         ["exact/pi_exact", "--method", "runs", "--intervals", "1000000000000", "--details"])
        self.assertEqual([(g["program"], g["against"], g["kind"], g["limit"], g["unit"]) for g in document["goals"]],
                         [("pi_exact runs 10^7", "pi_exact terms 10^7", "no slower", 1.0, "ratio"),
                          ("pi_exact runs 10^8", "pi_exact terms 10^8", "no slower", 1.0, "ratio"),
                          ("pi_exact runs 10^12", None, "time", 5.0, "ms"),
                          ("pi_exact runs 2^52", None, "time", 5.0, "ms")])
        median = document["goals"][2]["spread"]["median"]
        self.assertEqual(goals[2].split(": ")[1].split(" (")[0], f"{median:.{1 if median < 9.5 else 0}f} ms")
        self.assertEqual(sorted(os.listdir(self.folder.name)),
                         ["bench", "exact", "parallel", "results.json", "serial", "starts.log"], "no file left beside it")

        # every run on one thread, with the arguments of its row
        starts = {name for name, _ in self.starts()}
        self.assertEqual(starts, {f"pi_exact --method {method} --intervals {n} --details OMP_NUM_THREADS=1"
                                  for n, method in [(10**7, "terms"), (10**8, "terms")]
                                  + [(n, "runs") for n in (10**7, 10**8, 10**10, 10**12, 2**52)]})

    def test_only_the_groups_on_one_thread_are_pinned(self):
        # Where each run may run; every group is checked, timed and printed as measured.
        processors = sorted(os.sched_getaffinity(0))
        cpu = processors[-1]
        results = os.path.join(self.folder.name, "results.json")
        done = self.compare("--cpu", str(cpu), "--json", results)
        self.assertEqual(done.stderr, "")
        document = self.assert_as_measured(done, results)
        self.assertEqual([(group["group"], group["pinned"]) for group in document["groups"]],
                         [("serial", True), ("parallel", False), ("intervals", True)])
        allowed = ",".join(map(str, processors))
        starts = self.starts()
        self.assertEqual(len(starts), 3 * 19, "three rounds of the serial group's six, the parallel six "
                                              "and the intervals group's seven")
        for name, affinity in starts:
            with self.subTest(name):
                pinned = name.startswith(("baseline_serial", "pi_serial")) or name.endswith("OMP_NUM_THREADS=1")
                self.assertEqual(affinity, str(cpu) if pinned else allowed)
        # pi_exact runs on one thread in the serial and intervals groups, on the runtime's default team in
        # the parallel one.
        self.assertEqual(sorted({name for name, _ in starts if name.startswith("pi_exact")
                                 and "--intervals" not in name}),
                         ["pi_exact", "pi_exact --method runs --details", "pi_exact --method runs --details OMP_NUM_THREADS=1",
                          "pi_exact OMP_NUM_THREADS=1"])
        self.assertEqual(len({name for name, _ in starts if "--intervals" in name}), 7)

    def test_a_program_that_prints_a_wrong_result(self):
        write_standin(os.path.join(self.build, "serial", "pi_serial"),
                      {"": "The value of PI is  3.141592653591 in 100 msec"})
        done = self.compare("--only", "serial")
        self.assertEqual(done.returncode, 4)
        self.assertEqual(done.stdout, "", "no table when a run is wrong")
        self.assertEqual(len(done.stderr.splitlines()), 1, done.stderr)
        self.assertIn("serial/pi_serial: status 0, output 'The value of PI is  3.141592653591", done.stderr)
        self.assertIn("wanted status 0 and one report line with pi 3.141592653590", done.stderr)

    def test_a_sum_by_runs_that_is_not_the_strict_sum(self):
        right = exact_output(10**12, "runs", "0x4286DBAC1CB181A5")
        cases = {"another sum": right.replace("0x4286DBAC1CB181A5", "0x4286DBAC1CB181A4"),
                 "by terms": right.replace("method: runs", "method: terms"),
                 "no details": REPORT}
        for name, output in cases.items():
            with self.subTest(name):
                write_standin(os.path.join(self.build, "exact", "pi_exact"),
                              dict(EXACT_OUTPUTS, **{"--method runs --intervals 1000000000000 --details": output}))
                done = self.compare("--only", "intervals")
                self.assertEqual(done.returncode, 4)
                self.assertEqual(done.stdout, "")
                self.assertEqual(len(done.stderr.splitlines()), 1, done.stderr)
                self.assertIn("exact/pi_exact --method runs --intervals 1000000000000 --details: status 0", done.stderr)
                self.assertIn("wanted status 0 and a report line and the details of 1000000000000 intervals by runs, "
                              "sum 0x4286DBAC1CB181A5", done.stderr)

    def test_results_that_cannot_be_written(self):
        # Refused before any run where the folder is missing...
        missing = os.path.join(self.folder.name, "no folder")
        done = self.compare("--only", "parallel", "--json", os.path.join(missing, "results.json"))
        self.assertEqual((done.returncode, done.stdout), (2, ""))
        self.assertEqual(done.stderr, f"compare-programs: argument --json: {missing}: no such folder "
                                      f"(see compare-programs --help)\n")
        self.assertFalse(os.path.exists(self.log), "a program ran")
        # ...and, where the folder goes during the runs, the table printed all the same.
        gone = os.path.join(self.folder.name, "gone")
        os.mkdir(gone)
        results = os.path.join(gone, "results.json")
        done = self.compare("--only", "parallel", "--json", results, removes=gone)
        self.assertEqual(done.returncode, 4)
        self.assertIn("| parallel | pi_parallel |", done.stdout, "the table is printed all the same")
        # The last line says the status the run ends with, whatever the goals' verdict.
        self.assertRegex(done.stdout.splitlines()[-1], r"; the results could not be written \(exit status 4\)$")
        self.assertEqual(len(done.stderr.splitlines()), 1, done.stderr)
        self.assertTrue(done.stderr.startswith(f"compare-programs: the results could not be written to {results}: "),
                        done.stderr)

    def test_ctrl_c_is_one_line_and_status_130(self):
        ready = os.path.join(self.folder.name, "ready")
        serial = os.path.join(self.build, "serial", "pi_serial")
        with open(serial, "w") as file:
            file.write(f"#!{sys.executable} -S\nimport time\nopen({ready!r}, 'w').close()\ntime.sleep(600)\n")
        benchmark = subprocess.Popen([sys.executable, os.path.join(BENCH, "compare-programs"), "--build", self.build,
                                      "--only", "serial", "--rounds", "3"], stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, text=True, start_new_session=True,
                                     env=dict(os.environ, STANDIN_LOG=self.log))
        deadline = time.monotonic() + 120
        while not os.path.exists(ready) and benchmark.poll() is None and time.monotonic() < deadline:
            time.sleep(0.05)
        self.assertTrue(os.path.exists(ready), "pi_serial did not start")
        os.killpg(benchmark.pid, signal.SIGINT)  # as the terminal sends Ctrl-C
        out, err = benchmark.communicate(timeout=60)
        self.assertEqual((benchmark.returncode, out, err), (130, "", "compare-programs: interrupted, nothing written\n"))

    def test_a_missing_program(self):
        os.remove(os.path.join(self.build, "bench", "baseline_parallel"))
        done = self.compare("--only", "parallel")
        self.assertEqual(done.returncode, 4)
        self.assertEqual(done.stderr.splitlines(), [
            f"compare-programs: no program {os.path.join(self.build, 'bench', 'baseline_parallel')}: build "
            f"the benchmarks first (bash tools/benchmark --programs does), or name the build folder with "
            f"--build"])

    def test_refused_command_lines(self):
        cases = [
            (["--only", "all"], "argument --only: invalid choice: 'all' (choose from 'serial', 'parallel', 'intervals')"),
            (["--cpu", "99999"], "argument --cpu: '99999' is not a processor this process may run on; those are"),
            (["--cpu", "-1"], "argument --cpu: '-1' is not a processor"),
            (["--cpu", "one"], "argument --cpu: 'one' is not a processor"),
            (["--rounds", "2"], "argument --rounds: must be a whole number from 3"),
            (["--rounds", "99999999999999999999999"], "argument --rounds: must be a whole number from 3 (fewer "
                                                      "rounds have no interquartile range) to 1000, not "
                                                      "'99999999999999999999999'"),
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
        for text in ("--build", "--rounds", "--cpu", "--only", "--json", "exit status", "within noise"):
            self.assertIn(text, done.stdout)


class Verdicts(unittest.TestCase):
    """The goals judged on fixtures of round-by-round times, where noise can be chosen."""

    compare = COMPARE

    def results(self, program_times):
        programs = [p for p in self.compare.PROGRAMS if p.group == "parallel"]
        times = {"floor": [1.0, 1.0, 1.0, 1.0, 1.0], "textbook": [2.0, 2.0, 2.0, 2.0, 2.0],
                 "divider floor": [0.45] * 5, "pi_parallel": program_times, "pi_exact": [0.5, 0.5, 0.5, 0.5, 0.5],
                 "pi_exact runs": [0.05, 0.05, 0.05, 0.05, 0.05]}
        return [("parallel", programs, times)]

    def test_a_goal_within_noise_is_neither_met_nor_missed(self):
        cases = [
            ([1.05, 1.06, 1.07, 1.05, 1.06], "met", 0),
            ([1.20, 1.21, 1.19, 1.22, 1.20], "NOT met", 1),
            ([1.05, 1.15, 1.09, 1.13, 1.07], "within noise", 3),  # 1.07-1.13 reaches across 1.10
        ]
        for times, verdict, status in cases:
            with self.subTest(verdict):
                lines, verdicts = self.compare.goal_lines(self.results(times))
                self.assertEqual(verdicts, [verdict, "met", "met", "met", "met"], lines)
                self.assertEqual(self.compare.conclusion(verdicts)[0], status)

    # A floor whose rounds differ by up to 2 %, and each program's time in every round as a multiple of it.
    FLOOR = [1.00, 1.02, 0.98, 1.01, 0.99]

    def scaled(self, factors):
        return [t * f for t, f in zip(self.FLOOR, factors)]

    def test_the_table_and_the_goal_lines_of_a_group(self):
        programs = [p for p in self.compare.PROGRAMS if p.group == "serial"]
        # pi_serial about the floor's speed, up to 3 % either way round by round (its median ratio
        # above 1, its quartiles across it); the others a steady multiple of the floor.
        times = {"floor": self.FLOOR, "divider floor": self.scaled([0.38] * 5),
                 "pi_serial": self.scaled([0.98, 1.01, 1.02, 0.99, 1.03]),
                 "pi_exact 1 thread": self.scaled([0.5] * 5), "pi_exact runs 1 thread": self.scaled([0.008] * 5),
                 "textbook": self.scaled([1.5] * 5)}
        results = [("serial", programs, times)]
        # The floor: median 1.00 s, quartiles 0.99 and 1.01, a standard deviation of 0.0158 s.
        self.assertEqual(self.compare.table(results).splitlines(), [
            "| group | program | median ms | q1-q3 ms | cv | × floor | q1-q3 | vs floor |",
            "|---|---|---|---|---|---|---|---|",
            "| serial | floor | 1000 | 990-1010 | 1.6% | 1.000 | - | - |",
            "| serial | divider floor | 380 | 376-384 | 1.6% | 0.380 | 0.380-0.380 | faster |",
            "| serial | pi_serial | 1000 | 1000-1020 | 1.9% | 1.010 | 0.990-1.020 | within noise |",
            "| serial | pi_exact 1 thread | 500 | 495-505 | 1.6% | 0.500 | 0.500-0.500 | faster |",
            "| serial | pi_exact runs 1 thread | 8.0 | 7.9-8.1 | 1.6% | 0.008 | 0.008-0.008 | faster |",
            "| serial | textbook | 1500 | 1485-1515 | 1.6% | 1.500 | 1.500-1.500 | slower |"])
        lines, verdicts = self.compare.goal_lines(results)
        self.assertEqual(lines, [
            "pi_serial: 1.010 × floor (q1-q3 0.990-1.020), goal below 1.03: met",
            "pi_serial: 0.673 × textbook (q1-q3 0.660-0.680), goal below 1: met",
            "pi_exact 1 thread: 0.495 × pi_serial (q1-q3 0.490-0.505), goal below 0.55: met",
            "pi_exact 1 thread: 1.316 × divider floor (q1-q3 1.316-1.316), goal below 1.25: NOT met",
            "pi_exact runs 1 thread: 0.008 × pi_serial (q1-q3 0.008-0.008), goal below 0.02: met",
            "pi_exact runs 1 thread: 0.016 × pi_exact 1 thread (q1-q3 0.016-0.016)",
            "pi_exact runs 1 thread: 8.0 ms (q1-q3 7.9-8.1 ms), goal below 10 ms: met"])
        self.assertEqual(verdicts, ["met", "met", "met", "NOT met", "met", "met"])
        self.assertEqual(self.compare.conclusion(verdicts), (1, "1 goal NOT met (exit status 1)"))

    def test_missed_goals(self):
        programs = [p for p in self.compare.PROGRAMS if p.group == "parallel"]
        times = {"floor": self.FLOOR, "divider floor": self.scaled([0.4] * 5), "pi_parallel": self.scaled([2.0] * 5),
                 "pi_exact": self.scaled([0.5] * 5), "pi_exact runs": self.scaled([0.25] * 5),
                 "textbook": self.scaled([1.5] * 5)}
        lines, verdicts = self.compare.goal_lines([("parallel", programs, times)])
        self.assertEqual(lines, [
            "pi_parallel: 2.000 × floor (q1-q3 2.000-2.000), goal below 1.1: NOT met",
            "pi_parallel: 1.333 × textbook (q1-q3 1.333-1.333), goal below 1: NOT met",
            "pi_exact: 0.250 × pi_parallel (q1-q3 0.250-0.250), goal below 0.75: met",
            "pi_exact: 1.250 × divider floor (q1-q3 1.250-1.250), goal below 1.35: met",
            "pi_exact runs: 0.125 × pi_parallel (q1-q3 0.125-0.125), goal below 0.08: NOT met"])
        self.assertEqual(self.compare.conclusion(verdicts), (1, "3 goals NOT met (exit status 1)"))
        self.assertEqual(self.compare.conclusion(["met", "within noise", "within noise"]),
                         (3, "no goal missed, 2 within noise: more rounds or a quieter machine may decide them "
                             "(exit status 3)"))
        self.assertEqual(self.compare.conclusion([]), (0, "no goal for the groups timed"))

    def test_the_json_holds_the_verdicts(self):
        programs = [p for p in self.compare.PROGRAMS if p.group == "intervals"]
        times = {p.name: [0.003] * 5 for p in programs}
        times.update({"pi_exact terms 10^7": [1.0] * 5, "pi_exact runs 10^7": [0.98, 0.99, 1.0, 1.01, 1.02],
                      "pi_exact terms 10^8": [1.0] * 5, "pi_exact runs 10^8": [1.02, 1.03, 1.04, 1.03, 1.02],
                      "pi_exact runs 10^12": [0.006, 0.007, 0.008, 0.007, 0.006]})
        results = [("intervals", programs, times)]
        _, verdicts = self.compare.goal_lines(results)
        status, summary = self.compare.conclusion(verdicts)
        document = self.compare.json_results(results, 5, status, summary)
        self.assertEqual((document["exit status"], document["summary"]), (1, "2 goals NOT met (exit status 1)"))
        self.assertEqual([(g["program"], g["limit"], g["unit"], g["verdict"]) for g in document["goals"]],
                         [("pi_exact runs 10^7", 1.0, "ratio", "met"), ("pi_exact runs 10^8", 1.0, "ratio", "NOT met"),
                          ("pi_exact runs 10^12", 5.0, "ms", "NOT met"), ("pi_exact runs 2^52", 5.0, "ms", "met")])
        # a time goal's spread in milliseconds, as its limit
        self.assertEqual([round(document["goals"][2]["spread"][key], 9) for key in ("median", "q1", "q3")],
                         [7.0, 6.0, 7.0])
        row = document["groups"][0]["programs"][1]
        self.assertEqual((row["name"], [round(ms, 9) for ms in row["ms"]]),
                         ("pi_exact runs 10^7", [980, 990, 1000, 1010, 1020]))

    def test_ratios_are_taken_round_by_round(self):
        # The machine slows down during the run: the program's ratio to the floor stays 1.1 in every
        # round, though its slowest runs are slower than the floor's fastest by far more.
        programs = [p for p in self.compare.PROGRAMS if p.group == "parallel"]
        floor = [1.0, 1.2, 1.4, 1.6, 1.8]
        times = {"floor": floor, "divider floor": [0.4 * t for t in floor], "pi_parallel": [1.05 * t for t in floor],
                 "textbook": [2 * t for t in floor], "pi_exact": [0.5 * t for t in floor],
                 "pi_exact runs": [0.05 * t for t in floor]}
        lines, verdicts = self.compare.goal_lines([("parallel", programs, times)])
        self.assertEqual(verdicts, ["met", "met", "met", "met", "met"], lines)
        self.assertIn("1.050 × floor (q1-q3 1.050-1.050)", lines[0])

    def test_no_slower_within_noise_and_goals_of_time(self):
        programs = [p for p in self.compare.PROGRAMS if p.group == "intervals"]
        terms = [1.0, 1.0, 1.0, 1.0, 1.0]
        cases = [
            # runs at 10^7 and 10^8 over terms; at 10^12 and 2^52 seconds
            ([0.98, 0.99, 1.0, 1.01, 1.02], [0.004] * 5, "met", "met", 0),  # across 1.0: the same speed
            ([1.02, 1.03, 1.04, 1.03, 1.02], [0.004] * 5, "NOT met", "met", 1),  # slower beyond its noise
            ([0.5] * 5, [0.004, 0.0045, 0.005, 0.0055, 0.006], "met", "within noise", 3),  # 4.5-5.5 ms
            ([0.5] * 5, [0.006, 0.007, 0.008, 0.007, 0.006], "met", "NOT met", 1),
        ]
        for ratios, seconds, ratio_verdict, time_verdict, status in cases:
            with self.subTest(ratios=ratios, seconds=seconds):
                times = {p.name: [0.003] * 5 for p in programs}
                times.update({"pi_exact terms 10^7": terms, "pi_exact runs 10^7": ratios,
                              "pi_exact terms 10^8": terms, "pi_exact runs 10^8": [0.5] * 5,
                              "pi_exact runs 10^12": seconds})
                lines, verdicts = self.compare.goal_lines([("intervals", programs, times)])
                self.assertEqual(verdicts, [ratio_verdict, "met", time_verdict, "met"], lines)
                self.assertEqual(self.compare.conclusion(verdicts)[0], status)
        self.assertEqual(lines[2], "pi_exact runs 10^12: 7.0 ms (q1-q3 6.0-7.0 ms), goal below 5 ms: NOT met")

    def test_a_ratio_shown_without_a_goal_decides_nothing(self):
        programs = [p for p in self.compare.PROGRAMS if p.group == "serial"]
        times = {p.name: [1.0] * 5 for p in programs}
        times.update({"divider floor": [0.4] * 5, "pi_exact 1 thread": [0.45] * 5, "textbook": [1.5] * 5,
                      "pi_exact runs 1 thread": [0.009] * 5})
        lines, verdicts = self.compare.goal_lines([("serial", programs, times)])
        self.assertIn("pi_exact runs 1 thread: 0.020 × pi_exact 1 thread (q1-q3 0.020-0.020)", lines)
        self.assertEqual(len(verdicts), len(lines) - 1)
        self.assertEqual(verdicts[-2:], ["met", "met"], lines)  # 0.009 × pi_serial, and 9 ms


if __name__ == "__main__":
    unittest.main(verbosity=2)
