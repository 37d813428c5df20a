"""tools/test, tools/install-deps and tools/hosts as a user first types them: --help prints the usage
on standard output, with what the script offers and its exit statuses, --version the project's
version, and a wrong option one line and status 2, each doing nothing else. Copies of the scripts run
in a folder of their own, beside the project's CMakeLists.txt, with every command they would start
next (cmake, ctest, cpack, apt-get, dpkg-query, sudo, nproc, wineserver, ip, mktemp, setsid) replaced
by a stand-in that records its start."""

import os
import re
import shutil
import subprocess
import tempfile
import unittest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir)
COMMANDS = ["cmake", "ctest", "cpack", "apt-get", "dpkg-query", "sudo", "nproc", "wineserver", "ip", "mktemp",
            "setsid"]
# Each script, and how its usage and messages name it.
SCRIPTS = {"tools/test": "bash tools/test", "tools/install-deps": "tools/install-deps", "tools/hosts": "tools/hosts"}
# What a script's help must name beside its usage and exit statuses: for tools/hosts, the helpers in the
# folder it gives the command, and the statuses of its own beside the command's.
HELP_NAMES = {
    "tools/test": ["native", "native-clang", "native-asan", "windows"],
    "tools/install-deps": ["--windows"],
    "tools/hosts": ["hostfile", "run HOST", "agent HOST", "cut HOST", "pids HOST", "PIBENCH_HOSTS", "--count N",
                    "--slow HOST=MS+JITTER", "--timeout S", "77 ", "124 "],
}


def project_version():
    with open(os.path.join(ROOT, "CMakeLists.txt")) as file:
        return re.search(r"^project\(pibench VERSION (\S+)", file.read(), re.M).group(1)


class Scripts(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.tree = folder.name
        os.makedirs(os.path.join(self.tree, "tools"))
        for script in SCRIPTS:
            shutil.copy(os.path.join(ROOT, script), os.path.join(self.tree, script))
        shutil.copy(os.path.join(ROOT, "CMakeLists.txt"), self.tree)
        self.started = os.path.join(self.tree, "started.log")
        stand_ins = os.path.join(self.tree, "bin")
        os.makedirs(stand_ins)
        for command in COMMANDS:
            path = os.path.join(stand_ins, command)
            with open(path, "w") as file:
                file.write(f'#!/bin/sh\necho "{command} $*" >> "{self.started}"\nexit 1\n')
            os.chmod(path, 0o755)
        self.env = dict(os.environ, PATH=stand_ins + os.pathsep + os.environ["PATH"])

    def run_script(self, script, *args):
        return subprocess.run(["bash", script, *args], cwd=self.tree, env=self.env,
                              capture_output=True, text=True, timeout=60)

    def assert_nothing_else(self):
        self.assertFalse(os.path.exists(self.started), "started: " + (
            open(self.started).read() if os.path.exists(self.started) else ""))
        self.assertEqual(sorted(os.listdir(self.tree)), ["CMakeLists.txt", "bin", "tools"],
                         "the script made files")

    def test_help_prints_the_usage(self):
        for script in SCRIPTS:
            for option in ("--help", "-h"):
                with self.subTest(script=script, option=option):
                    done = self.run_script(script, option)
                    self.assertEqual(done.returncode, 0, done.stderr)
                    self.assertTrue(done.stdout.startswith(f"usage: {SCRIPTS[script]} ["), done.stdout)
                    self.assertIn("exit status", done.stdout)
                    for name in HELP_NAMES[script]:
                        self.assertIn(name, done.stdout)
                    self.assertNotRegex(done.stdout, r"(?m)^#", "a line of the script's comments")
                    self.assertEqual(done.stderr, "")
                    self.assert_nothing_else()

    def test_version_is_the_projects(self):
        for script in SCRIPTS:
            with self.subTest(script=script):
                done = self.run_script(script, "--version")
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertEqual(done.stdout, f"{script} (pibench) {project_version()}\n")
                self.assert_nothing_else()

    def test_a_wrong_option_is_refused(self):
        for script in SCRIPTS:
            with self.subTest(script=script):
                done = self.run_script(script, "--bogus")
                self.assertEqual(done.returncode, 2)
                self.assertEqual(done.stdout, "")
                self.assertEqual(done.stderr, f"{script}: --bogus: unknown option (see {SCRIPTS[script]} --help)\n")
                self.assert_nothing_else()


if __name__ == "__main__":
    unittest.main(verbosity=2)
