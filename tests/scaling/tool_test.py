"""tools/scaling as a user runs it, on stand-in programs whose times and results the tests choose: the
table and CSV, the record of the conditions, the order of the runs, the refusals and the time limit,
the options, and a Python without matplotlib."""

import csv
import json
import os
import re
import subprocess
import tempfile
import textwrap
import time
import unittest

from tool import TOOLS, run_tool, write_program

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


def running(pid):
    """Whether the process is there and not a zombie waiting for its parent."""
    try:
        with open(f"/proc/{pid}/stat") as file:
            return file.read().rsplit(")", 1)[1].split()[0] != "Z"
    except FileNotFoundError:
        return False


class Sweep(unittest.TestCase):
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

    def test_table_and_csv(self):
        self.programs()
        done = self.sweep("--threads", "4,1,2", "--repetitions", "3")
        self.assertEqual(done.returncode, 0, done.stderr)
        table = self.table(done.stdout)
        self.assertEqual(table[1].split(), ["program", "threads", "median", "ms", "min-max", "ms", "cv",
                                            "speed-up", "efficiency"])
        # cv: a standard deviation of 15.28 ms (runs 0, 30 and 10 ms above the fastest) over the mean
        self.assertEqual([line.split() for line in table[2:]], [
            ["pi_serial", "1", "1210", "1200-1230", "1.3%", "1.00", "1.00"],
            ["pi_parallel", "1", "1260", "1250-1280", "1.2%", "0.96", "0.96"],
            ["pi_parallel", "2", "660", "650-680", "2.3%", "1.83", "0.92"],
            ["pi_parallel", "4", "360", "350-380", "4.2%", "3.36", "0.84"],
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
        # The run at two threads hangs, and so does a process it started.
        hangs = """\
            if threads == 2:
                import subprocess
                child = subprocess.Popen(["sleep", "300"])
                with open(os.environ["SCALING_TEST_LOG"] + ".pids", "w") as f:
                    f.write(f"{os.getpid()} {child.pid}")
                time.sleep(300)
            """
        self.programs(parallel="import time\n" + textwrap.dedent(hangs) + PARALLEL)
        started = time.monotonic()
        done = self.sweep("--threads", "1,2,4", "--repetitions", "2", "--timeout", "1.5")
        self.assertLess(time.monotonic() - started, 60)
        self.assertEqual(done.returncode, 1)
        self.assertEqual(done.stdout, "", "no table from a stopped sweep")
        self.assertFalse(os.path.exists(self.out), "no files from a stopped sweep")
        self.assertIn("scaling: pi_parallel with OMP_NUM_THREADS=2 was still running after 1.5 s and was "
                      "stopped", done.stderr)
        self.assertIn("--timeout", done.stderr)
        self.assertEqual(self.runs(), ["pi_serial 0", "pi_parallel 1", "pi_parallel 2"], "no run after it")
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

    def test_an_output_folder_that_cannot_be_made(self):
        self.programs()
        with open(os.path.join(self.folder.name, "taken"), "w"):
            pass
        self.out = os.path.join(self.folder.name, "taken", "out")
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


class Options(unittest.TestCase):
    def test_help(self):
        done = run_tool("--help")
        self.assertEqual(done.returncode, 0)
        for option in ("--repetitions", "--threads", "--program", "--build", "--out", "--bind", "--timeout"):
            self.assertIn(option, done.stdout)
        self.assertIn("exit status", done.stdout)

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
        ]
        for args, says in cases:
            with self.subTest(args=args):
                done = run_tool(*args)
                self.assertEqual(done.returncode, 2)
                self.assertEqual(done.stdout, "")
                self.assertIn(f"scaling: error: {says}", done.stderr)
                self.assertIn("--help", done.stderr)


if __name__ == "__main__":
    unittest.main(verbosity=2)
