"""What every end-to-end test of the programs shares: running one as a process, natively or under
an emulator, and reading its report line."""

import os
import re
import signal
import subprocess
import unittest

REPORT = r"The value of PI is  (3\.\d{12}) in (\d+) msec"


def add_runner_options(parser):
    parser.add_argument("--emulator", action="append", default=[],
                        help="command word to run the programs under (repeatable)")
    parser.add_argument("--line-end", default="\n",
                        type=lambda s: s.encode().decode("unicode_escape"),
                        help="the platform's line end, the only one accepted (default \\n)")


class ProgramCase(unittest.TestCase):
    args = None  # the parsed command line, set by the test script's main

    @classmethod
    def run_program(cls, *command, threads=None, stdout=subprocess.PIPE, preexec_fn=None):
        env = dict(os.environ)
        if threads is not None:
            env["OMP_NUM_THREADS"] = str(threads)
        return subprocess.run(cls.args.emulator + list(command), stdout=stdout,
                              stderr=subprocess.PIPE, env=env, timeout=600,
                              preexec_fn=preexec_fn)

    def report(self, run):
        """The pi text of a run that printed exactly one report line and nothing else."""
        out = run.stdout.decode()
        match = re.fullmatch(REPORT + re.escape(self.args.line_end), out)
        self.assertIsNotNone(match, f"not one report line: {out!r}")
        self.assertEqual(run.returncode, 0)
        self.assertEqual(run.stderr, b"")
        return match.group(1)


def file_size_limit(size):
    """A preexec_fn under which no file the program writes grows past size bytes: a write across the
    limit writes what fits and the next one fails (EFBIG), as on a disk that fills during the
    write. SIGXFSZ, which would kill the program instead, is ignored, and stays so across exec."""
    import resource  # POSIX only, as is preexec_fn

    def limit():
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (size, size))
    return limit
