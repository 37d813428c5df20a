"""The decisions of bash tools/benchmark's measuring, on texts and numbers the tests choose: the
machine's identity from /proc's texts (a processor with two threads a core, one without core ids),
the share of the processors others took and when that makes the machine busy, the rounds that fit
the budget and the processor pinned, whether a run printed the reference, when a guarded refusal is
expected, and the result file's default name."""

import os
import tempfile
import textwrap
import unittest

from pibench import busy, identity
from pibench.machine import document, programs, rounds, shown, table

# Two processors of one core (two threads), then the same core's second thread.
SMT_CPUINFO = textwrap.dedent("""\
    processor\t: 0
    vendor_id\t: GenuineIntel
    cpu family\t: 6
    model\t\t: 85
    model name\t: Intel(R) Xeon(R) Gold 6148 CPU @ 2.40GHz
    stepping\t: 4
    physical id\t: 0
    core id\t\t: 0
    flags\t\t: fpu sse2 ssse3 avx2 avx512f hypervisor

    processor\t: 1
    vendor_id\t: GenuineIntel
    physical id\t: 0
    core id\t\t: 1

    processor\t: 2
    vendor_id\t: GenuineIntel
    physical id\t: 0
    core id\t\t: 0

    processor\t: 3
    vendor_id\t: GenuineIntel
    physical id\t: 0
    core id\t\t: 1
    """)
# A 64-bit ARM kernel's: no vendor, family or core ids.
ARM_CPUINFO = "processor\t: 0\nBogoMIPS\t: 50.00\nFeatures\t: fp asimd\nCPU implementer\t: 0x41\n\n" \
              "processor\t: 1\nBogoMIPS\t: 50.00\nFeatures\t: fp asimd\n"


class Identity(unittest.TestCase):
    def test_the_processor_from_cpuinfo(self):
        cases = [
            (SMT_CPUINFO, {"processor": "Intel(R) Xeon(R) Gold 6148 CPU @ 2.40GHz", "vendor": "GenuineIntel",
                           "family": 6, "model": 85, "stepping": 4, "physical cores": 2, "threads per core": 2,
                           "hypervisor": True}),
            (ARM_CPUINFO, {"processor": None, "vendor": None, "family": None, "model": None, "stepping": None,
                           "physical cores": None, "threads per core": None, "hypervisor": False}),
            ("", {"processor": None, "vendor": None, "family": None, "model": None, "stepping": None,
                  "physical cores": None, "threads per core": None, "hypervisor": None}),
        ]
        for text, facts in cases:
            with self.subTest(text=text[:30]):
                self.assertEqual(identity.processor_facts(text), facts)
        self.assertEqual(identity.processor_flags(SMT_CPUINFO), {"fpu", "sse2", "ssse3", "avx2", "avx512f",
                                                                 "hypervisor"})

    def test_memory_system_and_runtime(self):
        self.assertEqual(identity.memory_bytes("MemFree: 10 kB\nMemTotal:       24680668 kB\n"), 24680668 * 1024)
        self.assertIsNone(identity.memory_bytes("MemTotal: lots\n"))
        self.assertEqual(identity.os_name('NAME="Debian GNU/Linux"\nPRETTY_NAME="Debian GNU/Linux 12 (bookworm)"\n'),
                         "Debian GNU/Linux 12 (bookworm)")
        self.assertIsNone(identity.os_name(None))
        self.assertEqual(identity.runtime_settings({"OMP_NUM_THREADS": "4", "PATH": "/bin", "GOMP_SPINCOUNT": "0",
                                                    "KMP_AFFINITY": "compact", "MY_OMP": "x"}),
                         {"GOMP_SPINCOUNT": "0", "KMP_AFFINITY": "compact", "OMP_NUM_THREADS": "4"})


