"""tools/scaling as a user runs it, on stand-in programs whose times and results the tests choose: the
table and CSV, the record of the conditions, the order of the runs, the refusals and the time limit,
the options, and a Python without matplotlib; and the exact programs, pi_cluster under a stand-in MPI
launcher that records how it was started."""

import csv
import json
import os
import re
import subprocess
import sys
import tempfile
import textwrap
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from processes import running  # noqa: E402
from tool import TOOLS, run_tool, write_launcher, write_program  # noqa: E402
from pibench.version import project_version  # noqa: E402

ROOT = os.path.dirname(TOOLS)

PI = "print(REPORT.format(3.14159265359, {msec}))"
# Repeated runs take 0, 30 and 10 ms longer than the first, so the median is 10 ms above the fastest
# run (a mean would be 13.3 above it) and the range spans 30 ms.
LATER = "(0, 30, 10)[previous % 3]"
SERIAL = PI.format(msec=f"1200 + {LATER}")
# 50 ms of start-up on top of a perfect split
PARALLEL = PI.format(msec=f"1200 // threads + 50 + {LATER}")
GUARDED_REFUSAL = """\
print()
print("Please verify that both the operating system and the processor support Intel(R) X87 instructions.")
print()
sys.exit(1)
"""

SERIAL_SECOND_RUN_DIFFERS = """\
print(REPORT.format(3.14159265359 + previous * 1e-12, 1200))
"""

BILLION_SUM = "0x41E7681CC9B2E10A"


def exact(msec, pi="3.14159265359", bits=repr(BILLION_SUM), threads="threads * max(ranks, 1)",
          ranks="ranks"):
    """The body of a stand-in for pi_exact or pi_cluster: with --details, the report line and the
    details the sweep reads (each value a Python expression); the arguments it got are logged."""
    return textwrap.dedent(f"""\
        if "SCALING_TEST_LOG" in os.environ:
            with open(os.environ["SCALING_TEST_LOG"] + ".argv", "a") as log:
                log.write(" ".join(sys.argv[1:]) + "\\n")
        print(REPORT.format({pi}, {msec}))
        if "--details" in sys.argv[1:]:
            print("intervals: 1000000000")
            print(f"threads: {{{threads}}}")
            print("sum: " + ({bits}))
            if ranks:
                print(f"ranks: {{{ranks}}}")
                for rank in range(ranks):
                    print(f"rank {{rank}}: host stand-in, threads {{threads}}, no indices, 1 ms")
        """)


# Each layout splits 600 ms of work perfectly over its cores, with 20 ms on top of it.
CLUSTER = exact(msec=f"600 // (max(ranks, 1) * threads) + 20 + {LATER}")


class SweepCase(unittest.TestCase):
    """A build folder of stand-in programs and a sweep over it; the tests are in the classes below."""

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)
        self.build = os.path.join(self.folder.name, "build")
        self.out = os.path.join(self.folder.name, "out")
        self.log = os.path.join(self.folder.name, "runs.log")

    def programs(self, serial=SERIAL, parallel=PARALLEL, name="pi_parallel"):
        write_program(os.path.join(self.build, "serial"), "pi_serial", serial)
        write_program(os.path.join(self.build, "parallel"), name, parallel)

    def sweep(self, *args, env=None):
        env = dict(os.environ if env is None else env, SCALING_TEST_LOG=self.log)
        return run_tool("--build", self.build, "--out", self.out, *args, env=env)

    def runs(self):
        with open(self.log) as log:
            return log.read().splitlines()

    @staticmethod
    def table(stdout):
        """The title and table lines of a sweep's output, without the record under it."""
        return stdout.split("\n\n")[0].splitlines()

    @staticmethod
    def record(stdout):
        """The record under the table, by label."""
        return {label: text.strip() for label, text in
                (line.split(": ", 1) for line in stdout.split("\n\n")[1].splitlines())}


