"""bench/measure-machine, what bash tools/benchmark runs after the build, on stand-in programs whose
outputs the tests choose: each program shown once (the guarded refusal as this processor makes it
expected or not), the rounds interleaved and the one-processor program pinned, the table and the
result file as the runs were, every kind of wrong result with its own exit status, a missing
program, and Ctrl-C, which writes no file and leaves an earlier one as it was. The stand-ins take no
time of their own: nothing here judges a time, and whether the machine was busy is judged by what
the tool printed and wrote being the same, whatever the machine's load."""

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
from pibench import identity, noise
from pibench.compare import reading
from pibench.machine import programs, rounds, shown

REPORT = "The value of PI is  3.141592653590 in 100 msec\n"
WRONG_REPORT = "The value of PI is  3.141592653591 in 100 msec\n"
DETAILS = "intervals: 1000000000\nthreads: 4\npath: avx2\nsum: 0x41E7681CC9B2E10A\nmethod: terms\n"
REFUSAL = ("\nPlease verify that both the operating system and the processor support Intel(R) X87, CMOV, MMX, "
           "FXSAVE, SSE, SSE2, SSE3 and SSSE3 instructions.\n\n")
CPUINFO = identity.read_text("/proc/cpuinfo")
EXPECTED_REFUSAL = shown.refusal_expected(identity.processor_facts(CPUINFO)["vendor"],
                                          identity.processor_flags(CPUINFO) or None)
# What a guarded program does on this processor.
GUARDED = (1, REFUSAL) if EXPECTED_REFUSAL else (0, REPORT)