class Busy(unittest.TestCase):
    def test_the_ticks_of_each_processor(self):
        stat = ("cpu  900 9 90 9000 90 9 9 9 0 0\n"
                "cpu0 100 1 10 1000 10 2 3 4 0 0\n"  # busy: user nice system irq softirq steal
                "cpu1 200 0 20 2000 20 0 0 0 0 0\nintr 12345\n")
        self.assertEqual(busy.processor_ticks(stat), {0: 100 + 1 + 10 + 2 + 3 + 4, 1: 220})

    def test_what_others_took_and_when_the_machine_is_busy(self):
        before, after = {0: 100, 1: 100, 2: 100}, {0: 200, 1: 150, 2: 400}
        self.assertEqual(busy.busy_seconds(before, after, [0, 2], 100), 4.0)
        self.assertIsNone(busy.busy_seconds(before, after, [3], 100))
        self.assertIsNone(busy.busy_seconds(None, after, [0], 100))
        cases = [  # busy seconds, own seconds, capacity: share, busy
            (10.0, 10.0, 10.0, 0.0, False),
            (9.5, 10.0, 10.0, 0.0, False),  # the ticks counted a little less than the usage
            (11.0, 10.0, 10.0, 0.1, False),  # at the limit
            (11.5, 10.0, 10.0, 0.15, True),
            (30.0, 6.0, 30.0, 0.8, True),
            (None, 1.0, 1.0, None, None),
        ]
        for busy_s, own, capacity, share, verdict in cases:
            with self.subTest(busy=busy_s, own=own):
                found = busy.others_share(busy_s, own, capacity)
                if share is None:
                    self.assertIsNone(found)
                else:
                    self.assertAlmostEqual(found, share)
                self.assertEqual(busy.is_busy(found), verdict)

    def test_the_warning_names_the_program_and_the_share(self):
        self.assertIsNone(table.warning(0.05, "pi_parallel"))
        self.assertIn("took 10.5 % of", table.warning(0.105, "pi_parallel"))  # above the limit, as printed
        self.assertIsNone(table.warning(None, None))
        self.assertEqual(table.warning(0.234, "pi_parallel"),
                         "WARNING: the machine was busy: other processes took 23.4 % of the processors pi_parallel "
                         "ran on during its runs (more than 10 %). These times are not this machine's own: do not "
                         "compare them; measure again when it is idle.")


class Rounds(unittest.TestCase):
    def test_the_rounds_that_fit(self):
        cases = [  # seconds of one round: rounds
            (1.0, 30), (0.93, 30), (1.3, 18), (0.5, 60), (0.1, 60), (4.0, 6), (60.0, 6), (0.0, 60)]
        for seconds, count in cases:
            with self.subTest(seconds=seconds):
                self.assertEqual(rounds.chosen_rounds(seconds, 3), count)
        self.assertEqual([rounds.balanced_set(n) for n in (2, 3, 4, 5)], [2, 6, 4, 10])
        self.assertEqual(rounds.chosen_rounds(1.0, 4), 28)

    def test_the_quietest_processor(self):
        before = {0: 10, 1: 10, 2: 10, 3: 10}
        cases = [
            ({0: 20, 1: 12, 2: 30, 3: 15}, [0, 1, 2, 3], 1),
            ({0: 10, 1: 10, 2: 10, 3: 10}, [0, 1, 2, 3], 3),  # equals: the highest
            ({0: 10, 1: 10, 2: 10, 3: 10}, [0, 2], 2),  # only those allowed
            ({0: 10, 1: 10}, [1, 3], 1),  # a processor the ticks do not name is not chosen
        ]
        for after, allowed, chosen in cases:
            with self.subTest(after=after, allowed=allowed):
                self.assertEqual(rounds.quietest(before, after, allowed), chosen)
        self.assertEqual(rounds.quietest(None, None, [0, 5, 3]), 5)


REPORT = "The value of PI is  3.141592653590 in 937 msec\n"
DETAILS = "intervals: 1000000000\nthreads: 15\npath: avx2\nsum: 0x41E7681CC9B2E10A\nmethod: terms\n"