class Sweep(SweepCase):
    def test_table_and_csv(self):
        self.programs()
        done = self.sweep("--threads", "4,1,2", "--repetitions", "3")
        self.assertEqual(done.returncode, 0, done.stderr)
        table = self.table(done.stdout)
        self.assertEqual(table[1].split(), ["program", "threads", "median", "ms", "q1-q3", "ms", "min-max", "ms",
                                            "cv", "speed-up", "efficiency"])
        # runs 0, 30 and 10 ms above the fastest: quartiles 5 and 20 ms above it, and a cv of a standard
        # deviation of 15.28 ms over the mean
        self.assertEqual([line.split() for line in table[2:]], [
            ["pi_serial", "1", "1210", "1205-1220", "1200-1230", "1.3%", "1.00", "1.00"],
            ["pi_parallel", "1", "1260", "1255-1270", "1250-1280", "1.2%", "0.96", "0.96"],
            ["pi_parallel", "2", "660", "655-670", "650-680", "2.3%", "1.83", "0.92"],
            ["pi_parallel", "4", "360", "355-370", "350-380", "4.2%", "3.36", "0.84"],
        ])
        with open(os.path.join(self.out, "pi_parallel.csv"), newline="") as file:
            rows = list(csv.DictReader(file))
        self.assertEqual([(row["program"], int(row["threads"]), int(row["runs"]), float(row["median_ms"]),
                           int(row["min_ms"]), int(row["max_ms"])) for row in rows],
                         [("pi_serial", 1, 3, 1210, 1200, 1230), ("pi_parallel", 1, 3, 1260, 1250, 1280),
                          ("pi_parallel", 2, 3, 660, 650, 680), ("pi_parallel", 4, 3, 360, 350, 380)])
        for row, speedup in zip(rows, (1.0, 1210 / 1260, 1210 / 660, 1210 / 360)):
            with self.subTest(threads=row["threads"]):
                self.assertAlmostEqual(float(row["speedup"]), speedup, places=4)
                self.assertAlmostEqual(float(row["efficiency"]), speedup / int(row["threads"]), places=4)

    def test_runs_are_interleaved_with_a_progress_line_each(self):
        self.programs()
        done = self.sweep("--threads", "1,3", "--repetitions", "2")
        self.assertEqual(done.returncode, 0, done.stderr)
        # the serial program runs with the user's OMP_NUM_THREADS removed, so it starts with 0 here
        self.assertEqual(self.runs(), ["pi_serial 0", "pi_parallel 1", "pi_parallel 3"] * 2)
        progress = [line for line in done.stderr.splitlines() if line.startswith("[")]
        self.assertEqual(progress, ["[1/6] pi_serial", "[2/6] pi_parallel with OMP_NUM_THREADS=1",
                                    "[3/6] pi_parallel with OMP_NUM_THREADS=3", "[4/6] pi_serial",
                                    "[5/6] pi_parallel with OMP_NUM_THREADS=1",
                                    "[6/6] pi_parallel with OMP_NUM_THREADS=3"])

    def test_another_program_by_name(self):
        self.programs(name="pi_parallel_guarded")
        done = self.sweep("--program", "pi_parallel_guarded", "--threads", "2", "--repetitions", "1")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(self.table(done.stdout)[-1].split()[:2], ["pi_parallel_guarded", "2"])
        self.assertTrue(os.path.isfile(os.path.join(self.out, "pi_parallel_guarded.csv")))

    def test_refusals(self):
        another_pi_at_two = "print(REPORT.format(3.14159265359 if threads != 2 else 3.141592653591, 100))"
        cases = {
            "another pi": (SERIAL, another_pi_at_two, "pi_parallel with OMP_NUM_THREADS=2",
                           ["printed pi 3.141592653591, but the first run of pi_serial printed "
                            "3.141592653590"]),
            "the guarded refusal": (SERIAL, GUARDED_REFUSAL, "pi_parallel with OMP_NUM_THREADS=1",
                                    ["did not print a report line and exited with status 1",
                                     "| Please verify that both"]),
            "a report line with a failure status": (SERIAL, PARALLEL + "\nsys.exit(3)\n",
                                                    "pi_parallel with OMP_NUM_THREADS=1",
                                                    ["printed a report line and exited with status 3"]),
            "no output": (SERIAL, "pass", "pi_parallel with OMP_NUM_THREADS=1", ["(nothing)"]),
            "a serial program that varies": (SERIAL_SECOND_RUN_DIFFERS, PARALLEL, "pi_serial",
                                             ["printed pi 3.141592653591, but the first run of pi_serial "
                                              "printed 3.141592653590"]),
        }
        for name, (serial, parallel, culprit, says) in cases.items():
            with self.subTest(name):
                self.setUp()
                self.programs(serial, parallel)
                done = self.sweep("--threads", "1,2", "--repetitions", "2")
                self.assertEqual(done.returncode, 1)
                self.assertEqual(done.stdout, "", "no table from a refused sweep")
                self.assertFalse(os.path.exists(self.out), "no files from a refused sweep")
                refusal = done.stderr[done.stderr.index("scaling: "):]
                self.assertTrue(refusal.startswith(f"scaling: {culprit} "), refusal)
                for text in says:
                    self.assertIn(text, refusal)

    def test_the_record_of_what_the_sweep_ran_on(self):
        # A build folder that CMake configured from this source tree, with the records the tool reads.
        self.programs()
        os.makedirs(os.path.join(self.build, "CMakeFiles", "3.25.1"))
        with open(os.path.join(self.build, "CMakeCache.txt"), "w") as file:
            file.write(f"CMAKE_BUILD_TYPE:STRING=Release\nCMAKE_HOME_DIRECTORY:INTERNAL={ROOT}\n")
        with open(os.path.join(self.build, "CMakeFiles", "3.25.1", "CMakeCXXCompiler.cmake"), "w") as file:
            file.write('set(CMAKE_CXX_COMPILER "/usr/bin/g++")\nset(CMAKE_CXX_COMPILER_ID "GNU")\n'
                       'set(CMAKE_CXX_COMPILER_VERSION "12.2.0")\n')
        main = os.path.join(ROOT, "parallel", "main.cpp")
        with open(os.path.join(self.build, "compile_commands.json"), "w") as file:
            json.dump([{"directory": self.build, "file": os.path.join(ROOT, "serial", "main.cpp"),
                        "command": "/usr/bin/g++ -O3 -o serial/CMakeFiles/pi_serial.dir/main.cpp.o -c x"},
                       {"directory": self.build, "file": main,
                        "command": f"/usr/bin/g++ -I{ROOT} -isystem /opt/include -O3 -DNDEBUG -march=haswell "
                                   f"-ffp-contract=off -fopenmp -MD -MT a.o -MF a.o.d "
                                   f"-o parallel/CMakeFiles/pi_parallel.dir/main.cpp.o -c {main}"}], file)
        env = {name: value for name, value in os.environ.items() if not name.startswith(("OMP_", "GOMP_", "KMP_"))}
        env.update(OMP_WAIT_POLICY="passive", GOMP_SPINCOUNT="0", OMP_NUM_THREADS="7")
        done = self.sweep("--threads", "1,2", "--repetitions", "1", env=env)
        self.assertEqual(done.returncode, 0, done.stderr)

        record = self.record(done.stdout)
        commit = subprocess.run(["git", "-C", ROOT, "rev-parse", "--short=12", "HEAD"], capture_output=True,
                                text=True).stdout.strip()
        self.assertRegex(record["commit"], f"^{commit}( with uncommitted changes)?$")
        self.assertEqual(record["compiler"], "GNU 12.2.0 (/usr/bin/g++), Release")
        self.assertEqual(record["flags"], "-O3 -DNDEBUG -march=haswell -ffp-contract=off -fopenmp "
                                          "(for parallel/main.cpp)")
        self.assertRegex(record["processor"], r", \d+ processors for this process \(\d+ online\)$")
        self.assertRegex(record["load average"], r"^\d+\.\d\d \d+\.\d\d \d+\.\d\d .*at the start$")
        # the user's team size is not in force: the sweep sets its own for each run
        self.assertEqual(record["OpenMP"], "GOMP_SPINCOUNT=0 OMP_WAIT_POLICY=passive; OMP_NUM_THREADS set "
                                           "for each run")
        with open(os.path.join(self.out, "pi_parallel.txt")) as file:
            self.assertEqual(file.read(), done.stdout, "the file holds what was printed")

    def test_the_record_of_a_build_without_compile_commands(self):
        # Configured with CMAKE_EXPORT_COMPILE_COMMANDS=OFF: the cache's flags, and the word that
        # they are not the program's own.
        self.programs()
        with open(os.path.join(self.build, "CMakeCache.txt"), "w") as file:
            file.write(f"CMAKE_BUILD_TYPE:STRING=Release\nCMAKE_HOME_DIRECTORY:INTERNAL={ROOT}\n"
                       "CMAKE_CXX_FLAGS:STRING=-march=haswell\nCMAKE_CXX_FLAGS_RELEASE:STRING=-O3 -DNDEBUG\n")
        done = self.sweep("--threads", "1", "--repetitions", "1")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(self.record(done.stdout)["flags"],
                         "-march=haswell -O3 -DNDEBUG (CMAKE_CXX_FLAGS and those of Release; "
                         "no compile_commands.json for the project's own)")

    def test_the_record_of_a_folder_that_cmake_did_not_make(self):
        self.programs()
        done = self.sweep("--threads", "1", "--repetitions", "1")
        self.assertEqual(done.returncode, 0, done.stderr)
        record = self.record(done.stdout)
        self.assertEqual(record["compiler"], f"unknown (no CMake compiler record in {self.build})")
        self.assertEqual(record["flags"], f"unknown (no CMakeCache.txt in {self.build})")

    def test_bind_sets_and_records_the_placement(self):
        logged = "with open(os.environ['SCALING_TEST_LOG'] + '.bind', 'a') as f: " \
                 "f.write(os.environ.get('OMP_PROC_BIND', '-') + ' ' + os.environ.get('OMP_PLACES', '-') + '\\n')\n"
        for bind in ("close", "spread"):
            with self.subTest(bind):
                self.setUp()
                self.programs(parallel=logged + PARALLEL)
                env = dict(os.environ, OMP_PROC_BIND="false", OMP_PLACES="threads")
                done = self.sweep("--bind", bind, "--threads", "1,2", "--repetitions", "1", env=env)
                self.assertEqual(done.returncode, 0, done.stderr)
                with open(self.log + ".bind") as file:
                    self.assertEqual(file.read().splitlines(), [f"{bind} cores"] * 2)
                self.assertIn(f"OMP_PLACES=cores OMP_PROC_BIND={bind}", self.record(done.stdout)["OpenMP"])

    def test_a_run_over_the_time_limit_stops_the_sweep(self):
        # The first run hangs, so that no run before it has to be done within the limit; and so do a
        # process it started and one it started in a process group of its own, as Open MPI's launcher
        # starts every rank.
        hangs = """\
            import subprocess, time
            child = subprocess.Popen(["sleep", "300"])
            apart = subprocess.Popen(["sleep", "300"], preexec_fn=os.setpgrp)
            with open(os.environ["SCALING_TEST_LOG"] + ".pids", "w") as f:
                f.write(f"{os.getpid()} {child.pid} {apart.pid}")
            time.sleep(300)
            """
        self.programs(serial=textwrap.dedent(hangs) + SERIAL)
        started = time.monotonic()
        done = self.sweep("--threads", "1,2,4", "--repetitions", "2", "--timeout", "1.5")
        # Judged against the hang itself, not against how fast a loaded machine stops it.
        self.assertLess(time.monotonic() - started, 300, "the sweep waited for the hung run to end by itself")
        self.assertEqual(done.returncode, 1)
        self.assertEqual(done.stdout, "", "no table from a stopped sweep")
        self.assertFalse(os.path.exists(self.out), "no files from a stopped sweep")
        self.assertIn("scaling: pi_serial was still running after 1.5 s and was stopped", done.stderr)
        self.assertIn("--timeout", done.stderr)
        self.assertEqual(self.runs(), ["pi_serial 0"], "no run after it")
        with open(self.log + ".pids") as file:
            for pid in map(int, file.read().split()):
                with self.subTest(pid=pid):
                    self.assertFalse(running(pid), "the run and what it started were killed")

    def test_programs_that_cannot_run_here(self):
        cases = {
            "a Windows build": ("pi_serial.exe", b"MZ\x90\x00", "only", "which is built for Windows"),
            "not a program at all": ("pi_serial", b"\x7fELF\x00garbage", "could not be started",
                                     "Exec format error"),
        }
        for name, (file_name, content, *says) in cases.items():
            with self.subTest(name):
                self.setUp()
                for folder, program in (("serial", file_name), ("parallel", file_name.replace("serial", "parallel"))):
                    os.makedirs(os.path.join(self.build, folder))
                    path = os.path.join(self.build, folder, program)
                    with open(path, "wb") as file:
                        file.write(content)
                    os.chmod(path, 0o755)
                done = self.sweep("--threads", "1", "--repetitions", "1")
                self.assertEqual(done.returncode, 1)
                lines = done.stderr.splitlines()
                refusal = [line for line in lines if line.startswith("scaling: ")]
                self.assertEqual(len(refusal), 1, done.stderr)
                self.assertNotIn("Traceback", done.stderr)
                for text in says:
                    self.assertIn(text, refusal[0])
                self.assertIn("--build", refusal[0])

    def test_an_output_folder_that_cannot_be_made_is_refused_before_any_run(self):
        taken = os.path.join(self.folder.name, "taken")
        with open(taken, "w"):
            pass
        inside = os.path.join(self.folder.name, "inside")
        os.makedirs(os.path.join(inside, "pi_parallel.csv"))
        cases = [  # --out, what the refusal says
            ("/dev/full", "/dev/full is not a folder"),
            (taken, f"{taken} is not a folder"),
            (os.path.join(taken, "out"), f"{taken} is not a folder, so {os.path.join(taken, 'out')} cannot be "
                                         f"made in it"),
            (inside, f"{os.path.join(inside, 'pi_parallel.csv')} is not a regular file"),
        ]
        self.programs()
        for out, says in cases:
            with self.subTest(out=out):
                self.out = out
                done = self.sweep("--threads", "1", "--repetitions", "1")
                self.assertEqual((done.returncode, done.stdout), (2, ""), done.stderr)
                self.assertIn(f"scaling: error: argument -o/--out: {says}", done.stderr)
                self.assertFalse(os.path.exists(self.log), "a program ran")

    def test_an_output_folder_that_goes_during_the_runs(self):
        # A file takes the folder's place while the programs run: the table is printed all the same.
        taker = f"import shutil\nshutil.rmtree({self.out!r}, True)\nopen({self.out!r}, 'a').close()\n"
        self.programs(serial=taker + SERIAL)
        os.makedirs(self.out)
        done = self.sweep("--threads", "1", "--repetitions", "1")
        self.assertEqual(done.returncode, 1)
        self.assertEqual(len(self.table(done.stdout)), 4, "the table comes first")
        self.assertIn(f"scaling: the results could not be written into {self.out}: ", done.stderr)

    def test_missing_programs(self):
        cases = {"no build folder": (False, "no build folder"), "no programs in it": (True, "no program")}
        for name, (make_folder, says) in cases.items():
            with self.subTest(name):
                self.setUp()
                if make_folder:
                    os.makedirs(self.build)
                done = self.sweep("--threads", "1", "--repetitions", "1")
                self.assertEqual(done.returncode, 1)
                self.assertIn(says, done.stderr)
                self.assertIn(self.build, done.stderr)

    def test_without_matplotlib_there_is_one_line_and_still_the_table(self):
        self.programs()
        # a matplotlib that fails to import hides the real one, if any
        hidden = os.path.join(self.folder.name, "hidden", "matplotlib")
        os.makedirs(hidden)
        with open(os.path.join(hidden, "__init__.py"), "w") as file:
            file.write("raise ImportError('hidden by the test')\n")
        env = dict(os.environ, PYTHONPATH=os.path.dirname(hidden))
        done = self.sweep("--threads", "1,2", "--repetitions", "1", env=env)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(len(self.table(done.stdout)), 5)
        said = [line for line in done.stderr.splitlines() if "matplotlib" in line]
        self.assertEqual(len(said), 1, done.stderr)
        self.assertTrue(said[0].startswith("scaling: matplotlib is not installed for "), said[0])
        self.assertTrue(os.path.isfile(os.path.join(self.out, "pi_parallel.csv")))
        self.assertFalse(os.path.exists(os.path.join(self.out, "pi_parallel.png")))