def write_standin(path, name, status, out, details=""):
    """A program that prints `out` (and `details` after it when given --details) and exits with
    `status`, logging each start (its name, its run's
    number and the processors it may run on) to STANDIN_LOG. STANDIN_PLAN, a JSON object, may change
    one run of it: {name: [run number, what]}, what being 'wrong', 'wrong sum', 'crash' or 'block'
    (touch the file STANDIN_BLOCKED and wait to be ended)."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as file:
        file.write(f"#!{sys.executable} -S\n" + textwrap.dedent(f"""\
            import json, os, signal, sys, time
            name, out, status = {name!r}, {out!r}, {status!r}
            if "--details" in sys.argv[1:]:
                out += {details!r}
            with open(os.environ["STANDIN_LOG"], "a+") as log:
                log.seek(0)
                number = sum(line.split()[0] == name for line in log)
                log.write(f"{{name}} {{number}} {{','.join(map(str, sorted(os.sched_getaffinity(0))))}}\\n")
            plan = json.loads(os.environ.get("STANDIN_PLAN", "{{}}")).get(name)
            if plan and plan[0] == number:
                if plan[1] == "wrong":
                    out = out.replace("3.141592653590", "3.141592653591")
                elif plan[1] == "wrong sum":
                    out = out.replace("0x41E7681CC9B2E10A", "0x41E7681CC9B2E10B")
                elif plan[1] == "crash":
                    os.kill(os.getpid(), signal.SIGSEGV)
                elif plan[1] == "block":
                    open(os.environ["STANDIN_BLOCKED"], "w").close()
                    time.sleep(600)
            sys.stdout.write(out)
            sys.exit(status)
            """))
    os.chmod(path, 0o755)


class MeasureStandIns(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.folder = folder.name
        self.build = os.path.join(self.folder, "build")
        self.log = os.path.join(self.folder, "starts.log")
        write_standin(os.path.join(self.build, "serial", "pi_serial"), "pi_serial", 0, REPORT)
        write_standin(os.path.join(self.build, "parallel", "pi_parallel"), "pi_parallel", 0, REPORT)
        for name in ("pi_serial_guarded", "pi_parallel_guarded"):
            write_standin(os.path.join(self.build, "guarded", name), name, *GUARDED)
        write_standin(os.path.join(self.build, "exact", "pi_exact"), "pi_exact", 0, REPORT, DETAILS)
        self.saved = os.path.join(self.folder, "result.json")

    def environment(self, plan=None):
        env = dict(os.environ, STANDIN_LOG=self.log, STANDIN_BLOCKED=os.path.join(self.folder, "blocked"),
                   PIBENCH_CALLER_FOLDER=self.folder)
        if plan:
            env["STANDIN_PLAN"] = json.dumps(plan)
        return env

    def measure(self, *args, plan=None):
        return run_script("measure-machine", "--build", self.build, *args, env=self.environment(plan))

    def starts(self):
        with open(self.log) as log:
            return [line.split() for line in log.read().splitlines()]

    def document(self):
        with open(self.saved) as file:
            return json.load(file)

    def assert_busy_as_told(self, done, document):
        """The status, the warning and the file agree on whether the machine was busy."""
        warned = any(line.startswith("WARNING: the machine was busy") for line in done.stdout.splitlines())
        self.assertEqual(warned, document["busy"] is True, done.stdout)
        return warned

    def test_a_run_of_right_programs(self):
        done = self.measure("--rounds", "3", "--save", "result.json", "--label", "stand-ins")
        lines = done.stdout.splitlines()
        # Each program once, as it printed, the guarded ones labelled as this processor makes them.
        self.assertEqual(lines[0], "pi_serial           " + REPORT.strip())
        self.assertEqual(lines[1], "pi_parallel         " + REPORT.strip())
        if EXPECTED_REFUSAL:
            self.assertEqual(lines[2], "pi_serial_guarded   " + REFUSAL.strip())
            self.assertEqual(lines[3], " " * 20 + f"(refused, as expected {EXPECTED_REFUSAL}: the guarded programs "
                                                  f"run only on GenuineIntel processors with SSSE3)")
        else:
            self.assertEqual(lines[2], "pi_serial_guarded   " + REPORT.strip())
        self.assertNotIn("WRONG", done.stdout)
        # The rounds: after the shown runs, a warm-up round and three, each program once a round, in
        # the order of noise.round_order; pi_serial alone pinned, on one processor all along.
        starts = self.starts()
        measured = starts[len([s for s in shown.SHOWN if not s.optional]):]
        names = [p.name for p in programs.MEASURED]
        order = [name for r in (0, 0, 1, 2) for name in noise.round_order(names, r)]
        self.assertEqual([start[0] for start in measured], order)
        allowed = ",".join(map(str, sorted(os.sched_getaffinity(0))))
        pins = {start[2] for start in measured if start[0] == "pi_serial"}
        self.assertEqual(len(pins), 1, measured)
        [pin] = pins
        self.assertIn(int(pin), os.sched_getaffinity(0))
        self.assertTrue(all(start[2] == allowed for start in starts if start[0] != "pi_serial"), starts)
        self.assertEqual([start[2] for start in starts if start[0] == "pi_serial"][0], allowed)  # shown: unpinned
        # The table, then the load, then (perhaps) the warning; the file on the last line.
        header = next(i for i, line in enumerate(lines) if line.startswith("program "))
        self.assertRegex(lines[header - 1], rf"^measuring 3 rounds, as --rounds asked; .*pinned to processor {pin},")
        rows = [line.split() for line in lines[header + 1:header + 4]]
        self.assertEqual([row[0] for row in rows], names)
        self.assertEqual(rows[0][1:4], ["1", "(number", f"{pin})"])
        self.assertEqual([rows[1][1], rows[2][1]], [str(len(os.sched_getaffinity(0)))] * 2)
        self.assertTrue(lines[header + 1].endswith("pi 3.141592653590 in 3 of 3"))
        self.assertTrue(lines[header + 3].endswith("pi 3.141592653590, sum 0x41E7681CC9B2E10A in 3 of 3"))
        self.assertTrue(lines[header + 4].startswith("load average (1 minute): "))
        self.assertEqual(lines[-1], "result file: result.json")
        # The file: what the table showed, round by round; it reads back as a result.
        document = self.document()
        warned = self.assert_busy_as_told(done, document)
        self.assertEqual((done.returncode, document["exit status"]), (3, 3) if warned else (0, 0), done.stderr)
        self.assertEqual((document["schema"], document["version"], document["benchmark"], document["label"]),
                         ("pibench results", 1, "machine", "stand-ins"))
        self.assertEqual(document["machine"]["vector path"], "avx2")
        self.assertEqual(document["machine"]["pi_exact threads"], 4)
        for entry, row in zip(document["programs"], rows):
            self.assertEqual(len(entry["ms"]), 3)
            digits = 1 if entry["spread"]["median"] < 9.5 else 0
            self.assertEqual(row[4 if entry["pinned"] else 2], f"{entry['spread']['median']:.{digits}f}")
            self.assertEqual(entry["values"], ["3.141592653590"] * 3)
            self.assertEqual(entry["reported ms"], [100] * 3)
            self.assertEqual(entry["wrong"], [])
        self.assertEqual(document["programs"][2]["sums"], ["0x41E7681CC9B2E10A"] * 3)
        self.assertEqual(document["programs"][0]["processors"], [int(pin)])
        result = reading.read(self.saved)
        self.assertEqual((result.label, result.rounds, [p.name for p in result.programs]), ("stand-ins", 3, names))

    def test_without_rounds_the_warm_up_round_chooses_them(self):
        done = self.measure("--save", self.saved)
        self.assertIn(done.returncode, (0, 3), done.stderr)
        document = self.document()
        round_seconds = sum(document["warm-up ms"].values()) / 1000
        count = rounds.chosen_rounds(round_seconds, len(programs.MEASURED))
        self.assertEqual(document["rounds"], count)
        self.assertEqual(document["rounds chosen"], rounds.how_chosen(count, round_seconds, False))
        self.assertEqual({len(entry["ms"]) for entry in document["programs"]}, {count})

    def test_every_wrong_result_has_its_status_and_is_kept(self):
        # The run numbers count each program's starts from 0: the shown run, the warm-up, then the
        # rounds (a guarded program starts once).
        cases = [
            ("a wrong value in a round", {"pi_parallel": [3, "wrong"]}, "pi_parallel",
             "WRONG in 1 of 3 (the first printed '3.141592653591' with exit status 0)", 1),
            ("a wrong sum", {"pi_exact": [2, "wrong sum"]}, "pi_exact",
             "WRONG in 1 of 3 (the first printed '3.141592653590, sum 0x41E7681CC9B2E10B' with exit status 0)", 0),
            ("a crash", {"pi_serial": [4, "crash"]}, "pi_serial",
             f"WRONG in 1 of 3 (the first printed '' with exit status {-signal.SIGSEGV})", 2),
            ("a wrong shown run", {"pi_serial": [0, "wrong"]}, None, None, None),
        ]
        for name, plan, program, says, round_ in cases:
            with self.subTest(name):
                if os.path.exists(self.log):
                    os.unlink(self.log)
                done = self.measure("--rounds", "3", "--save", self.saved, plan=plan)
                self.assertEqual(done.returncode, 1, done.stdout + done.stderr)
                self.assertIn("WRONG: a program printed a wrong result (exit status 1)", done.stdout)
                document = self.document()
                self.assertEqual(document["exit status"], 1)
                if program is None:
                    self.assertIn("pi_serial           " + WRONG_REPORT.strip(), done.stdout)
                    self.assertEqual([entry["right"] for entry in document["shown"]][:2], [False, True])
                    continue
                [row] = [line for line in done.stdout.splitlines() if line.startswith(program + " ")
                         and "WRONG" in line]
                self.assertTrue(row.endswith(says), row)
                [entry] = [e for e in document["programs"] if e["name"] == program]
                self.assertEqual([wrong["round"] for wrong in entry["wrong"]], [round_])

    def test_a_guarded_program_that_should_refuse_and_runs_is_wrong(self):
        status, out = (0, REPORT) if EXPECTED_REFUSAL else (1, REFUSAL)
        write_standin(os.path.join(self.build, "guarded", "pi_parallel_guarded"), "pi_parallel_guarded", status, out)
        done = self.measure("--rounds", "3", "--save", self.saved)
        self.assertEqual(done.returncode, 1, done.stdout)
        self.assertIn(" " * 20 + f"(WRONG: exit status {status}; expected ", done.stdout)

    def test_a_missing_program_is_one_line(self):
        os.unlink(os.path.join(self.build, "exact", "pi_exact"))
        done = self.measure("--rounds", "3", "--save", self.saved)
        self.assertEqual((done.returncode, done.stdout), (4, ""))
        self.assertEqual(done.stderr, f"tools/benchmark: no program {self.build}/exact/pi_exact: build the native "
                                      f"preset first\n")
        self.assertFalse(os.path.exists(self.saved))

    def test_ctrl_c_writes_nothing_and_keeps_an_earlier_file(self):
        with open(self.saved, "w") as file:
            file.write("an earlier result\n")
        blocked = os.path.join(self.folder, "blocked")
        # The terminal sends Ctrl-C's signal to the whole foreground group: the tool and its program.
        run = subprocess.Popen([sys.executable, os.path.join(BENCH, "measure-machine"), "--build", self.build,
                                "--rounds", "3", "--save", self.saved],
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                               env=self.environment({"pi_parallel": [3, "block"]}), start_new_session=True)
        try:
            deadline = time.monotonic() + 300
            while not os.path.exists(blocked) and run.poll() is None and time.monotonic() < deadline:
                time.sleep(0.02)
            self.assertTrue(os.path.exists(blocked), "the stand-in never blocked")
            os.killpg(run.pid, signal.SIGINT)
            out, err = run.communicate(timeout=120)
        finally:
            if run.poll() is None:
                os.killpg(run.pid, signal.SIGKILL)
                run.communicate()
        self.assertEqual(run.returncode, 130, err)
        self.assertEqual(err.strip().splitlines(),
                         ["tools/benchmark: interrupted: no result file written; result.json left as it was"])
        self.assertNotIn("Traceback", err)
        with open(self.saved) as file:
            self.assertEqual(file.read(), "an earlier result\n")
        self.assertEqual(sorted(os.listdir(self.folder)), ["blocked", "build", "result.json", "starts.log"])

    def test_a_reader_that_closes_the_output_early_loses_no_result(self):
        # `tools/benchmark | head -1`: the reader is gone after the first line, and the run goes on.
        run = subprocess.Popen([sys.executable, os.path.join(BENCH, "measure-machine"), "--build", self.build,
                                "--rounds", "3", "--save", self.saved],
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=self.environment())
        first = run.stdout.readline()
        run.stdout.close()
        err = run.stderr.read().decode()
        run.wait(timeout=600)
        self.assertTrue(first.startswith(b"pi_serial "), first)
        self.assertNotIn("Traceback", err)
        self.assertIn(run.returncode, (0, 3), err)
        self.assertEqual(self.document()["rounds"], 3)


if __name__ == "__main__":
    unittest.main(verbosity=2)
