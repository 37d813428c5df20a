#!/usr/bin/env python3
"""Runs pi_exact as a process: its report line and details, against a strict loop written here;
the bad command lines it refuses; its help and version; output that cannot be written, from the
start or half way, on standard output or in the file of --output; and the progress line, drawn on a
terminal only."""

import argparse
import os
import pty
import random
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import unittest

from processes import processor_seconds
from program_case import (PROGRESS, REPORT, FillingOutput, ProgramCase, add_runner_options,
                          interrupted_on_a_terminal, read_terminal)

PHASE_NAMES = ["time plan", "time team", "time ordered pass"]
DETAIL_NAMES = ["intervals", "threads", "path", "boundary path", "sum", "pi", "error",
                "one by one", "method", "terms evaluated", "terms summed again", *PHASE_NAMES,
                "time total"]
# Each time is printed to the microsecond: half a microsecond from the time measured.
PRINTED_ROUNDING_S = 0.5e-6


def strict_loop(n):
    """The sum of the n terms added one at a time, in Python's own IEEE doubles."""
    width = 1.0 / n
    total = 0.0
    for i in range(n):
        x = (i + 0.5) * width
        total += 4.0 / (1.0 + x * x)
    return total


def hex_bits(value):
    return "0x%016X" % struct.unpack(">Q", struct.pack(">d", value))[0]


def widest_path(cpuinfo="/proc/cpuinfo"):
    """The piece-sum path this machine's kernel says it runs, from the flags of its first processor
    (listed only where the kernel saves their registers), or None where there is no such file."""
    try:
        with open(cpuinfo) as text:
            flags = next((line.split(":", 1)[1].split() for line in text
                          if line.split(":", 1)[0].strip() == "flags"), None)
    except OSError:
        return None
    if flags is None:
        return None
    if {"avx", "avx2"} <= set(flags):
        return "avx512" if "avx512f" in flags else "avx2"
    return "sse2"


def signal_name(sig):
    try:
        return signal.Signals(sig).name
    except ValueError:  # a real-time signal between the first and the last
        return f"SIGRTMIN+{sig - signal.SIGRTMIN}"