class ExactSweep(SweepCase):
    """pi_exact and pi_cluster: the details they print, their own baseline, and the launcher."""

    def setUp(self):
        super().setUp()
        self.launcher = write_launcher(os.path.join(self.folder.name, "mpi"))

    def launches(self):
        with open(self.log + ".launcher") as log:
            return [json.loads(line) for line in log]

    def cluster(self, *args, body=CLUSTER, **kwargs):
        self.programs(parallel=body, name="pi_cluster")
        return self.sweep("--program", "pi_cluster", "--mpirun", self.launcher, *args, **kwargs)

    def test_ranks_times_threads(self):
        done = self.cluster("--ranks", "2,1", "--threads", "1,2", "--repetitions", "3")
        self.assertEqual(done.returncode, 0, done.stderr)
        table = self.table(done.stdout)
        self.assertTrue(table[0].startswith("pi_cluster against pi_cluster on 1 rank × 1 thread, median "
                                            "of 3 runs each, "), table[0])
        self.assertEqual(table[1].split()[:3], ["program", "ranks", "threads"])
        # pi_cluster's own run on one core is the baseline (a median of 630 ms), and the efficiency is
        # over all the cores: ranks × threads
        self.assertEqual([line.split() for line in table[2:]], [
            ["pi_serial", "1", "1", "1210", "1205-1220", "1200-1230", "1.3%", "0.52", "0.52"],
            ["pi_cluster", "1", "1", "630", "625-640", "620-650", "2.4%", "1.00", "1.00"],
            ["pi_cluster", "1", "2", "330", "325-340", "320-350", "4.6%", "1.91", "0.95"],
            ["pi_cluster", "2", "1", "330", "325-340", "320-350", "4.6%", "1.91", "0.95"],
            ["pi_cluster", "2", "2", "180", "175-190", "170-200", "8.3%", "3.50", "0.88"],
        ])
        with open(os.path.join(self.out, "pi_cluster.csv"), newline="") as file:
            rows = list(csv.DictReader(file))
        self.assertEqual([(row["program"], row["ranks"], row["threads"], row["speedup"]) for row in rows], [
            ("pi_serial", "1", "1", f"{630 / 1210:.4f}"), ("pi_cluster", "1", "1", "1.0000"),
            ("pi_cluster", "1", "2", f"{630 / 330:.4f}"), ("pi_cluster", "2", "1", f"{630 / 330:.4f}"),
            ("pi_cluster", "2", "2", f"{630 / 180:.4f}")])

        # every run of pi_cluster through the launcher, unbound, with its rank count and team size
        program = os.path.join(self.build, "parallel", "pi_cluster")
        layouts = [("1", "1"), ("1", "2"), ("2", "1"), ("2", "2")]
        self.assertEqual([(launch["args"], launch["env"]["OMP_NUM_THREADS"]) for launch in self.launches()],
                         [(["--oversubscribe", "--bind-to", "none", "-np", ranks, "-x", "OMP_NUM_THREADS",
                            program, "--details"], threads) for ranks, threads in layouts] * 3)
        self.assertEqual(self.runs(), ["pi_serial 0", "pi_cluster 1 on 1", "pi_cluster 2 on 1",
                                       "pi_cluster 1 on 2", "pi_cluster 2 on 2"] * 3)
        progress = [line for line in done.stderr.splitlines() if line.startswith("[")]
        self.assertEqual(progress[1:5], ["[2/15] pi_cluster on 1 rank with OMP_NUM_THREADS=1",
                                         "[3/15] pi_cluster on 1 rank with OMP_NUM_THREADS=2",
                                         "[4/15] pi_cluster on 2 ranks with OMP_NUM_THREADS=1",
                                         "[5/15] pi_cluster on 2 ranks with OMP_NUM_THREADS=2"])

    def test_the_one_core_baseline_is_always_run(self):
        cases = [("pi_cluster", ["--ranks", "2", "--threads", "2"], [["1", "1"], ["2", "2"]]),
                 ("pi_exact", ["--threads", "4,2"], [["1"], ["2"], ["4"]])]
        for program, args, layouts in cases:
            with self.subTest(program):
                self.setUp()
                if program == "pi_cluster":
                    done = self.cluster(*args, "--repetitions", "1")
                else:
                    self.programs(parallel=exact(msec="400 // threads + 20"), name="pi_exact")
                    done = self.sweep("--program", program, *args, "--repetitions", "1")
                self.assertEqual(done.returncode, 0, done.stderr)
                rows = [line.split() for line in self.table(done.stdout)[2:]]
                self.assertEqual([row[0] for row in rows], ["pi_serial"] + [program] * len(layouts))
                self.assertEqual([row[1:-6] for row in rows[1:]], layouts)
                self.assertEqual(rows[1][-2:], ["1.00", "1.00"], "the baseline's own speed-up")
                with open(self.log + ".argv") as log:
                    self.assertEqual(log.read().splitlines(), ["--details"] * len(layouts))
                self.assertEqual(self.record(done.stdout)["sum"], f"{BILLION_SUM} in every run of {program}")

    def test_default_team_sizes_per_rank(self):
        if len(os.sched_getaffinity(0)) < 2:
            self.skipTest("needs two processors to confine the sweep to")
        # on two processors: 1 and 2 threads on one rank, one thread on each rank of more
        cases = [(["--ranks", "1,2,4"], [["1", "1"], ["1", "2"], ["2", "1"], ["4", "1"]]),
                 ([], [["1", "1"], ["1", "2"], ["2", "1"]])]  # the ranks too: 1, 2, ... up to the processors
        for args, layouts in cases:
            with self.subTest(args=args):
                self.setUp()
                self.programs(parallel=CLUSTER, name="pi_cluster")
                env = dict(os.environ, SCALING_TEST_LOG=self.log)
                done = run_tool("--build", self.build, "--out", self.out, "--program", "pi_cluster",
                                "--mpirun", self.launcher, "--repetitions", "1", *args, env=env, processors=2)
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertEqual([line.split()[1:3] for line in self.table(done.stdout)[3:]], layouts)

    def test_bind_gives_each_rank_cores_of_its_own(self):
        if len(os.sched_getaffinity(0)) < 2:
            self.skipTest("needs two processors for two cores' layouts")
        cases = [("1", "2", ["slot:PE=1", "slot:PE=2"], ["1", "1"]), ("2", "1", ["slot:PE=1"] * 2, ["1", "2"])]
        for ranks, threads, mapped, counts in cases:
            with self.subTest(ranks=ranks, threads=threads):
                self.setUp()
                done = self.cluster("--bind", "spread", "--ranks", ranks, "--threads", threads,
                                    "--repetitions", "1")
                self.assertEqual(done.returncode, 0, done.stderr)
                program = os.path.join(self.build, "parallel", "pi_cluster")
                launches = self.launches()
                self.assertEqual([launch["args"] for launch in launches], [
                    ["--oversubscribe", "--map-by", placement, "--bind-to", "core", "-np", count,
                     "-x", "OMP_NUM_THREADS", "-x", "OMP_PROC_BIND", "-x", "OMP_PLACES", program, "--details"]
                    for placement, count in zip(mapped, counts)])
                for launch in launches:
                    self.assertEqual((launch["env"]["OMP_PROC_BIND"], launch["env"]["OMP_PLACES"]),
                                     ("spread", "cores"))

    def test_refusals(self):
        # (program, its body, the options, the run refused, what the refusal says)
        other_sum_on_two_ranks = exact(msec=300,
                                       bits=f"'{BILLION_SUM}' if ranks != 2 else '0x41E7681CC9B2E10B'")
        cases = {
            "another sum on 2 ranks": (
                "pi_cluster", other_sum_on_two_ranks, ["--ranks", "1,2", "--threads", "1"],
                "pi_cluster on 2 ranks with OMP_NUM_THREADS=1",
                ["printed sum 0x41E7681CC9B2E10B, but the first run, pi_cluster on 1 rank with "
                 "OMP_NUM_THREADS=1, printed 0x41E7681CC9B2E10A"]),
            "another sum at 2 threads": (
                "pi_exact", exact(msec=300, bits="'0x0000000000000000' if threads == 2 else "
                                                 f"'{BILLION_SUM}'"), ["--threads", "1,2"],
                "pi_exact with OMP_NUM_THREADS=2", ["printed sum 0x0000000000000000, but the first run"]),
            "no sum": ("pi_exact", exact(msec=300, bits="'(none)'"), ["--threads", "1"],
                       "pi_exact with OMP_NUM_THREADS=1", ["printed no sum's bits", "| sum: (none)"]),
            "no details": ("pi_exact", PI.format(msec=300), ["--threads", "1"],
                           "pi_exact with OMP_NUM_THREADS=1", ["printed no sum's bits"]),
            "details in another layout": (
                "pi_exact", exact(msec=300) + "print('a line of its own')\n", ["--threads", "1"],
                "pi_exact with OMP_NUM_THREADS=1",
                ["did not print a report line and its details and exited with status 0",
                 "| a line of its own"]),
            "one rank where two were asked for": (
                "pi_cluster", exact(msec=300, ranks="1"), ["--ranks", "1,2", "--threads", "1"],
                "pi_cluster on 2 ranks with OMP_NUM_THREADS=1",
                ["ran with ranks: 1, not the 2 it was started for"]),
            "one rank's team for all": (
                "pi_cluster", exact(msec=300, threads="threads"), ["--ranks", "1,2", "--threads", "1"],
                "pi_cluster on 2 ranks with OMP_NUM_THREADS=1",
                ["ran with threads: 1, not the 2 it was started for"]),
            "another pi, the same sum": (
                "pi_cluster", exact(msec=300, pi="3.14159265359 if ranks == 1 else 3.141592653591"),
                ["--ranks", "1,2", "--threads", "1"], "pi_cluster on 2 ranks with OMP_NUM_THREADS=1",
                ["printed pi 3.141592653591, but the first run of pi_serial printed 3.141592653590"]),
            "a launcher that failed": (
                "pi_cluster", "sys.exit(1) if ranks == 2 else None\n" + exact(msec=300),
                ["--ranks", "1,2", "--threads", "1"], "pi_cluster on 2 ranks with OMP_NUM_THREADS=1",
                ["did not print a report line and its details and exited with status 1", "(nothing)"]),
        }
        for name, (program, body, args, culprit, says) in cases.items():
            with self.subTest(name):
                self.setUp()
                self.programs(parallel=body, name=program)
                launcher = ["--mpirun", self.launcher] if program == "pi_cluster" else []
                done = self.sweep("--program", program, *launcher, *args, "--repetitions", "2")
                self.assertEqual(done.returncode, 1, done.stderr)
                self.assertEqual(done.stdout, "", "no table from a refused sweep")
                self.assertFalse(os.path.exists(self.out), "no files from a refused sweep")
                refusal = done.stderr[done.stderr.index("scaling: "):]
                self.assertTrue(refusal.startswith(f"scaling: {culprit} "), refusal)
                for text in says:
                    self.assertIn(text, refusal)

    def test_the_record_names_the_launcher(self):
        # the launcher CMake found for the build, where none is named; a stand-in for mpiexec
        self.programs(parallel=CLUSTER, name="pi_cluster")
        mpiexec = os.path.join(self.folder.name, "mpi", "mpiexec")
        os.rename(write_launcher(os.path.join(self.folder.name, "mpi"), version="mpiexec (OpenRTE) 4.1.4"),
                  mpiexec)
        with open(os.path.join(self.build, "CMakeCache.txt"), "w") as file:
            file.write(f"MPIEXEC_EXECUTABLE:FILEPATH={mpiexec}\n")
        # the user's choice of transport is kept; the rest keeps MPI's traffic on this machine
        env = {name: value for name, value in os.environ.items() if not name.startswith("OMPI_")}
        env.update(OMPI_MCA_btl="self,tcp")
        done = self.sweep("--program", "pi_cluster", "--ranks", "2", "--threads", "1", "--repetitions", "1",
                          env=env)
        self.assertEqual(done.returncode, 0, done.stderr)
        record = self.record(done.stdout)
        self.assertEqual(record["launcher"],
                         f"{mpiexec} (mpiexec (OpenRTE) 4.1.4), as mpiexec --oversubscribe --bind-to none "
                         f"-np R -x OMP_NUM_THREADS PROGRAM --details for R ranks")
        self.assertEqual(record["MPI"], "OMPI_MCA_btl=self,tcp OMPI_MCA_btl_tcp_if_include=lo "
                                        "OMPI_MCA_oob_tcp_if_include=lo")
        self.assertEqual(record["OpenMP"], "none of the runtimes' variables; OMP_NUM_THREADS set for each run")
        self.assertEqual(record["sum"], f"{BILLION_SUM} in every run of pi_cluster")
        for launch in self.launches():
            self.assertEqual(launch["env"]["OMPI_MCA_btl"], "self,tcp")
            self.assertEqual(launch["env"]["OMPI_MCA_oob_tcp_if_include"], "lo")
            # mpirun refuses root without these; a user who is not root does not get them
            root = os.geteuid() == 0
            self.assertEqual(launch["env"].get("OMPI_ALLOW_RUN_AS_ROOT"), "1" if root else None)
            self.assertEqual(launch["env"].get("OMPI_ALLOW_RUN_AS_ROOT_CONFIRM"), "1" if root else None)

    def test_no_launcher_or_no_program(self):
        cases = {
            "a launcher that is not there": (["--mpirun", os.path.join("no", "such", "mpirun")], True,
                                             "scaling: no MPI launcher no/such/mpirun: "),
            "a build without pi_cluster": (["--mpirun", "sh"], False,
                                           "it is built only where CMake finds MPI"),
        }
        for name, (args, built, says) in cases.items():
            with self.subTest(name):
                self.setUp()
                self.programs(parallel=CLUSTER, name="pi_cluster" if built else "pi_parallel")
                done = self.sweep("--program", "pi_cluster", *args, "--ranks", "1", "--threads", "1",
                                  "--repetitions", "1")
                self.assertEqual(done.returncode, 1, done.stderr)
                self.assertIn(says, done.stderr)
                self.assertFalse(os.path.exists(self.log), "nothing was run")


