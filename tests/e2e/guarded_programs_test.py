#!/usr/bin/env python3
"""Runs the guarded programs as processes. On a processor that does not qualify (any vendor but
GenuineIntel, or one without every extension up to SSSE3) they print the three-line refusal and
exit 1; on one that does, the report line. Their test-only builds on a stand-in GenuineIntel
identity run the success path on any processor and print the plain programs' pi text. After the
guarded start-up a division by zero ends the process; with the plain state it does not."""

import argparse
import os
import signal
import sys
import tempfile
import unittest

from program_case import ProgramCase, add_runner_options

MESSAGE = ("Please verify that both the operating system and the processor support Intel(R) "
           "{} instructions.")

# Leaf 1 bits of each required feature, in the message's order: (name, edx bits, ecx bits). The
# SSE levels count only together with FXSAVE (edx bit 24).
REQUIRED = [("X87", [0], []), ("CMOV", [15], []), ("MMX", [23], []), ("FXSAVE", [24], []),
            ("SSE", [24, 25], []), ("SSE2", [24, 26], []), ("SSE3", [24], [0]),
            ("SSSE3", [24], [9])]


def missing_features(identity):
    """The names the refusal must list for the processor that cpu_identity described."""
    highest, edx, ecx, vendor = identity.split(maxsplit=3)
    highest, edx, ecx = int(highest, 16), int(edx, 16), int(ecx, 16)
    if highest == 0 or vendor.strip() != "GenuineIntel":
        return [name for name, _, _ in REQUIRED]
    return [name for name, edx_bits, ecx_bits in REQUIRED
            if not all(edx >> b & 1 for b in edx_bits) or not all(ecx >> b & 1 for b in ecx_bits)]


def spoken_list(names):
    return names[0] if len(names) == 1 else ", ".join(names[:-1]) + " and " + names[-1]


class GuardedPrograms(ProgramCase):
    _pi = {}

    def plain_pi(self, path):
        if path not in GuardedPrograms._pi:
            GuardedPrograms._pi[path] = self.report(self.run_program(path))
        return GuardedPrograms._pi[path]

    def test_real_programs_refuse_or_run_as_this_processor_requires(self):
        if self.args.no_cpuid:
            # No leaves and no vendor: every feature is missing.
            missing = missing_features("0 0 0 none")
        else:
            identity = self.run_program(self.args.cpu_identity)
            self.assertEqual(identity.returncode, 0)
            missing = missing_features(identity.stdout.decode())
        end = self.args.line_end
        for path, plain in ((self.args.serial_guarded, self.args.serial),
                            (self.args.parallel_guarded, self.args.parallel)):
            # A pipe and a file: the refusal must be flushed to either before the exit.
            for target in ("pipe", "file"):
                with self.subTest(program=os.path.basename(path), stdout=target):
                    if target == "pipe":
                        run = self.run_program(path)
                        out = run.stdout
                    else:
                        with tempfile.TemporaryFile() as file:
                            run = self.run_program(path, stdout=file)
                            file.seek(0)
                            out = file.read()
                    if missing:
                        expected = end + MESSAGE.format(spoken_list(missing)) + end + end
                        self.assertEqual(out.decode(), expected)
                        self.assertEqual(run.returncode, 1)
                        self.assertEqual(run.stderr, b"")
                    else:
                        run.stdout = out
                        self.assertEqual(self.report(run), self.plain_pi(plain))

    def test_standin_builds_print_the_plain_programs_pi(self):
        if self.args.no_cpuid:
            self.skipTest("no stand-in builds where nothing passes the check")
        cases = ((self.args.serial_standin, self.args.serial, None),
                 (self.args.parallel_standin, self.args.parallel, None),
                 (self.args.parallel_standin, self.args.serial, 1))
        for path, plain, threads in cases:
            with self.subTest(program=os.path.basename(path), threads=threads):
                run = self.run_program(path, threads=threads)
                self.assertEqual(self.report(run), self.plain_pi(plain))

    def test_division_by_zero_ends_only_the_guarded_process(self):
        if self.args.no_cpuid:
            self.skipTest("no traps where nothing passes the check")
        # On a worker thread of the guarded parallel program's region as on the main thread: the
        # start-up arms only the thread that runs it, and Windows threads do not inherit it.
        for thread in ("main", "worker"):
            with self.subTest(thread=thread):
                plain = self.run_program(self.args.trap_probe, "plain", "divide-by-zero", thread)
                self.assertEqual(plain.returncode, 0, plain.stderr)
                self.assertEqual(plain.stdout.decode().split(), ["inf"])
                guarded = self.run_program(self.args.trap_probe, "guarded", "divide-by-zero",
                                           thread)
                self.assertEqual(guarded.returncode, self.args.trap_status, guarded.stderr)
                self.assertEqual(guarded.stdout, b"", "the division returned")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    for program in ("serial", "parallel", "serial-guarded", "parallel-guarded"):
        parser.add_argument("--" + program, required=True)
    # Required unless --no-cpuid says the programs run on a processor of another family.
    for program in ("serial-standin", "parallel-standin", "cpu-identity", "trap-probe"):
        parser.add_argument("--" + program)
    parser.add_argument("--no-cpuid", action="store_true",
                        help="the processor has no CPUID instruction (another family than x86-64): "
                             "the real programs must refuse it, naming every feature")
    add_runner_options(parser)
    parser.add_argument("--trap-status", type=int, default=-signal.SIGFPE,
                        help="exit status of a process ended by a floating-point trap "
                             "(default: killed by SIGFPE)")
    GuardedPrograms.args, rest = parser.parse_known_args()
    if not GuardedPrograms.args.no_cpuid:
        for option in ("serial_standin", "parallel_standin", "cpu_identity", "trap_probe"):
            if getattr(GuardedPrograms.args, option) is None:
                parser.error("--" + option.replace("_", "-") + " is required without --no-cpuid")
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
