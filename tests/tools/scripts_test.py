"""tools/test, tools/install-deps and tools/hosts as a user first types them: --help prints the usage
on standard output, with what the script offers and its exit statuses, --version the project's
version, and a wrong option one line and status 2, each doing nothing else; and a whole run of
tools/test whose suites fail tests, which names the command that re-runs each of them. Copies of the
scripts run in a folder of their own, beside the project's CMakeLists.txt, with every command they
would start next (cmake, ctest, cpack, apt-get, dpkg-query, sudo, nproc, wineserver, ip, mktemp,
setsid) replaced by a stand-in that records its start, or, for the whole run, by one that plays its
part."""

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


class ScriptCase(unittest.TestCase):
    """Copies of the scripts in a folder of their own, the commands they start replaced."""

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



class Scripts(ScriptCase):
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

    def test_the_hosts_refuse_what_they_cannot_do_before_making_anything(self):
        cases = [  # arguments, the refusal
            (["--timeout", "99999999999999999999"],
             "--timeout takes whole seconds, 0 to 999999999, not '99999999999999999999'"),
            (["--timeout", "-1"], "--timeout takes whole seconds, 0 to 999999999, not '-1'"),
            (["--count", "65"], "--count takes 1 to 64, not '65'"),
            # a command that looks like an option, or is nowhere, is named as typed
            (["--", "-x"], "no command '-x' to run"),
            (["--", "/nonexistent/program", "-x"], "no command '/nonexistent/program' to run"),
        ]
        for args, says in cases:
            with self.subTest(args=args):
                self.setUp()  # a tree of its own, in which nothing has started yet
                done = self.run_script("tools/hosts", *args)
                self.assertEqual((done.returncode, done.stdout), (2, ""))
                self.assertEqual(done.stderr, f"tools/hosts: {says} (see tools/hosts --help)\n")
                self.assert_nothing_else()


# CTest's closing lines for a suite whose tests all passed, and for one with failures: a test whose name
# has a pattern's special characters, one over its time limit, and one skipped, which is no failure.
PASSED_LOG = """\
100% tests passed, 0 tests failed out of 3

Total Test time (real) =   1.00 sec
"""
FAILED_LOG = """\
97% tests passed, 2 tests failed out of 70

Label Time Summary:
tools    =  10.00 sec*proc (5 tests)

Total Test time (real) =  60.00 sec

The following tests did not run:
\t 12 - hosts_launch (Skipped)

The following tests FAILED:
\t 31 - Sums/PathSums.Recorded/avx2+fma (Failed)
\t190 - cluster_waiting (Timeout)
Errors while running CTest
"""
WINDOWS_LOG = """\
99% tests passed, 1 test failed out of 120

The following tests FAILED:
\t  7 - windows_programs (Failed)
Errors while running CTest
"""


