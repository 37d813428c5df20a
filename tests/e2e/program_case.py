"""What every end-to-end test of the programs shares: running one as a process, natively or under
an emulator, and reading its report line."""

import os
import re
import signal
import subprocess
import sys
import tempfile
import unittest

REPORT = r"The value of PI is  (3\.\d{12}) in (\d+) msec"
PROGRESS = r"\r\d+% done, \d\.\d\de\+\d\d terms/s, \d+ s left"


def add_runner_options(parser):
    parser.add_argument("--emulator", action="append", default=[],
                        help="command word to run the programs under (repeatable)")
    parser.add_argument("--line-end", default="\n",
                        type=lambda s: s.encode().decode("unicode_escape"),
                        help="the platform's line end, the only one accepted (default \\n)")
    parser.add_argument("--full-count-once", action="store_true",
                        help="run a program at its full count once, not once per case: under an "
                             "emulator such a run costs some forty seconds of a core")


class ProgramCase(unittest.TestCase):
    args = None  # the parsed command line, set by the test script's main

    # What Wine's client prints when its own channel to the Wine server fails ("wine client
    # error:108: sendmsg: Socket operation on non-socket", seen once in a loaded suite, after a run
    # that printed its report and exited 0): a fault of the emulator, not of the program.
    EMULATOR_FAULT = re.compile(rb"^wine client error:", re.MULTILINE)
    EMULATOR_RETRIES = 2

    @classmethod
    def run_program(cls, *command, threads=None, stdout=subprocess.PIPE, preexec_fn=None,
                    env=None):
        """The run of a program, with env's variables added to the environment. Under an emulator,
        a run the emulator itself reports as failed is made again (at most EMULATOR_RETRIES times,
        and only where its output is a pipe, which a new run replaces whole); the run that counts
        is judged as any other."""
        env = dict(os.environ, **(env or {}))
        if threads is not None:
            env["OMP_NUM_THREADS"] = str(threads)
        def run():
            return subprocess.run(cls.args.emulator + list(command), stdout=stdout,
                                  stderr=subprocess.PIPE, env=env, timeout=600,
                                  preexec_fn=preexec_fn)

        done = run()
        retries = cls.EMULATOR_RETRIES if cls.args.emulator and stdout is subprocess.PIPE else 0
        for _ in range(retries):
            if not cls.EMULATOR_FAULT.search(done.stderr):
                break
            print(f"the emulator failed ({done.stderr.decode(errors='replace').strip()}); "
                  f"running {command[0]} again", file=sys.stderr)
            done = run()
        return done

    def report(self, run):
        """The pi text of a run that printed exactly one report line and nothing else."""
        out = run.stdout.decode()
        match = re.fullmatch(REPORT + re.escape(self.args.line_end), out)
        self.assertIsNotNone(match, f"not one report line: {out!r}")
        self.assertEqual(run.returncode, 0)
        self.assertEqual(run.stderr, b"")
        return match.group(1)


class FillingOutput:
    """A standard output on which a program has room for so many bytes, as on a disk that fills
    during its write: a write across the edge writes what fits, the next one fails (EFBIG).

    Every file the process writes is held to one size limit (RLIMIT_FSIZE), so the limit is set
    well above what the runtimes' own files take (LLVM's OpenMP runtime makes one of 1 KiB), and
    the output file is filled up to the room before the program starts. SIGXFSZ, which would kill
    the program instead, is ignored, and stays so across exec. Use as a context manager; pass file
    and preexec_fn to the run, then read written."""

    LIMIT = 16384

    def __init__(self, room):
        self.room = room
        self.file = tempfile.TemporaryFile()
        self.file.write(b"\0" * (self.LIMIT - room))
        self.file.flush()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.file.close()

    def preexec_fn(self):
        import resource  # POSIX only, as is preexec_fn
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (self.LIMIT, self.LIMIT))

    def written(self):
        """What the program wrote."""
        self.file.seek(self.LIMIT - self.room)
        return self.file.read()


def read_terminal(leader, limit_s, seen=None):
    """What a pseudo-terminal's leader shows until the program closes its end (or shows nothing for
    limit_s), calling seen(everything so far) after each chunk. POSIX only."""
    import select
    shown = b""
    while True:
        ready, _, _ = select.select([leader], [], [], limit_s)
        if not ready:
            break
        try:
            chunk = os.read(leader, 4096)
        except OSError:  # the program closed its end
            break
        if not chunk:
            break
        shown += chunk
        if seen is not None:
            seen(shown)
    return shown


def interrupted_on_a_terminal(command, env, limit_s=600):
    """Runs the command with standard error on a pseudo-terminal, sends it SIGINT (as Ctrl-C
    would) once a progress line is shown, and returns what the terminal showed and the exit
    status. POSIX only."""
    import pty
    leader, follower = pty.openpty()
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=follower, env=env)
    os.close(follower)
    sent = False

    def interrupt_at_a_progress_line(shown):
        nonlocal sent
        if not sent and re.search(PROGRESS.encode(), shown):
            process.send_signal(signal.SIGINT)
            sent = True

    try:
        shown = read_terminal(leader, limit_s, interrupt_at_a_progress_line)
        process.wait(timeout=limit_s)
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
        os.close(leader)
    return shown, process.returncode
