"""bench/kernel-table on fixtures of sum_bench's JSON report: the spread of the repetitions, the
ratios to the floor with their range and verdict, and the refusals."""

import json
import os
import tempfile
import unittest

from bench_tools import run_script


def repetitions(name, ns_per_term):
    """The report's entries for the repetitions of one benchmark, and an aggregate that must be ignored."""
    runs = [{"name": f"{name}/real_time", "run_name": f"{name}/real_time", "run_type": "iteration",
             "repetitions": len(ns_per_term), "repetition_index": k, "per_term": ns * 1e-9}
            for k, ns in enumerate(ns_per_term)]
    runs.append({"name": f"{name}/real_time_mean", "run_name": f"{name}/real_time", "run_type": "aggregate",
                 "aggregate_name": "mean", "per_term": 99.0})
    return runs


# Repetitions interleave at random in a real report; here the groups and sums come in no useful order.
FIXTURE = (repetitions("parallel/textbook", [0.30, 0.33, 0.36])
           + repetitions("serial/textbook", [2.00, 2.10, 2.20])
           + repetitions("serial/avx2", [1.01, 1.00, 0.99])
           + repetitions("parallel/floor", [0.15, 0.15, 0.15])
           + repetitions("serial/floor", [1.00, 0.98, 1.02])
           + repetitions("serial/divider_floor(avx2)", [0.40, 0.41, 0.39]))