class Runs(ScriptCase):
    """A whole run of tools/test whose build steps all succeed, and whose CTest fails tests in the
    native and windows suites: after the end of each failed suite's log it prints, for each failed
    test, the command that re-runs just it."""

    def stand_in(self, path, body):
        with open(path, "w") as file:
            file.write(f"#!/bin/sh\n{body}\n")
        os.chmod(path, 0o755)

    def test_the_suites_share_the_processors(self):
        # Among the six suites three compilers a processor, and in each suite a test a processor, at
        # least two at once: the jobs every cmake --build and ctest of a run was given.
        stand_ins, jobs = os.path.join(self.tree, "bin"), os.path.join(self.tree, "jobs.log")
        self.stand_in(os.path.join(self.tree, "tools", "install-deps"), "exit 0")
        self.stand_in(os.path.join(self.tree, "tools", "wine-session"), 'exec "$@"')
        self.stand_in(os.path.join(stand_ins, "cpack"), "exit 0")
        self.stand_in(os.path.join(stand_ins, "cmake"), f'[ "$1" != --build ] || echo "build $*" >>"{jobs}"')
        self.stand_in(os.path.join(stand_ins, "ctest"), f'echo "ctest $*" >>"{jobs}"')
        for processors, build, tests in ((1, 1, 2), (2, 1, 2), (15, 8, 15), (64, 32, 64)):
            with self.subTest(processors=processors):
                if os.path.exists(jobs):
                    os.remove(jobs)
                self.stand_in(os.path.join(stand_ins, "nproc"), f"echo {processors}")
                done = self.run_script("tools/test")
                self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
                with open(jobs) as log:
                    given = sorted(set(line.split(" ", 1)[0] + " " + line.rsplit("-j ", 1)[-1].strip()
                                       for line in log if "-j " in line))
                    log.seek(0)
                    self.assertEqual(len(log.read().splitlines()), 12, "a build and a CTest for each suite")
                self.assertEqual(given, [f"build {build}", f"ctest {tests}"])

    def test_each_failed_test_has_the_command_that_reruns_it(self):
        stand_ins, logs = os.path.join(self.tree, "bin"), os.path.join(self.tree, "ctest-logs")
        self.stand_in(os.path.join(self.tree, "tools", "install-deps"), "exit 0")
        self.stand_in(os.path.join(self.tree, "tools", "wine-session"), 'exec "$@"')
        self.stand_in(os.path.join(stand_ins, "cmake"), "exit 0")
        # The package presets, as cpack lists them; making the packages succeeds.
        self.stand_in(os.path.join(stand_ins, "cpack"),
                      '[ "$1" != --list-presets ] || printf \'Available package presets:\\n\\n  "native"\\n'
                      '  "windows"\\n  "aarch64"\\n\'')
        self.stand_in(os.path.join(stand_ins, "nproc"), "echo 2")
        # CTest prints its preset's closing lines, and fails where they list a failed test.
        os.makedirs(logs)
        for preset, log in (("native", FAILED_LOG), ("native-clang", PASSED_LOG), ("native-asan", PASSED_LOG),
                            ("windows", WINDOWS_LOG)):
            with open(os.path.join(logs, preset), "w") as file:
                file.write(log)
        self.stand_in(os.path.join(stand_ins, "ctest"),
                      f'[ "$1 $3 $4" = "--preset -j 2" ] || exit 99\ncat "{logs}/$2"\n'
                      f'! grep -q "^The following tests FAILED:$" "{logs}/$2" || exit 8')
        done = self.run_script("tools/test")
        self.assertEqual(done.returncode, 1, done.stdout + done.stderr)
        # Each "== TITLE:" line, and the lines under it up to an empty one.
        blocks = {block.split(":\n", 1)[0]: block.split(":\n", 1)[1].split("\n\n")[0].splitlines()
                  for block in done.stdout.split("\n== ")[1:]}
        self.assertEqual(sorted(blocks), ["each failed test of native, alone", "each failed test of windows, alone",
                                          "native failed; the end of build/test-logs/native.log",
                                          "windows failed; the end of build/test-logs/windows.log"], done.stdout)
        self.assertEqual(blocks["each failed test of native, alone"], [
            "  ctest --preset native -R '^Sums/PathSums\\.Recorded/avx2\\+fma$' --output-on-failure",
            "  ctest --preset native -R '^cluster_waiting$' --output-on-failure"])
        self.assertEqual(blocks["each failed test of windows, alone"], [
            "  bash tools/wine-session ctest --preset windows -R '^windows_programs$' --output-on-failure"])
        # The summary: a skipped test counted apart from those that passed, and a failed suite's
        # packages, which are not made, said to be so.
        summary = {line.split()[0]: line for line in done.stdout.split("\nsuite ", 1)[1].splitlines()[1:8]}
        step = r"\d+:\d\d"  # the steps' times, which a loaded machine lengthens
        self.assertRegex(summary["native"], rf"^native +FAILED \(tests\) .* 67 passed, 1 skipped, 2 failed +"
                                            rf"configure {step} build {step} tests {step} packages not made$")
        self.assertRegex(summary["windows"], r" 119 passed, 0 skipped, 1 failed .* packages not made$")
        self.assertRegex(summary["native-clang"], rf"^native-clang +passed .* 3 passed, 0 skipped, 0 failed +"
                                                  rf"configure {step} build {step} tests {step}$")
        self.assertEqual(done.stdout.splitlines()[-1], "tests: 192 passed, 1 skipped, 3 failed")

    def test_a_step_that_fails_without_a_word_is_named_with_its_status(self):
        stand_ins = os.path.join(self.tree, "bin")
        self.stand_in(os.path.join(self.tree, "tools", "install-deps"), "exit 0")
        # The Wine session ends before CTest starts, printing nothing.
        self.stand_in(os.path.join(self.tree, "tools", "wine-session"), "exit 3")
        self.stand_in(os.path.join(stand_ins, "cmake"), "exit 0")
        self.stand_in(os.path.join(stand_ins, "cpack"), "exit 0")
        self.stand_in(os.path.join(stand_ins, "nproc"), "echo 2")
        self.stand_in(os.path.join(stand_ins, "ctest"), "echo '100% tests passed, 0 tests failed out of 3'")
        done = self.run_script("tools/test")
        self.assertEqual(done.returncode, 1, done.stdout + done.stderr)
        end = done.stdout.split("== windows failed; the end of build/test-logs/windows.log:\n", 1)[1]
        self.assertEqual(end.split("\n\n")[0].splitlines()[-1],
                         "tools/test: the tests step of windows ended with exit status 3")


