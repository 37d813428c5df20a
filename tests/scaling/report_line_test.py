"""Which outputs count as a report line, and what is read from them."""

import unittest

from tool import REPORT
from pibench.scaling.report_line import Report, parse_detailed, parse_report

GUARDED_REFUSAL = ("\nPlease verify that both the operating system and the processor support Intel(R) "
                   "X87, CMOV, MMX, FXSAVE, SSE, SSE2, SSE3 and SSSE3 instructions.\n\n")


class ParseReport(unittest.TestCase):
    def test_report_lines(self):
        cases = [
            ("The value of PI is  3.141592653590 in 1665 msec\n", Report("3.141592653590", 1665)),
            ("The value of PI is  3.141592653590 in 0 msec\n", Report("3.141592653590", 0)),
            ("The value of PI is  3.141592653590 in 4294967295 msec\n", Report("3.141592653590", 4294967295)),
            ("The value of PI is  3.141592653590 in 12 msec\r\n", Report("3.141592653590", 12)),  # console
            # another pi is read as printed; judging it is the sweep's part
            ("The value of PI is  3.141592653591 in 7 msec\n", Report("3.141592653591", 7)),
            (REPORT.format(31.415926535898, 5) + "\n", Report("31.415926535898", 5)),  # fills the field
            (REPORT.format(123.25, 5) + "\n", Report("123.250000000000", 5)),  # wider than the field
        ]
        for output, report in cases:
            with self.subTest(output=output):
                self.assertEqual(parse_report(output), report)

    def test_other_outputs(self):
        good = "The value of PI is  3.141592653590 in 1665 msec\n"
        cases = {
            "nothing": "",
            "the guarded programs' refusal": GUARDED_REFUSAL,
            "no line end": good.rstrip("\n"),
            "two report lines": good + good,
            "a line before it": "OMP: Warning #1\n" + good,
            "a blank line after it": good + "\n",
            "one space of padding": "The value of PI is 3.141592653590 in 1665 msec\n",
            "three spaces of padding": "The value of PI is   3.141592653590 in 1665 msec\n",
            "padding after the number": "The value of PI is 3.141592653590  in 1665 msec\n",
            "eleven decimals": "The value of PI is   3.14159265359 in 1665 msec\n",
            "thirteen decimals": "The value of PI is 3.1415926535898 in 1665 msec\n",
            "padded field too wide": "The value of PI is  31.415926535898 in 1665 msec\n",
            "a negative time": "The value of PI is  3.141592653590 in -1 msec\n",
            "a fractional time": "The value of PI is  3.141592653590 in 16.5 msec\n",
            "no time": "The value of PI is  3.141592653590 in  msec\n",
            "another wording": "The value of pi is  3.141592653590 in 1665 msec\n",
            "a tab for the padding": "The value of PI is \t3.141592653590 in 1665 msec\n",
        }
        for name, output in cases.items():
            with self.subTest(name):
                self.assertIsNone(parse_report(output))


class ParseDetailed(unittest.TestCase):
    REPORT_LINE = "The value of PI is  3.141592653590 in 87 msec\n"
    DETAILS = ("intervals: 1000000000\nthreads: 8\nsum: 0x41E7681CC9B2E10A\nranks: 2\n"
               "rank 0: host vm, threads 4, indices 0 to 500063666, 86 ms\n")

    def test_the_report_and_its_details(self):
        for end in ("\n", "\r\n"):
            with self.subTest(end=repr(end)):
                output = (self.REPORT_LINE + self.DETAILS).replace("\n", end)
                report, details = parse_detailed(output)
                self.assertEqual(report, Report("3.141592653590", 87))
                self.assertEqual(details, {"intervals": "1000000000", "threads": "8",
                                           "sum": "0x41E7681CC9B2E10A", "ranks": "2",
                                           "rank 0": "host vm, threads 4, indices 0 to 500063666, 86 ms"})
        # no details is a parsed output; the sweep refuses it for want of a sum
        self.assertEqual(parse_detailed(self.REPORT_LINE), (Report("3.141592653590", 87), {}))

    def test_other_outputs(self):
        cases = {
            "nothing": "",
            "details before the report": self.DETAILS + self.REPORT_LINE,
            "a bad report line": "The value of PI is 3.141592653590 in 87 msec\n" + self.DETAILS,
            "two report lines": self.REPORT_LINE + self.REPORT_LINE + self.DETAILS,
            "a launcher's notice": self.REPORT_LINE + self.DETAILS + "-" * 74 + "\n",
            "a detail twice": self.REPORT_LINE + self.DETAILS + "sum: 0x41E7681CC9B2E10B\n",
            "a blank line": self.REPORT_LINE + "\n" + self.DETAILS,
            "a detail without a name": self.REPORT_LINE + ": 1\n",
        }
        for name, output in cases.items():
            with self.subTest(name):
                self.assertIsNone(parse_detailed(output))


if __name__ == "__main__":
    unittest.main(verbosity=2)
