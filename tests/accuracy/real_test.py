"""tools/accuracy on the built pi_exact, briefly: a few interval counts, the largest among them, so that
the tool and the program's details agree; the bits at 10^9 are the strict loop's, and the error at 10
intervals is the midpoint rule's. It judges no time."""

import argparse
import csv
import os
import subprocess
import sys
import tempfile
import unittest

TOOLS = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir, "tools")


class RealRuns(unittest.TestCase):
    build = None  # set from the command line below

    def test_a_short_sweep(self):
        with tempfile.TemporaryDirectory() as out:
            done = subprocess.run([sys.executable, os.path.join(TOOLS, "accuracy"), "--build", self.build,
                                   "--out", out, "--points", "3"], capture_output=True, text=True, timeout=600)
            self.assertEqual(done.returncode, 0, done.stderr)
            with open(os.path.join(out, "accuracy.csv"), newline="") as file:
                rows = {int(row["intervals"]): row for row in csv.DictReader(file)}
        self.assertEqual(len(rows), 17)  # 10, the one between, 2^52 and the powers of ten
        self.assertTrue({10**k for k in range(1, 16)} | {2**52} <= set(rows), sorted(rows))
        self.assertEqual(rows[10**9]["pi_bits"], "0x400921FB54442EA8")
        # at 10 intervals the rounding is far below the rule's 1/1200, and the next term of the rule's
        # error, about 1.9e-9, shows in the seventh digit
        self.assertEqual(rows[10]["midpoint_rule_error"], "8.333333e-04")
        self.assertEqual(rows[10]["pi_minus_true_pi"][:5], "8.333")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", required=True, help="the build folder of pi_exact")
    args, rest = parser.parse_known_args()
    RealRuns.build = args.build
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