class WineSession(unittest.TestCase):
    """tools/wine-session's set-up where Wine fails: each failed step one line and status 1, the
    command not run; a server start refused while an old server still holds the prefix, made again."""

    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.tree = folder.name
        os.makedirs(os.path.join(self.tree, "tools"))
        shutil.copy(os.path.join(ROOT, "tools", "wine-session"), os.path.join(self.tree, "tools"))
        self.bin = os.path.join(self.tree, "bin")
        os.makedirs(self.bin)
        self.env = dict(os.environ, PATH=self.bin + os.pathsep + os.environ["PATH"])

    def stand_in(self, command, body):
        path = os.path.join(self.bin, command)
        with open(path, "w") as file:
            file.write(f"#!/bin/sh\n{body}\n")
        os.chmod(path, 0o755)

    def session(self):
        return subprocess.run(["bash", "tools/wine-session", "echo", "the command ran"], cwd=self.tree,
                              env=self.env, capture_output=True, text=True, timeout=120)

    def test_each_failed_step_is_one_line(self):
        prefix = os.path.join(self.tree, "build", "wine")
        cases = [
            ("the prefix", 'case "$1" in --init) exit 5;; esac', "exit 0",
             f"tools/wine-session: could not make the Wine prefix {prefix} (exit status 5)"),
            # Every start of the persistent server refused.
            ("the server", "touch \"$WINEPREFIX/system.reg\"", '[ "$1" != -p ] || exit 7',
             f"tools/wine-session: could not start the Wine server of {prefix} (exit status 7)"),
            ("the services", 'case "$1" in --init) touch "$WINEPREFIX/system.reg";; *) exit 6;; esac', "exit 0",
             f"tools/wine-session: Wine's services did not start in {prefix} (exit status 6)"),
        ]
        for name, wineboot, wineserver, line in cases:
            with self.subTest(name):
                shutil.rmtree(os.path.join(self.tree, "build"), ignore_errors=True)
                self.stand_in("wineboot", wineboot)
                self.stand_in("wineserver", wineserver)
                done = self.session()
                self.assertEqual((done.returncode, done.stdout, done.stderr), (1, "", line + "\n"))

    def test_a_server_start_refused_while_the_old_one_ends_is_made_again(self):
        self.stand_in("wineboot", 'touch "$WINEPREFIX/system.reg"')
        # The first start of the persistent server is refused, the second taken.
        self.stand_in("wineserver", f'[ "$1" != -p ] && exit 0; [ -e "{self.tree}/once" ] && exit 0; '
                                    f'touch "{self.tree}/once"; exit 2')
        done = self.session()
        self.assertEqual((done.returncode, done.stdout, done.stderr), (0, "the command ran\n", ""))


if __name__ == "__main__":
    unittest.main(verbosity=2)