class Outcomes(unittest.TestCase):
    def test_what_counts_as_the_reference(self):
        serial, exact = programs.MEASURED[0], programs.MEASURED[2]
        cases = [  # program, status, output: right, value kept
            (serial, 0, REPORT, True, "3.141592653590"),
            (serial, 0, REPORT.replace("590", "591"), False, "3.141592653591"),
            (serial, 1, REPORT, False, "3.141592653590"),
            (serial, -11, "", False, ""),
            (serial, 0, REPORT + "more\n", False, REPORT + "more\n"),
            (serial, 0, REPORT.rstrip("\n"), False, REPORT.rstrip("\n")),
            (exact, 0, REPORT + DETAILS, True, "3.141592653590"),
            (exact, 0, REPORT + DETAILS.replace("E10A", "E10B"), False, "3.141592653590"),
            (exact, 0, REPORT + DETAILS.replace("1000000000", "100000000"), False, "3.141592653590"),
            (exact, 0, REPORT, False, "3.141592653590"),
        ]
        for program, status, out, right, value in cases:
            with self.subTest(program=program.name, status=status, out=out):
                found = programs.outcome(program, status, out)
                self.assertEqual((found.right, found.value), (right, value))
        found = programs.outcome(exact, 0, REPORT + DETAILS)
        self.assertEqual((found.sum, found.reported_ms, found.details["path"]), ("0x41E7681CC9B2E10A", 937, "avx2"))
        self.assertEqual(len(programs.outcome(serial, 0, "x" * 10000).value), programs.KEPT_OUTPUT)


REFUSAL = ("\nPlease verify that both the operating system and the processor support Intel(R) X87, CMOV, MMX, "
           "FXSAVE, SSE, SSE2, SSE3 and SSSE3 instructions.\n\n")


class Shown(unittest.TestCase):
    def test_when_the_guarded_refusal_is_expected(self):
        cases = [
            ("AuthenticAMD", {"ssse3"}, "on this AuthenticAMD processor"),
            (None, None, "on this processor, which names no vendor"),
            ("GenuineIntel", {"sse2"}, "on this processor without SSSE3"),
            ("GenuineIntel", {"sse2", "ssse3"}, None),
            ("GenuineIntel", None, None),
        ]
        for vendor, flags, expected in cases:
            with self.subTest(vendor=vendor, flags=flags):
                self.assertEqual(shown.refusal_expected(vendor, flags), expected)

    def test_each_output_judged(self):
        guarded, plain = shown.SHOWN[2], shown.SHOWN[0]
        amd, intel = "on this AuthenticAMD processor", None
        cases = [  # program, status, output, expected refusal: right
            (guarded, 1, REFUSAL, amd, True),
            (guarded, 0, REPORT, amd, False),
            (guarded, 1, REFUSAL.replace("Please", "Kindly"), amd, False),
            (guarded, 1, REFUSAL, intel, False),
            (guarded, 0, REPORT, intel, True),
            (plain, 0, REPORT, amd, True),
            (plain, 0, REPORT.replace("590", "591"), intel, False),
            (plain, 1, REPORT, intel, False),
        ]
        for program, status, out, expected, right in cases:
            with self.subTest(program=program.name, status=status, out=out, expected=expected):
                self.assertEqual(shown.verdict(program, status, out, expected)[0], right)
        self.assertEqual(shown.verdict(guarded, 1, REFUSAL, amd)[1],
                         "(refused, as expected on this AuthenticAMD processor: the guarded programs run only on "
                         "GenuineIntel processors with SSSE3)")

    def test_the_lines_shown(self):
        self.assertEqual(shown.lines("pi_serial_guarded", REFUSAL, "(refused)", 19),
                         ["pi_serial_guarded   " + REFUSAL.strip(), " " * 20 + "(refused)"])
        self.assertEqual(shown.lines("pi_serial", REPORT, None, 19), ["pi_serial           " + REPORT.strip()])
        self.assertEqual(shown.lines("pi_serial", "", "(WRONG)", 9), ["pi_serial (no output)", " " * 10 + "(WRONG)"])


class DefaultPath(unittest.TestCase):
    def test_a_file_of_its_own_for_every_run(self):
        with tempfile.TemporaryDirectory() as folder:
            when = 1798200000  # 2026-12-25 12:00:00 UTC
            first = document.default_path("vm", when, folder)
            self.assertEqual(os.path.basename(first), "vm-2026-12-25-120000.json")
            open(first, "w").close()
            second = document.default_path("vm", when, folder)
            self.assertEqual(os.path.basename(second), "vm-2026-12-25-120000-2.json")
            self.assertEqual(os.path.basename(document.default_path("a/b c", when, folder)),
                             "a_b_c-2026-12-25-120000.json")
            self.assertEqual(os.path.basename(document.default_path("", when, folder)),
                             "machine-2026-12-25-120000.json")


if __name__ == "__main__":
    unittest.main(verbosity=2)