class KernelTable(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)

    def table(self, benchmarks, text=None, *options):
        path = os.path.join(self.folder.name, "sum_bench.json")
        with open(path, "w") as file:
            file.write(text if text is not None else json.dumps({"context": {"num_cpus": 2}, "benchmarks": benchmarks}))
        return path, run_script("kernel-table", path, *options)

    def test_spread_ratios_and_verdicts(self):
        _, done = self.table(FIXTURE)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(done.stdout.splitlines(), [
            "medians of 3 interleaved repetitions, their interquartile range and coefficient of variation; "
            "ratios to the floor of the group",
            "| group | sum | ns per term | q1-q3 | cv | × floor | q1-q3 | vs floor |",
            "|---|---|---|---|---|---|---|---|",
            "| serial | floor | 1.000 | 0.990-1.010 | 2.0% | 1.000 | - | - |",
            "| serial | divider_floor(avx2) | 0.400 | 0.395-0.405 | 2.5% | 0.400 | 0.391-0.409 | faster |",
            # 0.995/1.010 to 1.005/0.990: a difference hidden in the noise
            "| serial | avx2 | 1.000 | 0.995-1.005 | 1.0% | 1.000 | 0.985-1.015 | within noise |",
            "| serial | textbook | 2.100 | 2.050-2.150 | 4.8% | 2.100 | 2.030-2.172 | slower |",
            "| parallel | floor | 0.150 | 0.150-0.150 | 0.0% | 1.000 | - | - |",
            "| parallel | textbook | 0.330 | 0.315-0.345 | 9.1% | 2.200 | 2.100-2.300 | slower |",
        ])

    def test_the_table_as_json(self):
        results = os.path.join(self.folder.name, "kernels.json")
        _, done = self.table(FIXTURE, None, "--json", results, "--build", self.folder.name)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn("| serial | avx2 | 1.000 |", done.stdout, "the table stays")
        with open(results) as file:
            document = json.load(file)
        self.assertEqual((document["benchmark"], document["repetitions"], document["unit"], document["exit status"]),
                         ("kernels", 3, "ns per term", 0))
        self.assertEqual(document["google benchmark context"], {"num_cpus": 2})
        self.assertEqual(document["machine"]["flags"],
                         {"sum_bench": f"unknown (no CMakeCache.txt in {self.folder.name})"})
        sums = {(row["group"], row["sum"]): row for row in document["sums"]}
        self.assertEqual(list(sums)[:2], [("serial", "floor"), ("serial", "divider_floor(avx2)")])
        avx2 = sums[("serial", "avx2")]
        self.assertEqual([round(ns, 9) for ns in avx2["ns per term"]], [1.01, 1.00, 0.99])
        self.assertAlmostEqual(avx2["spread"]["q1"], 0.995)
        self.assertAlmostEqual(avx2["ratio to floor"]["q1"], 0.995 / 1.010)
        self.assertEqual(avx2["ratio to floor"]["verdict"], "within noise")
        self.assertEqual(sums[("parallel", "textbook")]["ratio to floor"]["verdict"], "slower")
        self.assertIsNone(sums[("serial", "floor")]["ratio to floor"])
        self.assertEqual(document["errors"], {})

        done = run_script("kernel-table", os.path.join(self.folder.name, "sum_bench.json"), "--json",
                          os.path.join(self.folder.name, "missing", "kernels.json"))
        self.assertEqual(done.returncode, 1)
        self.assertIn("| serial | avx2 | 1.000 |", done.stdout)
        self.assertIn("kernel-table: the results could not be written to ", done.stderr)

    def test_what_is_no_number_in_the_context_is_null(self):
        # Google Benchmark's context is copied whole, and Python reads a NaN or an infinity in it.
        path = os.path.join(self.folder.name, "sum_bench.json")
        with open(path, "w") as file:
            json.dump({"context": {"num_cpus": 2, "load_avg": [float("nan"), float("inf"), 0.5]},
                       "benchmarks": FIXTURE}, file)
        results = os.path.join(self.folder.name, "kernels.json")
        done = run_script("kernel-table", path, "--json", results)
        self.assertEqual(done.returncode, 0, done.stderr)
        with open(results) as file:
            document = json.loads(file.read(), parse_constant=lambda name: self.fail(f"{name} is not JSON"))
        self.assertEqual(document["google benchmark context"]["load_avg"], [None, None, 0.5])

    def test_the_options_checked_before_the_benchmark(self):
        # bench/build-and-measure asks before sum_bench runs: nothing is read or written.
        missing = os.path.join(self.folder.name, "missing")
        cases = [  # options after --check-options, status, refusal
            ([], 0, ""),
            (["--json", os.path.join(self.folder.name, "kernels.json"), "--build", "build/native"], 0, ""),
            (["--json", os.path.join(missing, "kernels.json")], 2,
             f"kernel-table: --json: {missing}: no such folder (see kernel-table --help)\n"),
            (["--json", self.folder.name], 2,
             f"kernel-table: --json: {self.folder.name} is not a regular file: the results are written to a file "
             f"of their own (see kernel-table --help)\n"),
            (["--json"], 2, "kernel-table: takes sum_bench's JSON report, then --json FILE and --build FOLDER, not "
                            "'--check-options' '--json' (see kernel-table --help)\n"),
        ]
        for options, status, refusal in cases:
            with self.subTest(options=options):
                done = run_script("kernel-table", "--check-options", *options)
                self.assertEqual((done.returncode, done.stdout, done.stderr), (status, "", refusal))
                self.assertEqual(os.listdir(self.folder.name), [])

    def test_a_benchmark_that_reported_an_error(self):
        failed = [{"name": "serial/sse2/real_time", "run_name": "serial/sse2/real_time", "run_type": "iteration",
                   "error_occurred": True, "error_message": "the sum differs from the scalar definition"}]
        _, done = self.table(FIXTURE + failed)
        self.assertEqual(done.returncode, 1)
        self.assertNotIn("sse2", done.stdout)
        self.assertIn("| serial | avx2 |", done.stdout, "the others are still shown")
        self.assertEqual(done.stderr, "kernel-table: serial/sse2 reported an error: the sum differs from the "
                                      "scalar definition\n")

    def test_refusals(self):
        cases = {
            "two repetitions": (repetitions("serial/floor", [1.0, 1.1]), None,
                                "holds 2 repetitions of a benchmark; the spread needs at least 3"),
            "no floor": (repetitions("serial/avx2", [1.0, 1.1, 1.2]), None, "no floor in the group serial"),
            "not JSON": (None, "{", "cannot read"),
            "another JSON": (None, '{"runs": []}', "cannot read"),
            "a time that is no number": (FIXTURE + repetitions("serial/sse2", [1.0, float("nan"), 1.0]), None,
                                         "cannot read"),
            "an infinite time": (FIXTURE + repetitions("serial/sse2", [1.0, float("inf"), 1.0]), None,
                                 "cannot read"),
        }
        for name, (benchmarks, text, says) in cases.items():
            with self.subTest(name):
                path, done = self.table(benchmarks, text)
                self.assertEqual(done.returncode, 2)
                self.assertEqual(done.stdout, "")
                self.assertEqual(len(done.stderr.splitlines()), 1, done.stderr)
                self.assertIn(says, done.stderr)

    def test_command_lines(self):
        for args, given in (([], "none"), (["a.json", "b.json"], "'a.json' 'b.json'"),
                            (["--rounds"], "'--rounds'"), (["a.json", "--json"], "'a.json' '--json'"),
                            (["a.json", "--json", "--build"], "'a.json' '--json' '--build'"),
                            (["a.json", "--json", "x", "--json", "y"],
                             "'a.json' '--json' 'x' '--json' 'y'"),
                            (["a.json", "--rounds", "3"], "'a.json' '--rounds' '3'")):
            with self.subTest(args=args):
                done = run_script("kernel-table", *args)
                self.assertEqual(done.returncode, 2)
                self.assertEqual(done.stderr, "kernel-table: takes sum_bench's JSON report, then "
                                              f"--json FILE and --build FOLDER, not {given} "
                                              "(see kernel-table --help)\n")
        done = run_script("kernel-table", "--help")
        self.assertEqual(done.returncode, 0)
        self.assertTrue(done.stdout.startswith(
            "usage: kernel-table SUM_BENCH.json [--json FILE] [--build FOLDER] | --help | --version\n"))
        done = run_script("kernel-table", os.path.join(self.folder.name, "missing.json"))
        self.assertEqual(done.returncode, 2)
        self.assertIn("cannot read", done.stderr)


if __name__ == "__main__":
    unittest.main(verbosity=2)
