"""tools/docs on small pages of its own, each planting one kind of falsehood in a tree whose tools
are the project's: each must be found, with the page and the line, and a page that tells the truth
must pass. The project's own pages are checked by the test docs_pages."""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import textwrap
import unittest
import unittest.mock
import zlib

from pibench.docs import generated

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir)
TOOL = [sys.executable, os.path.join(ROOT, "tools", "docs")]

TRUE_PAGE = textwrap.dedent("""\
    # A page

    `bash tools/benchmark --kernels --rounds 25` times the kernels; `tools/pibench/noise.py` has the
    statistics, and every suite runs side by side.

        $ printf 'The value of PI is  3.141592653590 in 12 msec\\n'
        The value of PI is  3.141592653590 in 721 msec
        $ (exit 3); echo "status $?"
        status 3

    <!-- statuses of: tools/test -->
    | status | meaning |
    |---|---|
    | 0 | every suite passed |
    | 1 | a suite failed |
    | 2 | a wrong command line |

    <!-- begin: include data/record.txt -->

        median 12 ms

    <!-- end: include -->

    ## Measurement history

    ### A run, 2026-12-22

        $ false
        (a record: not run)

    | program | median ms |
    |---|---|
    | pi_serial | 943 |
    """)

# (what is planted, the text put in place of the first, what the finding says)
PLANTED = [
    ("a wrong count", ("every suite runs side by side", "the four suites run side by side"),
     "README.md:4: \"four suites\": a count that changes with the code"),
    ("a removed option", ("--kernels --rounds 25", "--kernels --repeat 25"),
     "README.md:3: tools/benchmark has no option --repeat"),
    ("a missing file", ("tools/pibench/noise.py", "tools/pibench/noises.py"),
     "README.md:3: tools/pibench/noises.py: no such file or folder"),
    ("a transcript whose output changed", ("    $ (exit 3)", "    $ (exit 4)"),
     "README.md:8: `(exit 4); echo \"status $?\"` printed\n    status 4\n  where the page shows\n    status 3"),
    ("an exit status the page does not show", ("$ (exit 3); echo \"status $?\"\n    status 3", "$ (exit 3)"),
     "README.md:8: `(exit 3)` ended with status 3, which the page does not show"),
    ("a status the command does not have", ("| 2 | a wrong command line |", "| 2 | a wrong command line |\n| 3 | within noise |"),
     "README.md:12: the statuses shown, [0, 1, 2, 3], are not tools/test's, [0, 1, 2]"),
    ("a figure retyped by hand", ("median 12 ms", "median 11 ms"),
     "README.md:18: the block of include data/record.txt is not what its results give (line 20: '    median 11 ms', "
     "where include writes '    median 12 ms')"),
    ("a measured table in the instructions", ("## Measurement history\n", ""),
     "README.md:30: a measured table typed into the instructions"),
    ("a record without its date", ("## Measurement history\n\n### A run, 2026-12-22\n\n",
                                   "<!-- record: on the development machine -->\n\n"),
     "README.md:26: a record says when it was made (a date, YYYY-MM-DD)"),
]


class Pages(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="pibench-docs-")
        self.addCleanup(shutil.rmtree, self.folder)
        self.root = os.path.join(self.folder, "tree")
        os.makedirs(os.path.join(self.root, "docs", "data"))
        for name in ("tools", "bench", "CMakeLists.txt"):
            os.symlink(os.path.join(ROOT, name), os.path.join(self.root, name))
        with open(os.path.join(self.root, "docs", "data", "record.txt"), "w") as file:
            file.write("median 12 ms\n")
        os.symlink(os.path.join(self.root, "docs", "data"), os.path.join(self.root, "data"))
        self.build = os.path.join(self.folder, "build")
        os.makedirs(self.build)

    def check(self, text, *options):
        with open(os.path.join(self.root, "README.md"), "w") as file:
            file.write(text)
        return subprocess.run(TOOL + ["--root", self.root, "--build", self.build, *options, "README.md"],
                              capture_output=True, text=True, timeout=300)

    def test_a_true_page_passes(self):
        for kind in ("claims", "transcripts", "generated"):
            with self.subTest(kind=kind):
                done = self.check(TRUE_PAGE, "--only", kind)
                self.assertEqual(done.returncode, 0, done.stdout + done.stderr)

    def test_each_planted_falsehood_is_found(self):
        for what, (old, new), says in PLANTED:
            with self.subTest(what=what):
                self.assertIn(old, TRUE_PAGE)
                page = TRUE_PAGE.replace(old, new, 1)
                findings = "".join(self.check(page, "--only", kind).stdout
                                   for kind in ("claims", "transcripts", "generated"))
                self.assertIn(says, findings)

    def test_update_writes_a_changed_transcript_and_a_generated_block_again(self):
        page = TRUE_PAGE.replace("    $ (exit 3)", "    $ (exit 4)").replace("median 12 ms", "median 9 ms")
        self.assertEqual(self.check(page, "--only", "transcripts").returncode, 1)
        for kind in ("transcripts", "generated"):
            done = subprocess.run(TOOL + ["--root", self.root, "--build", self.build, "--only", kind,
                                          "--update", "README.md"], capture_output=True, text=True, timeout=300)
            self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        with open(os.path.join(self.root, "README.md")) as file:
            written = file.read()
        self.assertIn("    $ (exit 4); echo \"status $?\"\n    status 4\n", written)
        self.assertIn("    median 12 ms\n", written)
        # the moving parts of the other transcript are kept as they were, not the run's
        self.assertIn("in 721 msec", written)
        for kind in ("transcripts", "generated"):
            self.assertEqual(subprocess.run(TOOL + ["--root", self.root, "--build", self.build, "--only", kind,
                                                    "README.md"], capture_output=True).returncode, 0)


class Figures(unittest.TestCase):
    def test_a_figure_is_judged_by_the_digests_of_its_results(self):
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "docs", "data"))
            results = os.path.join(root, "docs", "data", "runs.csv")
            with open(results, "w") as file:
                file.write("hosts,ms\n1,10\n")
            source = generated.digest(root, ["docs/data/runs.csv"])
            png = os.path.join(root, "docs", "figure.png")
            # a PNG of one tEXt chunk: all the check reads
            chunk = b"Source\0" + source.encode()
            with open(png, "wb") as file:
                file.write(b"\x89PNG\r\n\x1a\n" + struct.pack(">I", len(chunk)) + b"tEXt" + chunk
                           + struct.pack(">I", zlib.crc32(b"tEXt" + chunk)))
            figures = [("docs/figure.png", ["docs/data/runs.csv"], None)]
            with unittest.mock.patch.object(generated, "FIGURES", figures):
                self.assertEqual(generated.check_figures(root), [])
                with open(results, "a") as file:
                    file.write("2,11\n")  # new results, the figure not drawn again
                findings = generated.check_figures(root)
            self.assertEqual(len(findings), 1)
            self.assertIn("docs/figure.png: not drawn from docs/data/runs.csv as they are", findings[0])


if __name__ == "__main__":
    unittest.main(verbosity=2)
