"""pibench/results.py, where a benchmark's JSON goes: which paths it takes (a regular file, none yet,
or a link to either) and which it refuses before a benchmark runs (a missing folder, a folder, a
device, a pipe, a process's open file as /dev/stdout names it, a loop of links); writing through a
link, which stays a link, into a file that keeps its permissions; and a document that is JSON by the
letter, with null where a value is no number."""

import json
import os
import stat
import tempfile
import unittest

from pibench import results


def strict_load(text):
    """The document, refusing the NaN and Infinity that Python's own reader lets through."""
    def refuse(name):
        raise ValueError(f"{name} is not JSON")
    return json.loads(text, parse_constant=refuse)


class Results(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.folder = folder.name

    def path(self, name):
        return os.path.join(self.folder, name)

    def test_the_paths_taken_and_refused(self):
        with open(self.path("earlier.json"), "w") as file:
            file.write("{}\n")
        os.symlink("earlier.json", self.path("link.json"))
        os.symlink("new.json", self.path("link to none.json"))
        os.symlink(os.path.join("no folder", "x.json"), self.path("link into no folder.json"))
        os.symlink("loop b", self.path("loop a"))
        os.symlink("loop a", self.path("loop b"))
        os.mkfifo(self.path("pipe"))
        os.mkdir(self.path("folder"))
        # A file this process has open, which /proc/self/fd and /dev/fd name, as /dev/stdout does
        # the standard output: a test of /dev/stdout itself would replace this test's own output.
        held = os.open(self.path("held.json"), os.O_WRONLY | os.O_CREAT)
        self.addCleanup(os.close, held)
        cases = [  # path, the reason it is refused (None: taken)
            ("earlier.json", None),
            ("new.json", None),
            ("link.json", None),
            ("link to none.json", None),
            (os.path.join("folder", "new.json"), None),
            ("link into no folder.json", f"{self.path('no folder')}: no such folder"),
            (os.path.join("no folder", "x.json"), f"{self.path('no folder')}: no such folder"),
            ("folder", "is not a regular file"),
            ("pipe", "is not a regular file"),
            ("loop a", "is not a regular file"),
            ("/dev/null", "is not a regular file"),
            (f"/proc/self/fd/{held}", "names a file that a process has open"),
            (f"/dev/fd/{held}", "names a file that a process has open"),
        ]
        for name, reason in cases:
            with self.subTest(path=name):
                path = self.path(name)
                refusal = results.check(path)
                if reason is None:
                    self.assertIsNone(refusal)
                    results.write(path, {"taken": name})
                    with open(path) as file:
                        self.assertEqual(strict_load(file.read()), {"taken": name})
                else:
                    self.assertIsNotNone(refusal)
                    self.assertIn(reason, refusal)
                    with self.assertRaises(OSError) as raised:
                        results.write(path, {"taken": name})
                    self.assertIn(reason, str(raised.exception))
        self.assertTrue(stat.S_ISFIFO(os.stat(self.path("pipe")).st_mode), "the pipe stays a pipe")
        self.assertEqual(os.path.getsize(self.path("held.json")), 0, "the open file is not replaced")
        self.assertFalse([name for name in os.listdir(self.folder) if name.startswith(".results-")],
                         "a file left beside them")

    def test_a_link_stays_and_the_file_keeps_its_permissions(self):
        target = self.path("results.json")
        with open(target, "w") as file:
            file.write("{}\n")
        os.chmod(target, 0o640)
        os.symlink("results.json", self.path("latest.json"))
        results.write(self.path("latest.json"), {"rounds": 3})
        self.assertEqual(os.readlink(self.path("latest.json")), "results.json")
        self.assertEqual(stat.S_IMODE(os.stat(target).st_mode), 0o640)
        with open(target) as file:
            self.assertEqual(strict_load(file.read()), {"rounds": 3})

    def test_what_is_no_number_is_null(self):
        nan, infinity = float("nan"), float("inf")
        results.write(self.path("spread.json"), {
            "spread": {"median": 1.5, "cv": nan}, "ms": [1.0, infinity, -infinity], "pair": (nan, 2)})
        with open(self.path("spread.json")) as file:
            self.assertEqual(strict_load(file.read()),
                             {"spread": {"median": 1.5, "cv": None}, "ms": [1.0, None, None], "pair": [None, 2]})


if __name__ == "__main__":
    unittest.main(verbosity=2)