class Exact(ProgramCase):
    def details(self, *args, threads=None):
        """The report's pi text and the details as a dict, from a run that must succeed."""
        return self.details_and_report(*args, threads=threads)[:2]

    def details_and_report(self, *args, threads=None):
        """details(), and the report line's milliseconds."""
        run = self.run_program(self.args.exact, "--details", *args, threads=threads)
        end = re.escape(self.args.line_end)
        out = run.stdout.decode()
        match = re.fullmatch(REPORT + end + r"((?:[a-z ]+: [^\r\n]+" + end + r")+)", out)
        self.assertIsNotNone(match, f"not a report line and details: {out!r}")
        self.assertEqual((run.returncode, run.stderr), (0, b""))
        lines = match.group(3).split(self.args.line_end)[:-1]
        fields = dict(line.split(": ", 1) for line in lines)
        self.assertEqual(list(fields), DETAIL_NAMES)
        return match.group(1), fields, int(match.group(2))

    def test_default_run_prints_the_serial_pi(self):
        self.assertEqual(self.report(self.run_program(self.args.exact)), "3.141592653590")

    def test_details_of_a_billion_on_any_team(self):
        # Where the full count runs once: on a team of three (the teams' bits are the sums' tests').
        for threads in (3,) if self.args.full_count_once else (1, 3):
            with self.subTest(threads=threads):
                pi, fields = self.details(threads=threads)
                self.assertEqual(pi, "3.141592653590")
                self.assertEqual(fields["intervals"], "1000000000")
                self.assertEqual(fields["threads"], str(threads))
                paths = self.args.paths.split(",")
                self.assertIn(fields["path"], paths)
                # Both chosen by the one rule from the one set: the same path.
                self.assertEqual(fields["boundary path"], fields["path"])
                # On x86-64, the widest the processor has, AVX-512 included.
                expected = widest_path() if "sse2" in paths else None
                if expected is not None:
                    self.assertEqual(fields["path"], expected)
                self.assertEqual(fields["sum"], "0x41E7681CC9B2E10A")
                self.assertEqual(fields["pi"], "0x400921FB54442EA8")
                self.assertEqual(fields["error"], "1.776e-13")
                self.assertRegex(fields["one by one"], r"^[1-9]\d*$")
                self.assertEqual(fields["method"], "terms")
                # Every term at least once; the ones added one by one twice at most.
                evaluated = int(fields["terms evaluated"])
                self.assertGreaterEqual(evaluated, 1000000000)
                self.assertLessEqual(evaluated, 1000000000 + int(fields["one by one"]))
                # By terms each is evaluated once, and those summed again once more each: here
                # the pieces that hold a tie.
                again = int(fields["terms summed again"])
                self.assertEqual(evaluated, 1000000000 + again)
                self.assertGreater(again, 0)

    def test_phase_times_lie_inside_the_run(self):
        # Each phase takes a time of its own, none negative (no sign), and together they are at most the
        # whole sum, which is itself inside the report line's milliseconds (a tick counter that
        # truncates to whole milliseconds may show up to one fewer than the time that passed).
        for method in ("terms", "runs"):
            for threads in (1, 3):
                with self.subTest(method=method, threads=threads):
                    _, fields, msec = self.details_and_report("--method", method, threads=threads)
                    seconds = {}
                    for name in DETAIL_NAMES[-4:]:
                        self.assertRegex(fields[name], r"^\d+\.\d{6} s$", name)
                        seconds[name] = float(fields[name][:-2])
                    self.assertLessEqual(sum(seconds[name] for name in PHASE_NAMES),
                                         seconds["time total"] + 4 * PRINTED_ROUNDING_S)
                    if not self.args.emulator and sys.platform != "win32":
                        # Elsewhere the two counters are different clocks, the ticks as coarse
                        # as a scheduler's quantum.
                        self.assertLessEqual(seconds["time total"],
                                             (msec + 1) / 1000 + PRINTED_ROUNDING_S)

    def test_runs_give_the_same_bits_from_few_terms(self):
        # (intervals, recorded sum, at most this many terms evaluated)
        cases = [(10 ** 9, "0x41E7681CC9B2E10A", 10 ** 9 // 50),
                 (10 ** 12, "0x4286DBAC1CB181A5", 10 ** 6)]
        for n, total, most in cases:
            for threads in (1, 3):
                with self.subTest(n=n, threads=threads):
                    pi, fields = self.details("--method", "runs", "--intervals", str(n),
                                              threads=threads)
                    self.assertEqual(fields["method"], "runs")
                    self.assertEqual(fields["sum"], total)
                    self.assertLess(int(fields["terms evaluated"]), most)
                    self.assertLessEqual(int(fields["threads"]), threads)

    def test_the_end_of_options_ends_them(self):
        self.assertEqual(self.report(self.run_program(self.args.exact, "--intervals", "1000", "--")),
                         "%.12f" % (strict_loop(1000) * (1.0 / 1000)))

    def test_small_counts_match_a_strict_loop(self):
        for n in (1, 2, 7, 1000, 100003):
            for method in ("terms", "runs"):
                with self.subTest(n=n, method=method):
                    self.check_strict_loop(n, "--method", method)

    def check_strict_loop(self, n, *args):
        pi, fields = self.details("--intervals", str(n), *args, threads=2)
        total = strict_loop(n)
        self.assertEqual(fields["sum"], hex_bits(total))
        self.assertEqual(fields["pi"], hex_bits(total * (1.0 / n)))
        self.assertEqual(pi, "%.12f" % (total * (1.0 / n)))
        self.assertEqual(fields["intervals"], str(n))

    def test_bad_command_lines_are_refused(self):
        must = "--intervals: must be a whole number from 1 to 2^52 = 4503599627370496, not "
        cases = [("zero", ["--intervals", "0"], must + "'0'"),
                 ("negative", ["--intervals", "-5"], must + "'-5'"),
                 ("above 2^52", ["--intervals", "4503599627370497"], must + "'4503599627370497'"),
                 ("far above", ["--intervals", "99999999999999999999"],
                  must + "'99999999999999999999'"),
                 ("not whole", ["--intervals", "2.5"], must + "'2.5'"),
                 ("exponent", ["--intervals", "1e9"], must + "'1e9'"),
                 ("trailing junk", ["--intervals", "100x"], must + "'100x'"),
                 ("empty", ["--intervals", ""], must + "''"),
                 ("missing value", ["--intervals"], "--intervals: needs a value N"),
                 ("repeated", ["--intervals", "5", "--intervals", "6"],
                  "--intervals: given more than once"),
                 ("unknown option", ["--fast"], "--fast: unknown option"),
                 ("unknown among words", ["1", "--fast", "2"], "--fast: unknown option"),
                 ("stray argument", ["1000"], "not expected: 1000"),
                 ("stray arguments, in their order", ["a", "b", "c"], "not expected: a b c"),
                 ("unknown method", ["--method", "fast"], "--method: must be terms or runs, not 'fast'"),
                 ("method by number", ["--method", "1"], "--method: must be terms or runs, not '1'"),
                 ("method in capitals", ["--method", "RUNS"],
                  "--method: must be terms or runs, not 'RUNS'"),
                 ("missing method", ["--method"], "--method: needs a value terms|runs"),
                 ("empty output", ["--output", ""], "--output: must name a file"),
                 ("repeated method", ["--method", "runs", "--method", "terms"],
                  "--method: given more than once"),
                 ("value given to a flag", ["--details=no"], "--details: takes no value, not 'no'"),
                 ("true given to a flag", ["--details=true"],
                  "--details: takes no value, not 'true'"),
                 ("empty value given to a flag", ["--details="], "--details: takes no value, not ''"),
                 ("value given to help", ["--help=1"], "--help: takes no value, not '1'"),
                 ("options after the end of options", ["--", "--intervals", "5"],
                  "not expected: --intervals 5"),
                 ("word after the end of options", ["--intervals", "5", "--", "x"],
                  "not expected: x"),
                 ("words on both sides of the end", ["a", "--", "b"], "not expected: a b"),
                 ("unknown option before the end", ["--fast", "--", "x"], "--fast: unknown option"),
                 # A word is shown as typed, quoted where it is empty or holds a space, and its
                 # control characters escaped, so that the message stays one line.
                 ("empty word", [""], "not expected: ''"),
                 ("words holding a space", ["a b", "c"], "not expected: 'a b' c"),
                 ("word beyond ASCII", ["résumé"], "not expected: résumé"),
                 ("full-width digit", ["--intervals", "５"], must + "'５'"),
                 ("newline in a value", ["--intervals", "1\n2"], must + "'1\\n2'"),
                 ("control characters in a method", ["--method", "runs\r\t\x1b"],
                  "--method: must be terms or runs, not 'runs\\r\\t\\x1b'"),
                 ("newline in an unknown option", ["--fa\nst"], "'--fa\\nst': unknown option"),
                 ("newline in a flag's value", ["--details=a\nb"],
                  "--details: takes no value, not 'a\\nb'"),
                 ("newline among words", ["a\nb"], "not expected: 'a\\nb'")]
        for name, args, problem in cases:
            with self.subTest(name):
                run = self.run_program(self.args.exact, *args, env=self.UTF8)
                self.assertEqual(run.returncode, 2)
                self.assertEqual(run.stdout, b"")
                self.assertEqual(run.stderr.decode(),
                                 f"pi_exact: {problem} (see pi_exact --help){self.args.line_end}")

    def test_help_and_version(self):
        run = self.run_program(self.args.exact, "--help")
        self.assertEqual((run.returncode, run.stderr), (0, b""))
        help_text = run.stdout.decode()
        for option in ("--intervals", "--details", "--method", "--output", "--help", "--version", "OMP_NUM_THREADS",
                       "Exit status"):
            self.assertIn(option, help_text)
        self.assertEqual(self.run_program(self.args.exact, "-h").stdout.decode(), help_text)
        # Help wins over any other word, as a user asking for it expects.
        for args in (["--fast", "--help"], ["--intervals", "0", "--help"], ["--help", "--intervals"],
                     ["--details=no", "-h"], ["--method", "fast", "--help"], ["--help", "--", "x"]):
            with self.subTest(args=args):
                run = self.run_program(self.args.exact, *args)
                self.assertEqual((run.returncode, run.stdout.decode(), run.stderr),
                                 (0, help_text, b""))
        run = self.run_program(self.args.exact, "--version")
        self.assertEqual((run.returncode, run.stderr), (0, b""))
        self.assertEqual(run.stdout.decode(),
                         f"pi_exact (pibench) {self.args.version}{self.args.line_end}")

    def failed_write(self, run, what):
        self.assertEqual(run.returncode, 1)
        self.assertEqual(run.stderr.decode(), f"pi_exact: {what} could not be written to standard "
                                              f"output{self.args.line_end}")

    def test_unwritable_output_is_a_failure(self):
        cases = [("read-only file", lambda: open(os.path.abspath(__file__), "rb"))]
        if not self.args.no_dev_full:
            cases.append(("full device", lambda: open("/dev/full", "wb")))
        for case, open_stdout in cases:
            for args, what in (([], "the report line"), (["--details"], "the report line"),
                               (["--help"], "the help"), (["--version"], "the version")):
                with self.subTest(stdout=case, args=args):
                    with open_stdout() as stdout:
                        run = self.run_program(self.args.exact, "--intervals", "1000", *args,
                                               stdout=stdout)
                    self.failed_write(run, what)

    @unittest.skipIf(sys.platform == "win32", "needs a POSIX file-size limit")
    def test_a_write_that_fails_half_way_is_a_failure(self):
        if self.args.emulator:
            # Every file the emulator writes would be held to the limit too: a Wine server it
            # started would save the prefix's registry cut short.
            self.skipTest("the limit would hold for the emulator's own files")
        # 100 bytes take the report line whole and the details or the help in part.
        room = 100
        for args, what in ((["--details"], "the details"), (["--help"], "the help")):
            with self.subTest(args=args), FillingOutput(room) as out:
                run = self.run_program(self.args.exact, "--intervals", "1000", *args,
                                       stdout=out.file, preexec_fn=out.preexec_fn)
                self.failed_write(run, what)
                written = out.written().decode()
                self.assertEqual(len(written), room, written)
                if what == "the details":
                    self.assertRegex(written, "^" + REPORT + re.escape(self.args.line_end) +
                                     "intervals: 1000")

    def test_output_file_holds_what_standard_output_would(self):
        plain = self.run_program(self.args.exact, "--intervals", "1000", "--details")
        # A relative path, which a Windows program under its emulator reads as this folder's too.
        with tempfile.TemporaryDirectory(dir=".") as folder:
            path = os.path.join(os.path.relpath(folder), "report.txt")
            with open(path, "w") as older:
                older.write("a longer report of an earlier run\n" * 100)
            run = self.run_program(self.args.exact, "--intervals", "1000", "--details",
                                   "--output", path)
            with open(path, "rb") as written:
                text = written.read()
            left = os.listdir(folder)
        self.assertEqual((run.returncode, run.stdout, run.stderr), (0, b"", b""))
        # The times of the two runs differ; their lines are the same but for the digits.
        untimed = [re.sub(rb"(time [a-z ]+: )\d+\.\d{6}", rb"\1",
                          re.sub(rb" in \d+ msec", b"", out)) for out in (text, plain.stdout)]
        self.assertEqual(untimed[0], untimed[1])
        self.assertEqual(left, ["report.txt"], "the temporary stays behind")

    @unittest.skipIf(sys.platform == "win32", "needs links, /dev/stdout and signals")
    def test_links_and_descriptors_are_written_through(self):
        if self.args.emulator:
            self.skipTest("the emulator's programs see no POSIX links or descriptors")
        # A link keeps naming the file, which holds the new report; /dev/stdout writes to standard
        # output, whatever it is, and appends to a file the shell opened with >>.
        earlier = b"an earlier line\n"
        with tempfile.TemporaryDirectory() as folder:
            os.mkdir(os.path.join(folder, "reports"))
            target = os.path.join(folder, "reports", "pi.txt")
            link = os.path.join(folder, "report.txt")
            with open(target, "wb") as older:
                older.write(b"an earlier report\n")
            os.symlink(os.path.join("reports", "pi.txt"), link)
            run = self.run_program(self.args.exact, "--intervals", "1000", "--output", link)
            self.assertEqual((run.returncode, run.stdout, run.stderr), (0, b"", b""))
            self.assertEqual(os.readlink(link), os.path.join("reports", "pi.txt"))
            with open(target, "rb") as written:
                self.assertRegex(written.read().decode(), "^" + REPORT + "\n$")
            self.assertEqual(sorted(os.listdir(folder)), ["report.txt", "reports"])
            self.assertEqual(os.listdir(os.path.join(folder, "reports")), ["pi.txt"])

            run = self.run_program(self.args.exact, "--intervals", "1000", "--output", "/dev/stdout")
            self.assertEqual((run.returncode, run.stderr), (0, b""))
            self.assertRegex(run.stdout.decode(), "^" + REPORT + "\n$")

            log = os.path.join(folder, "log.txt")
            with open(log, "wb") as appended:
                appended.write(earlier)
            with open(log, "ab") as appended:
                run = self.run_program(self.args.exact, "--intervals", "1000", "--output",
                                       "/dev/stdout", stdout=appended)
            self.assertEqual((run.returncode, run.stderr), (0, b""))
            with open(log, "rb") as written:
                text = written.read()
            self.assertTrue(text.startswith(earlier), text)
            self.assertRegex(text[len(earlier):].decode(), "^" + REPORT + "\n$")

    # Names in several scripts: Latin with accents, Greek, Cyrillic, CJK, and an emoji (beyond
    # the 16-bit plane, two units of UTF-16).
    NAMES = ["résumé.txt", "αποτέλεσμα.txt", "отчёт.txt", "報告.txt", "π😀.txt"]
    # Wine reads the command line, and makes the names it writes, in the locale's character set.
    UTF8 = {"LC_ALL": "C.UTF-8"}

    def test_names_in_any_script_are_the_files_written(self):
        # Beside each file, the name a program that lost every byte beyond ASCII would write
        # instead, with a report that must stay.
        precious = b"precious\n"
        for name in self.NAMES:
            with self.subTest(name=name), tempfile.TemporaryDirectory(dir=".") as folder:
                folder = os.path.relpath(folder)
                lost = bytes(b if b < 0x80 else ord("?") for b in name.encode())
                with open(os.path.join(os.fsencode(folder), lost), "wb") as decoy:
                    decoy.write(precious)
                path = os.path.join(folder, name)
                run = self.run_program(self.args.exact, "--intervals", "1000", "--output", path,
                                       env=self.UTF8)
                self.assertEqual((run.returncode, run.stdout, run.stderr), (0, b"", b""))
                self.assertEqual(sorted(os.listdir(os.fsencode(folder))),
                                 sorted([name.encode(), lost]))
                with open(path, "rb") as written:
                    self.assertRegex(written.read().decode(),
                                     "^" + REPORT + re.escape(self.args.line_end) + "$")
                with open(os.path.join(os.fsencode(folder), lost), "rb") as decoy:
                    self.assertEqual(decoy.read(), precious)

                # A folder that is not there: the message names the path as typed.
                missing = os.path.join(folder, "no-" + name, name)
                run = self.run_program(self.args.exact, "--intervals", str(2 ** 52), "--output",
                                       missing, env=self.UTF8)
                self.assertEqual((run.returncode, run.stdout), (1, b""))
                self.assertEqual(run.stderr.decode(),
                                 f"pi_exact: {missing} cannot be written: No such file or "
                                 f"directory{self.args.line_end}")

    @unittest.skipIf(sys.platform == "win32", "needs a pseudo-terminal")
    def test_a_message_on_a_terminal_shows_the_words_as_typed(self):
        # Natively the bytes; under Wine the terminal is a Windows console, which reads the bytes
        # it is given in its own code page, and the message must reach it by the wide call.
        # Wine's console moves the cursor where a narrow write had spaces: those sequences are
        # left out, and the line is read as a person would read it.
        words = ["résumé", "αβγ", "отчёт", "報告"]
        leader, follower = pty.openpty()
        process = subprocess.Popen(self.args.emulator + [self.args.exact, *words],
                                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                   stderr=follower, env=dict(os.environ, **self.UTF8))
        os.close(follower)
        try:
            shown = read_terminal(leader, 120)
            process.wait(timeout=120)
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()
            os.close(leader)
        self.assertEqual(process.returncode, 2)
        text = re.sub(rb"\x1b\[[0-9;?]*[A-Za-z]|\r", b"", shown).decode(errors="replace")
        self.assertIn(f"pi_exact: not expected: {' '.join(words)} (see pi_exact --help)\n", text)

    @unittest.skipIf(sys.platform == "win32", "POSIX names are bytes")
    def test_a_name_that_is_not_utf8_is_the_file_written(self):
        if self.args.emulator:
            self.skipTest("the emulator reads the command line as text of the locale")
        # Latin-1 bytes, as an older system's file names are: the same bytes, whatever the locale.
        name = "résumé.txt".encode("latin-1")
        for locale in ("C", "C.UTF-8"):
            with self.subTest(locale=locale), tempfile.TemporaryDirectory() as folder:
                path = os.path.join(os.fsencode(folder), name)
                run = self.run_program(self.args.exact, "--intervals", "1000", "--output", path,
                                       env={"LC_ALL": locale})
                self.assertEqual((run.returncode, run.stdout, run.stderr), (0, b"", b""))
                self.assertEqual(os.listdir(os.fsencode(folder)), [name])

    NOBODY = 65534  # the unprivileged user of Debian and most others

    def run_until_it_sums(self, command):
        """(exit status, stdout, stderr) of a run of days that must end before its sum begins: None
        once it has spent more processor time than any start-up takes (the sum has begun)."""
        process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                   env=dict(os.environ, OMP_NUM_THREADS="1"))
        try:
            while process.poll() is None:
                if processor_seconds(process.pid) > 2.0:
                    return None
                time.sleep(0.02)
            out, err = process.communicate()
            return process.returncode, out, err
        finally:
            if process.poll() is None:
                process.kill()
                process.communicate()

    @unittest.skipIf(sys.platform == "win32", "needs POSIX users and file modes")
    def test_a_file_the_user_may_not_replace_is_refused_at_the_start(self):
        if self.args.emulator:
            self.skipTest("the emulator's programs see no POSIX users")
        if os.geteuid() != 0 or shutil.which("setpriv") is None:
            self.skipTest("needs root and setpriv, to run as another user")
        # As the shell's > refuses a file the user may not write, and where the rename onto it
        # would fail (another user's file in a sticky folder such as /tmp): at once, status 1, the
        # file as it was. Root may write any file, and replaces it, as its > writes it.
        # (case, folder mode, file owner, file mode, user, refused with)
        cases = [("read-only file", 0o777, self.NOBODY, 0o444, self.NOBODY, "Permission denied"),
                 ("another user's file in a sticky folder", 0o1777, 0, 0o666, self.NOBODY,
                  "Operation not permitted"),
                 ("own file in a sticky folder", 0o1777, self.NOBODY, 0o644, self.NOBODY, None),
                 ("read-only file, as root", 0o755, 0, 0o444, 0, None)]
        earlier = b"an earlier report\n"
        for case, folder_mode, owner, mode, user, refused in cases:
            with self.subTest(case), tempfile.TemporaryDirectory() as top:
                os.chmod(top, 0o755)
                folder = os.path.join(top, "reports")
                os.mkdir(folder)
                os.chmod(folder, folder_mode)
                path = os.path.join(folder, "report.txt")
                with open(path, "wb") as older:
                    older.write(earlier)
                os.chown(path, owner, owner)
                os.chmod(path, mode)
                as_user = ["setpriv", f"--reuid={user}", f"--regid={user}", "--clear-groups", "--"]
                if user != 0 and subprocess.run(as_user + [self.args.exact, "--version"],
                                                capture_output=True).returncode != 0:
                    self.skipTest(f"user {user} cannot run {self.args.exact}")
                intervals = str(2 ** 52) if refused else "1000"
                ended = self.run_until_it_sums(
                    as_user + [self.args.exact, "--intervals", intervals, "--output", path])
                self.assertIsNotNone(ended, "the sum began")
                returncode, out, err = ended
                if refused:
                    self.assertEqual((returncode, out, err.decode()),
                                     (1, b"", f"pi_exact: {path} cannot be written: {refused}\n"))
                    with open(path, "rb") as kept:
                        self.assertEqual(kept.read(), earlier)
                    status = os.stat(path)
                    self.assertEqual((status.st_uid, status.st_mode & 0o7777), (owner, mode))
                else:
                    self.assertEqual((returncode, out, err), (0, b"", b""))
                    with open(path, "rb") as written:
                        self.assertRegex(written.read().decode(), "^" + REPORT + "\n$")
                self.assertEqual(os.listdir(folder), ["report.txt"])

    def test_a_read_only_file_is_refused_at_the_start(self):
        if not self.args.windows:
            self.skipTest("a POSIX system lets root replace it; the test as another user is above")
        # Windows' read-only attribute (mode 444 under Wine) stops every user, as cmd's > does. By
        # runs the run is over in moments: a refusal only at its end would say so in other words.
        with tempfile.TemporaryDirectory(dir=".") as folder:
            path = os.path.join(os.path.relpath(folder), "report.txt")
            with open(path, "wb") as older:
                older.write(b"an earlier report\n")
            os.chmod(path, 0o444)
            run = self.run_program(self.args.exact, "--method", "runs", "--intervals",
                                   str(10 ** 12), "--output", path)
            self.assertEqual((run.returncode, run.stdout, run.stderr.decode()),
                             (1, b"", f"pi_exact: {path} cannot be written: Permission denied"
                                      f"{self.args.line_end}"))
            with open(path, "rb") as kept:
                self.assertEqual(kept.read(), b"an earlier report\n")
            self.assertEqual(os.listdir(folder), ["report.txt"])

    # Every signal whose default action ends the process, as signal(7) lists them, real-time ones
    # included; SIGKILL cannot be caught, and is the one that leaves the temporary behind.
    ENDING_SIGNALS = [signal.SIGHUP, signal.SIGINT, signal.SIGQUIT, signal.SIGILL, signal.SIGTRAP,
                      signal.SIGABRT, signal.SIGBUS, signal.SIGFPE, signal.SIGUSR1, signal.SIGSEGV,
                      signal.SIGUSR2, signal.SIGPIPE, signal.SIGALRM, signal.SIGTERM,
                      signal.SIGSTKFLT, signal.SIGXCPU, signal.SIGXFSZ, signal.SIGVTALRM,
                      signal.SIGPROF, signal.SIGIO, signal.SIGPWR, signal.SIGSYS, signal.SIGRTMIN,
                      signal.SIGRTMIN + 5, signal.SIGRTMAX]

    def interrupted_run(self, folder, send, ignored=()):
        """Starts a run of days whose report goes to report.txt in folder, waits until it has begun
        (its temporary is there, or the file was touched), calls send(process), and returns the
        exit status and what the run printed. Every signal starts at its default, but those
        ignored, as a shell's background job or nohup would start it; no core is dumped."""
        path = os.path.join(folder, "report.txt")
        earlier = os.path.getsize(path)

        def start_state():
            import resource
            resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
            for sig in self.ENDING_SIGNALS:
                signal.signal(sig, signal.SIG_IGN if sig in ignored else signal.SIG_DFL)

        # The sanitizers' own handlers of a fault would end the process with their report.
        env = dict(os.environ, OMP_NUM_THREADS="1",
                   ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "") +
                   ":handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:handle_abort=0")
        process = subprocess.Popen(
            [self.args.exact, "--intervals", str(2 ** 52), "--output", path],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env, preexec_fn=start_state)
        try:
            deadline = time.monotonic() + 60
            while (len(os.listdir(folder)) < 2 and os.path.getsize(path) == earlier
                   and process.poll() is None):
                self.assertLess(time.monotonic(), deadline, "no temporary appeared")
                time.sleep(0.02)
            send(process)
            out, err = process.communicate(timeout=60)
        finally:
            if process.poll() is None:
                process.kill()
                process.communicate()
        return process.returncode, out, err

    @unittest.skipIf(sys.platform == "win32", "needs POSIX signals")
    def test_an_interrupted_run_leaves_the_previous_report(self):
        if self.args.emulator:
            self.skipTest("the signal would reach the emulator, not the program")
        # Whatever signal ends the run once it has begun, the file keeps its report, the process
        # ends by that signal and, but for SIGKILL, the temporary is gone.
        earlier = b"an earlier report\n"
        for sig in [*self.ENDING_SIGNALS, signal.SIGKILL]:
            with self.subTest(signal=signal_name(sig)), tempfile.TemporaryDirectory() as folder:
                path = os.path.join(folder, "report.txt")
                with open(path, "wb") as older:
                    older.write(earlier)
                returncode, out, err = self.interrupted_run(
                    folder, lambda process: process.send_signal(sig))
                self.assertEqual((returncode, out, err), (-sig, b"", b""))
                with open(path, "rb") as kept:
                    self.assertEqual(kept.read(), earlier)
                if sig != signal.SIGKILL:
                    self.assertEqual(os.listdir(folder), ["report.txt"])

    @unittest.skipIf(sys.platform == "win32", "needs POSIX signals")
    def test_a_signal_ignored_at_the_start_stays_ignored(self):
        if self.args.emulator:
            self.skipTest("the signal would reach the emulator, not the program")
        # Under nohup a closed terminal's SIGHUP must not end the run; the SIGTERM after it does,
        # and still removes the temporary. Had SIGHUP ended it, the status would be SIGHUP's, which
        # is delivered first of the two.
        def hang_up_then_terminate(process):
            process.send_signal(signal.SIGHUP)
            process.send_signal(signal.SIGTERM)

        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "report.txt"), "wb") as older:
                older.write(b"an earlier report\n")
            returncode, out, err = self.interrupted_run(folder, hang_up_then_terminate,
                                                        ignored=(signal.SIGHUP,))
            self.assertEqual((returncode, out, err), (-signal.SIGTERM, b"", b""))
            self.assertEqual(os.listdir(folder), ["report.txt"])

    def test_unwritable_output_file_is_a_failure(self):
        # A folder that does not exist fails at the start: the run, which would take days, never
        # begins. A full device fails at the write, after the run.
        cases = [("no such folder", "no-such-folder/report.txt", str(2 ** 52))]
        if not self.args.no_dev_full:
            cases.append(("full device", "/dev/full", "1000"))
        for case, path, intervals in cases:
            with self.subTest(case):
                run = self.run_program(self.args.exact, "--intervals", intervals, "--details",
                                       "--output", path)
                self.assertEqual((run.returncode, run.stdout), (1, b""))
                lines = run.stderr.decode().splitlines()
                self.assertEqual(len(lines), 1, lines)
                self.assertIn(path, lines[0])

    def detail_fields(self, run):
        """The details of a run that wrote its report, whatever its standard error holds."""
        self.assertEqual(run.returncode, 0, run.stderr)
        report, *lines = run.stdout.decode().split(self.args.line_end)[:-1]
        self.assertRegex(report, "^" + REPORT + "$")
        return dict(line.split(": ", 1) for line in lines)

    def test_the_team_is_bounded_by_its_work_the_processors_and_the_thread_limit(self):
        if self.args.emulator and sys.platform != "win32" and "sse2" not in self.args.paths:
            self.skipTest("a team of many threads under qemu")
        processors = len(os.sched_getaffinity(0))
        billion = "1000000000"
        _, reference = self.details(threads=1)
        # (OpenMP's variables, intervals, the team by terms)
        cases = [({"OMP_NUM_THREADS": "100000"}, billion, 4 * processors),
                 ({"OMP_NUM_THREADS": "15", "OMP_THREAD_LIMIT": "2"}, billion, 2),
                 ({"OMP_NUM_THREADS": "8"}, "1", 1),
                 # The runtimes read this one each their own way (one wraps it into an int, one
                 # ignores it where a long has 32 bits), but never past the bound.
                 ({"OMP_NUM_THREADS": "99999999999"}, billion, None)]
        for variables, intervals, team in cases:
            for method in ("terms", "runs"):
                with self.subTest(method=method, variables=variables, intervals=intervals):
                    run = self.run_program(self.args.exact, "--details", "--method", method,
                                           "--intervals", intervals, env=variables)
                    fields = self.detail_fields(run)
                    if intervals == billion:
                        self.assertEqual(fields["sum"], reference["sum"])
                    threads = int(fields["threads"])
                    if team is None:
                        self.assertLessEqual(threads, 4 * processors)
                        continue
                    self.assertEqual(run.stderr, b"")
                    if method == "terms":
                        self.assertEqual(threads, team)
                    else:
                        # By runs, the threads that took part.
                        self.assertLessEqual(threads, team)

    def test_a_process_limit_gives_a_smaller_team(self):
        # As a user of its own, so that the limit counts this run's threads alone: the caller and
        # the helpers the system gives, the bits the same. The kernel's count of a user's threads
        # may lag (here one run in sixteen started every thread past the limit), so a run that got
        # more than the limit is made again as another user, a few times; every run must succeed.
        if self.args.emulator or sys.platform == "win32" or os.geteuid() != 0:
            self.skipTest("needs to run natively as root, to change to a user of its own")
        import resource
        _, reference = self.details("--intervals", "10000000", threads=1)
        for limit in (1, 2, 3):
            with self.subTest(limit=limit):
                teams = []
                for _ in range(5):
                    user = random.randrange(2 ** 31, 2 ** 32 - 2)
                    def limited():
                        resource.setrlimit(resource.RLIMIT_NPROC, (limit, limit))
                        os.setgroups([])
                        os.setresgid(user, user, user)
                        os.setresuid(user, user, user)
                    try:
                        # The leak check at the end of a sanitized build would need a thread.
                        run = self.run_program(self.args.exact, "--details", "--intervals",
                                               "10000000", threads=15, preexec_fn=limited,
                                               env={"ASAN_OPTIONS": "detect_leaks=0"})
                    except (PermissionError, subprocess.SubprocessError) as error:
                        self.skipTest(f"user {user} cannot start the program: {error}")
                    fields = self.detail_fields(run)
                    self.assertEqual((run.stderr, fields["sum"]), (b"", reference["sum"]))
                    teams.append(int(fields["threads"]))
                    if teams[-1] == limit:
                        break
                self.assertIn(limit, teams)

    def test_a_memory_limit_ends_the_run_with_one_line(self):
        # The least address space a small run needs, to a megabyte; with 16 megabytes more, the
        # plan of a large count (24 bytes each of its million pieces) cannot be had.
        if self.args.emulator or sys.platform == "win32" or self.args.sanitized:
            self.skipTest("needs to run natively, without the sanitizers' shadow memory")
        import resource
        def limited(megabytes):
            return lambda: resource.setrlimit(resource.RLIMIT_AS, (megabytes << 20,) * 2)
        least = next((megabytes for megabytes in range(4, 512)
                      if self.run_program(self.args.exact, "--intervals", "1000", threads=1,
                                          preexec_fn=limited(megabytes)).returncode == 0), None)
        self.assertIsNotNone(least, "no small run within 512 MiB")
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "r")
            with open(path, "w") as file:
                file.write("precious\n")
            run = self.run_program(self.args.exact, "--intervals", str(2 ** 37), "--output", path,
                                   threads=1, preexec_fn=limited(least + 16))
            self.assertEqual((run.returncode, run.stdout, run.stderr.decode()),
                             (1, b"", f"pi_exact: not enough memory for the sum{self.args.line_end}"))
            with open(path) as file:
                self.assertEqual(file.read(), "precious\n")
            self.assertEqual(os.listdir(folder), ["r"])

    # A run of a few seconds on one thread: 2^33 terms.
    LONG = ["--intervals", str(2 ** 33)]
    INTO_THE_SUM_S = 0.3  # of processor time: far more than a start-up, a tenth of the sum here
    STOPPED_S = 2.5  # beyond the progress line's delay of 2 s

    def test_no_progress_line_when_stderr_is_not_a_terminal(self):
        run = self.run_program(self.args.exact, *self.LONG, threads=1)
        self.assertRegex(self.report(run), r"^3\.14159265\d+$")

    @unittest.skipIf(sys.platform == "win32", "needs a pseudo-terminal")
    def test_progress_line_on_a_terminal_is_cleared_on_ctrl_c(self):
        if self.args.emulator:
            self.skipTest("the emulator's console is not the pseudo-terminal")
        # A run of hours, interrupted once its line is shown: the line is blanked, and the
        # process still ends by the signal, as it would without a line to clear.
        shown, returncode = interrupted_on_a_terminal(
            [self.args.exact, "--intervals", str(2 ** 50)], dict(os.environ, OMP_NUM_THREADS="1"))
        self.assertEqual(returncode, -signal.SIGINT)
        text = shown.decode()
        self.assertRegex(text, PROGRESS)
        self.assertRegex(text, r"\r +\r$")

    @unittest.skipIf(sys.platform == "win32", "needs a pseudo-terminal")
    def test_progress_line_on_a_terminal_is_cleared_at_the_end(self):
        if self.args.emulator:
            self.skipTest("the emulator's console is not the pseudo-terminal")
        leader, follower = pty.openpty()
        env = dict(os.environ, OMP_NUM_THREADS="1")
        process = subprocess.Popen([self.args.exact, *self.LONG], stdout=subprocess.PIPE,
                                   stderr=follower, env=env)
        os.close(follower)
        # The line is drawn once the run has taken two seconds. The run is stopped for longer than
        # that once it is into its sum, so that most of the sum comes after the delay however fast
        # the machine sums.
        while processor_seconds(process.pid) < self.INTO_THE_SUM_S and process.poll() is None:
            time.sleep(0.01)
        process.send_signal(signal.SIGSTOP)
        time.sleep(self.STOPPED_S)
        process.send_signal(signal.SIGCONT)
        shown = read_terminal(leader, 600)
        out, _ = process.communicate(timeout=600)
        os.close(leader)
        self.assertEqual(process.returncode, 0)
        self.assertRegex(out.decode(), "^" + REPORT + "\n$")
        text = shown.decode()
        self.assertRegex(text, PROGRESS)
        # The last thing written blanks the line and returns to its start.
        self.assertRegex(text, r"\r +\r$")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--exact", required=True)
    parser.add_argument("--paths", default="avx2,sse2",
                        help="the block-sum paths this build has, comma-separated")
    parser.add_argument("--project-version", dest="version", required=True,
                        help="the version --version must print")
    add_runner_options(parser)
    parser.add_argument("--windows", action="store_true",
                        help="the program is a Windows one, whose read-only files stop everyone")
    parser.add_argument("--no-dev-full", action="store_true",
                        help="skip the /dev/full case (see programs_test.py)")
    parser.add_argument("--sanitized", action="store_true",
                        help="the program is built with the sanitizers")
    Exact.args, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
