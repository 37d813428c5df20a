"""tools/benchmark --compare (bench/compare-results) on the real result files in docs/results/ and on
files made from them with chosen times: the table and the markdown as the comparison's own
functions give them, the verdict by exit status and the flags, and the strict reading, which refuses
with one line and status 2 a file of another version, a truncated one, one whose rounds do not give
its medians, one that is not ours, and results of different interval counts or programs."""

import copy
import json
import os
import tempfile
import unittest

from bench_tools import run_script
from pibench import noise
from pibench.compare import comparison, interval, reading, tables

RESULTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir, "docs", "results")
# The example of the README: this machine on every processor, and under taskset on seven.
EVERY, SEVEN = os.path.join(RESULTS, "epyc-15.json"), os.path.join(RESULTS, "epyc-taskset-7.json")


def compare(*args, cwd=None):
    return run_script("compare-results", *args, cwd=cwd, timeout=120,
                      env=dict(os.environ, PIBENCH_CALLER_FOLDER=cwd or os.getcwd()))


def table_rows(out):
    """The cells of the rows of the printed table, between its header and the empty line after it."""
    lines = out.splitlines()
    start = next(i for i, line in enumerate(lines) if line.startswith("program "))
    end = lines.index("", start)
    return [[cell.strip() for cell in line.split("  ") if cell.strip()] for line in lines[start + 1:end]]


def loaded(path):
    with open(path) as file:
        return json.load(file)


def with_times(document, times, **changes):
    """A copy of the document with each named program's times replaced (its spread made anew, its
    values and sums as many as its times, and the rounds too), and other top-level fields changed."""
    made = copy.deepcopy(document)
    for entry in made["programs"]:
        if entry["name"] in times:
            entry["ms"] = list(times[entry["name"]])
            entry["spread"] = dict(noise.spread(entry["ms"])._asdict())
            for name in ("values", "sums", "reported ms"):
                if entry[name] is not None:
                    entry[name] = (entry[name] * len(entry["ms"]))[:len(entry["ms"])]
            made["rounds"] = len(entry["ms"])
    made.update(changes)
    return made