class Options(unittest.TestCase):
    def test_help(self):
        done = run_tool("--help")
        self.assertEqual(done.returncode, 0)
        for option in ("--repetitions", "--threads", "--program", "--ranks", "--mpirun", "--build", "--out",
                       "--bind", "--timeout", "--version"):
            self.assertIn(option, done.stdout)
        self.assertIn("exit status", done.stdout)

    def test_version(self):
        done = run_tool("--version")
        self.assertEqual((done.returncode, done.stderr), (0, ""))
        with open(os.path.join(ROOT, "CMakeLists.txt")) as file:
            self.assertEqual(done.stdout, f"scaling (pibench) {project_version(file.read())}\n")
        self.assertRegex(done.stdout, r"^scaling \(pibench\) \d+\.\d+\.\d+\n$")

    def test_the_version_is_the_project_calls(self):
        cases = [
            # the minimum CMake version comes first and is not the project's
            ("cmake_minimum_required(VERSION 3.25)\nproject(pibench VERSION 1.2.3 LANGUAGES CXX)\n", "1.2.3"),
            ("project(pibench\n        DESCRIPTION \"x\"\n        VERSION 2.0)", "2.0"),
            ("PROJECT(pibench VERSION 0.9.1)", "0.9.1"),
            ("# project(old VERSION 0.1)\nproject(pibench VERSION 1.0.0)", "1.0.0"),
            ("cmake_minimum_required(VERSION 3.25)\nproject(pibench LANGUAGES CXX)", None),
            ("project(VERSION)", None),  # a project named VERSION declares none
        ]
        for text, version in cases:
            with self.subTest(text=text):
                self.assertEqual(project_version(text), version)

    def test_refused_options(self):
        cases = [
            (["--bogus"], "unrecognized arguments: --bogus"),
            (["--rep", "2"], "unrecognized arguments: --rep 2"),  # no guessing at abbreviations
            (["extra"], "unrecognized arguments: extra"),
            (["--threads", "0,4"], "argument -t/--threads: team sizes must be positive whole numbers"),
            (["--repetitions", "0"], "argument -r/--repetitions: must be a positive whole number, not '0'"),
            (["--repetitions", "x"], "argument -r/--repetitions: must be a positive whole number, not 'x'"),
            (["--program"], "argument -p/--program: expected one argument"),
            (["--bind", "master"], "argument --bind: invalid choice: 'master' (choose from 'close', 'spread')"),
            (["--timeout", "0"], "argument --timeout: must be a positive number of seconds, not '0'"),
            (["--timeout", "soon"], "argument --timeout: must be a positive number of seconds, not 'soon'"),
            (["--timeout", "nan"], "argument --timeout: must be a positive number of seconds, not 'nan'"),
            (["--ranks", "2"], "--ranks is for a program that runs under MPI (pi_cluster), not pi_parallel"),
            (["--program", "pi_exact", "--ranks", "1"], "--ranks is for a program that runs under MPI "
                                                        "(pi_cluster), not pi_exact"),
            (["--mpirun", "mpirun"], "--mpirun is for a program that runs under MPI (pi_cluster), not "
                                     "pi_parallel"),
            (["--program", "pi_cluster", "--ranks", "0,2"], "argument --ranks: rank counts must be positive "
                                                            "whole numbers"),
            (["--program", "pi_cluster", "--bind", "close", "--ranks", "100000", "--threads", "1"],
             "--bind gives each rank cores of its own, and 100000 ranks of 1 thread need more than the "),
            # A team no machine has, which the OpenMP runtime would ignore, or start by the thousand.
            (["--threads", "99999999999999999999"], "a team of 99999999999999999999 threads would be more than "
                                                   "4 threads a processor on these "),
            (["--threads", "1,4000000"], "a team of 4000000 threads would be more than 4 threads a processor"),
            (["--program", "pi_cluster", "--ranks", "2000000", "--threads", "1"],
             "2000000 ranks of 1 thread would be more than 4 threads a processor"),
            (["--program", "pi_cluster", "--ranks", "1000", "--threads", "1000"],
             "1000 ranks of 1000 threads would be more than 4 threads a processor"),
            (["--out", "/dev/full"], "argument -o/--out: /dev/full is not a folder"),
        ]
        # No build to run: a tool that let a refused option through ends at once, rather than start
        # the programs with it.
        nowhere = os.path.join(tempfile.gettempdir(), f"no-build-{os.getpid()}")
        for args, says in cases:
            with self.subTest(args=args):
                done = run_tool("--build", nowhere, *args)
                self.assertEqual(done.returncode, 2)
                self.assertEqual(done.stdout, "")
                self.assertIn(f"scaling: error: {says}", done.stderr)
                self.assertIn("--help", done.stderr)


if __name__ == "__main__":
    unittest.main(verbosity=2)
