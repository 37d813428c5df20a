"""The runner of the end-to-end tests, on a stand-in emulator: a run the emulator reports as its own
failure is made again, a program's own failure never is, and nothing is retried without an
emulator."""

import argparse
import os
import sys
import tempfile
import textwrap
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from program_case import ProgramCase  # noqa: E402

# Fails as Wine's client does for the first FAULTS runs (counted in COUNTER), then runs the
# command; the command prints what it is given and exits with its first argument.
EMULATOR = textwrap.dedent("""\
    import os, subprocess, sys
    counter = os.environ["COUNTER"]
    runs = 0
    if os.path.exists(counter):
        with open(counter) as file:
            runs = int(file.read())
    with open(counter, "w") as file:
        file.write(str(runs + 1))
    if runs < int(os.environ["FAULTS"]):
        print("run", runs, flush=True)
        sys.stderr.write("wine client error:108: sendmsg: Socket operation on non-socket\\n")
        sys.exit(0)
    sys.exit(subprocess.run(sys.argv[1:]).returncode)
""")
PROGRAM = "import sys; print('run', 'last'); sys.stderr.write(sys.argv[2]); sys.exit(int(sys.argv[1]))"


class Runner(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.counter = os.path.join(folder.name, "runs")
        emulator = os.path.join(folder.name, "emulator.py")
        with open(emulator, "w") as file:
            file.write(EMULATOR)
        self.emulated = argparse.Namespace(emulator=[sys.executable, emulator])
        saved = dict(os.environ)
        self.addCleanup(lambda: (os.environ.clear(), os.environ.update(saved)))
        os.environ["COUNTER"] = self.counter

    def runs(self):
        with open(self.counter) as file:
            return int(file.read())

    def run_with(self, args, faults, status=0, stderr=""):
        if os.path.exists(self.counter):
            os.remove(self.counter)
        os.environ["FAULTS"] = str(faults)
        ProgramCase.args = args
        return ProgramCase.run_program(sys.executable, "-c", PROGRAM, str(status), stderr)

    def test_an_emulator_fault_is_run_again(self):
        for faults in (1, ProgramCase.EMULATOR_RETRIES):
            with self.subTest(faults=faults):
                run = self.run_with(self.emulated, faults)
                self.assertEqual((run.returncode, run.stdout, run.stderr), (0, b"run last\n", b""))
                self.assertEqual(self.runs(), faults + 1)

    def test_a_lasting_emulator_fault_is_the_run_judged(self):
        run = self.run_with(self.emulated, ProgramCase.EMULATOR_RETRIES + 1)
        self.assertIn(b"wine client error:", run.stderr)
        self.assertEqual(run.stdout, f"run {ProgramCase.EMULATOR_RETRIES}\n".encode())
        self.assertEqual(self.runs(), ProgramCase.EMULATOR_RETRIES + 1)

    def test_the_programs_own_failure_is_never_run_again(self):
        run = self.run_with(self.emulated, 0, status=3, stderr="wrong\n")
        self.assertEqual((run.returncode, run.stderr), (3, b"wrong\n"))
        self.assertEqual(self.runs(), 1)

    def test_no_retry_without_an_emulator(self):
        ProgramCase.args = argparse.Namespace(emulator=[])
        run = ProgramCase.run_program(sys.executable, "-c", PROGRAM, "0",
                                      "wine client error: printed by the program itself\n")
        self.assertEqual(run.stderr, b"wine client error: printed by the program itself\n")


if __name__ == "__main__":
    unittest.main(verbosity=2)