class CompareCase(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.folder = folder.name
        self.every = loaded(EVERY)

    def write(self, name, content):
        path = os.path.join(self.folder, name)
        with open(path, "w" if isinstance(content, str) else "wb") as file:
            file.write(content)
        return path

    def write_json(self, name, document):
        return self.write(name, json.dumps(document, indent=1))

    def refused(self, says, *args):
        done = compare(*args, cwd=self.folder)
        self.assertEqual((done.returncode, done.stdout), (2, ""), done.stderr)
        self.assertEqual(len(done.stderr.splitlines()), 1, done.stderr)
        self.assertNotIn("Traceback", done.stderr)
        self.assertIn(says, done.stderr)
        return done.stderr


class CommittedResults(CompareCase):
    def test_the_readme_example(self):
        results = [reading.read(EVERY), reading.read(SEVEN)]
        table = comparison.rows(results)
        status, summary = comparison.conclusion(table)
        for args, render in (((), tables.terminal), (("--markdown",), tables.markdown)):
            with self.subTest(args=args):
                done = compare(EVERY, SEVEN, *args)
                self.assertEqual((done.returncode, done.stderr), (status, ""))
                self.assertEqual(done.stdout, render(results, table, summary))
        # Seven processors of fifteen: the programs on every processor are slower, by two or more.
        verdicts = {row.program: row for row in table if row.index == 1}
        for name in ("pi_parallel", "pi_exact"):
            self.assertEqual(verdicts[name].verdict, interval.SLOWER)
            self.assertTrue(1.8 < verdicts[name].ratio.low < verdicts[name].ratio.high < 3.0, verdicts[name])
        self.assertEqual(status, comparison.SLOWER)
        self.assertEqual([p.processors for p in results[1].programs][1], tuple(range(7)))

    def test_a_result_against_itself_is_the_same(self):
        done = compare(EVERY, EVERY)
        self.assertEqual(done.returncode, comparison.SAME, done.stdout)
        rows = table_rows(done.stdout)
        self.assertEqual([row[-4] for row in rows], ["1.000"] * 6)
        self.assertEqual([row[-2] for row in rows], ["-", interval.SAME] * 3)


class Verdicts(CompareCase):
    def test_verdict_flags_and_status_on_chosen_times(self):
        base = [100.0, 101.0, 99.0, 100.5, 99.5, 100.2]
        first = with_times(self.every, {p["name"]: base for p in self.every["programs"]}, busy=False)
        wrong = copy.deepcopy(first)
        wrong["programs"][1]["values"][2] = "3.141592653591"
        wrong_sum = copy.deepcopy(first)
        wrong_sum["programs"][2]["sums"][0] = "0x41E7681CC9B2E10B"
        cases = [  # the results after the first, the exit status, the flags of the second result's rows
            ("the same", [first], comparison.SAME, ["-"]),
            ("slower", [with_times(first, {"pi_parallel": [t * 1.1 for t in base]})], comparison.SLOWER, ["-"]),
            ("faster", [with_times(first, {"pi_serial": [t * 0.9 for t in base]})], comparison.FASTER, ["-"]),
            ("slower wins over faster",
             [with_times(first, {"pi_serial": [t * 0.9 for t in base]}),
              with_times(first, {"pi_exact": [t * 1.1 for t in base]})], comparison.SLOWER, ["-"]),
            ("a busy machine is flagged, its verdict kept", [with_times(first, {}, busy=True)], comparison.SAME,
             ["busy machine"]),
            ("a wrong value", [wrong], comparison.WRONG, ["-", "WRONG result in 1 of 6 runs", "-"]),
            ("a wrong sum", [wrong_sum], comparison.WRONG, ["-", "-", "WRONG result in 1 of 6 runs"]),
        ]
        for name, others, status, flags in cases:
            with self.subTest(name):
                files = [self.write_json("a.json", first)]
                files += [self.write_json(f"{chr(98 + i)}.json", other) for i, other in enumerate(others)]
                done = compare(*files, cwd=self.folder)
                self.assertEqual(done.returncode, status, done.stdout + done.stderr)
                shown = [row[-1] for row in table_rows(done.stdout) if row[-7] == "B"]
                self.assertEqual(shown, flags * (3 // len(flags)), done.stdout)
        # A program slower than in A is named in the last line.
        files = [self.write_json("a.json", first),
                 self.write_json("b.json", with_times(first, {"pi_parallel": [t * 1.1 for t in base]}))]
        self.assertEqual(compare(*files).stdout.splitlines()[-1],
                         "slower than in A: pi_parallel in B (exit status 1)")

    def test_the_page_is_written_beside_the_table(self):
        page = os.path.join(self.folder, "page.html")
        done = compare(EVERY, SEVEN, "--html", "page.html", cwd=self.folder)
        self.assertEqual(done.stderr, "")
        with open(page) as file:
            self.assertTrue(file.read().startswith("<!DOCTYPE html>"))


class Refusals(CompareCase):
    def test_a_file_that_is_not_a_readable_result(self):
        text = json.dumps(self.every, indent=1)
        every = self.every
        programs_document = dict(copy.deepcopy(every), benchmark="programs")
        doubled = with_times(every, {"pi_serial": [2 * t for t in every["programs"][0]["ms"]]})
        doubled["programs"][0]["spread"] = every["programs"][0]["spread"]  # the rounds changed, not the spread
        fewer = copy.deepcopy(every)
        fewer["programs"][1]["ms"].pop()
        more_rounds = dict(copy.deepcopy(every), rounds=every["rounds"] + 1)
        not_a_time = copy.deepcopy(every)
        not_a_time["programs"][0]["ms"][0] = "937"
        no_machine = copy.deepcopy(every)
        del no_machine["machine"]
        other_reference = copy.deepcopy(every)
        other_reference["reference"]["sum"] = "0x41E7681CC9B2E10B"
        rounds = every["rounds"]
        cases = [  # file name, content, what the refusal says
            ("v2.json", dict(copy.deepcopy(every), version=2),
             "v2.json: version 2 of the result schema, where this tools/benchmark reads version 1"),
            ("unversioned.json", {k: v for k, v in every.items() if k != "version"}, "version None of the result"),
            ("other.json", dict(copy.deepcopy(every), schema="someone else's"), "other.json: not a pibench result file"),
            ("list.json", [], "list.json: not a pibench result file"),
            ("programs.json", programs_document,
             "programs.json: the results of tools/benchmark --programs, where --compare reads those of bash "
             "tools/benchmark with no mode"),
            ("half.json", text[:len(text) // 2], "half.json: truncated: the JSON ends before the document does"),
            ("empty.json", "", "empty.json: truncated"),
            ("garbage.json", text.replace('"rounds"', '"rounds" "'), "garbage.json: not JSON (line "),
            ("nan.json", text.replace(f'"rounds": {rounds}', '"rounds": NaN'), "nan.json: not JSON (NaN is not JSON)"),
            ("binary.json", b"\x89PNG\r\n\x1a\n\xff\xfe", "binary.json: not text: not a result file"),
            ("doubled.json", doubled, "doubled.json: pi_serial: its median "),
            ("fewer.json", fewer, f"fewer.json: pi_parallel: {rounds - 1} times where the run had {rounds} rounds"),
            ("more.json", more_rounds, f"more.json: pi_serial: {rounds} times where the run had {rounds + 1} rounds"),
            ("string.json", not_a_time, "string.json: pi_serial: 'ms' holds something that is not a time"),
            ("machine.json", no_machine, "machine.json: no 'machine'"),
            ("label.json", dict(copy.deepcopy(every), label=5), "label.json: 'label' is not str"),
            ("reference.json", other_reference, "reference.json: 'reference' is not the result of 1000000000"),
        ]
        for name, content, says in cases:
            with self.subTest(name):
                if isinstance(content, (str, bytes)):
                    self.write(name, content)
                else:
                    self.write_json(name, content)
                self.refused(says, EVERY, name)
        os.mkdir(os.path.join(self.folder, "folder.json"))
        self.refused("folder.json: not a regular file: not a result file", EVERY, "folder.json")
        os.mkfifo(os.path.join(self.folder, "pipe.json"))  # no writer: opened, it would wait for ever
        self.refused("pipe.json: not a regular file: not a result file", EVERY, "pipe.json")
        self.refused("none.json: cannot be read (No such file or directory)", "none.json", EVERY)

    def test_different_work_is_not_divided(self):
        fewer_intervals = dict(copy.deepcopy(self.every), intervals=100000000)
        without = copy.deepcopy(self.every)
        without["programs"].pop()
        by_runs = copy.deepcopy(self.every)
        by_runs["programs"][2]["command"] += ["--method", "runs"]
        cases = [
            (fewer_intervals, "measured 1000000000 intervals and b.json 100000000: the times of different sums are "
                              "not compared"),
            (without, "measured different programs (pi_exact not run alike in both)"),
            (by_runs, "measured different programs (pi_exact not run alike in both)"),
        ]
        for other, says in cases:
            with self.subTest(says):
                self.write_json("a.json", self.every)
                self.write_json("b.json", other)
                self.refused(says, "a.json", "b.json")

    def test_a_wrong_command_line(self):
        self.refused("needs two result files or more", EVERY)
        self.refused("argument --html: /nonexistent: no such folder", EVERY, SEVEN, "--html", "/nonexistent/x.html")
        self.refused("unrecognized arguments: --csv", EVERY, SEVEN, "--csv")


if __name__ == "__main__":
    unittest.main(verbosity=2)
