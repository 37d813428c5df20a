"""bench/compare-cluster on stand-in programs and a stand-in MPI launcher, on two processors: the table
and the goal lines it prints, and the same as JSON with --json, on this machine and across test hosts
(a stand-in for tools/hosts' folder of helpers); a launcher that is not there; and Ctrl-C, here and
inside the test hosts of tools/hosts itself, where root may make them."""

import json
import os
import re
import signal
import subprocess
import sys
import tempfile
import textwrap
import time
import unittest

from bench_tools import BENCH

SUM = "0x41E7681CC9B2E10A"


def write(path, body):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as file:
        file.write(f"#!{sys.executable}\n" + textwrap.dedent(body))
    os.chmod(path, 0o755)


# pi_exact takes 100 ms; pi_cluster 105 ms on one rank (within the goal of 1.15 × pi_exact) and
# 130 ms on two (beyond it).
# Across hosts, 105 ms on four (within the goal of 1.10 there). A run removes the folder that
# STANDIN_REMOVES names, if any.
PROGRAM = f"""\
import os, shutil
ranks = int(os.environ.get("OMPI_COMM_WORLD_SIZE", "0"))
if "STANDIN_REMOVES" in os.environ:
    shutil.rmtree(os.environ["STANDIN_REMOVES"], ignore_errors=True)
print("The value of PI is  3.141592653590 in %d msec" % {{0: 100, 1: 105, 2: 130, 4: 105}}[ranks])
print("intervals: 1000000000")
print("sum: {SUM}")
"""
LAUNCHER = """\
import os, sys
args, ranks = sys.argv[1:], 1
while args[0].startswith("-"):
    if args[0] == "-np":
        ranks = int(args[1])
    args = args[2:] if args[0] in ("-np", "-x", "--bind-to") else args[1:]
os.execve(args[0], args, dict(os.environ, OMPI_COMM_WORLD_SIZE=str(ranks)))
"""
# The launcher across hosts, with the options compare-cluster --hosts gives it, and the fixture's
# helper that runs a command in a host, here where the stand-in is.
HOSTS_LAUNCHER = """\
import os, sys
args, ranks = sys.argv[1:], 1
words = {"-q": 1, "--hostfile": 2, "--mca": 3, "--bind-to": 2, "-np": 2, "-x": 2}
while args[0].startswith("-"):
    if args[0] == "-np":
        ranks = int(args[1])
    args = args[words[args[0]]:]
os.execvpe(args[0], args, dict(os.environ, OMPI_COMM_WORLD_SIZE=str(ranks)))
"""
RUN_IN_HOST = """\
import os, sys
os.execvp(sys.argv[2], sys.argv[2:])
"""


class CompareCluster(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)
        self.build = os.path.join(self.folder.name, "build")
        write(os.path.join(self.build, "exact", "pi_exact"), PROGRAM)
        write(os.path.join(self.build, "cluster", "pi_cluster"), PROGRAM)
        self.mpirun = os.path.join(self.folder.name, "mpirun")
        write(self.mpirun, LAUNCHER)

    def compare(self, *args, env=None):
        two = sorted(os.sched_getaffinity(0))[:2]
        if len(two) < 2:
            self.skipTest("needs two processors")
        return subprocess.run([sys.executable, os.path.join(BENCH, "compare-cluster"), "--build", self.build,
                               "--rounds", "3", "--mpirun", self.mpirun, *args], capture_output=True, text=True,
                              timeout=300, preexec_fn=lambda: os.sched_setaffinity(0, two), env=env)

    def test_the_table_and_its_json(self):
        results = os.path.join(self.folder.name, "cluster.json")
        done = self.compare("--json", results)
        self.assertEqual(done.returncode, 1, done.stderr)
        lines = done.stdout.splitlines()
        self.assertEqual(lines[3:6], [
            "| pi_exact | 2 threads | 100 | 100-100 | 0.0% | 1.000 | 1.000-1.000 | 1.000 |",
            "| pi_cluster | 1 × 2 | 105 | 105-105 | 0.0% | 1.050 | 1.050-1.050 | 1.050 |",
            "| pi_cluster | 2 × 1 | 130 | 130-130 | 0.0% | 1.300 | 1.300-1.300 | 1.300 |"])
        self.assertEqual(lines[-2:], [
            "pi_cluster 1 × 2: 1.050 × pi_exact on as many threads (q1-q3 1.050-1.050), goal below 1.15: met",
            "pi_cluster 2 × 1: 1.300 × pi_exact on as many threads (q1-q3 1.300-1.300), goal below 1.15: NOT met"])

        with open(results) as file:
            document = json.load(file)
        self.assertEqual((document["benchmark"], document["intervals"], document["rounds"], document["processors"],
                          document["sum"], document["exit status"]), ("cluster", 10**9, 3, 2, SUM, 1))
        self.assertEqual(sorted(document["machine"]["flags"]), ["pi_cluster", "pi_exact"])
        runs = document["runs"]
        self.assertEqual([(run["program"], run["ranks"], run["threads"], run["ms"]) for run in runs],
                         [("pi_exact", None, 2, [100] * 3), ("pi_cluster", 1, 2, [105] * 3),
                          ("pi_cluster", 2, 1, [130] * 3)])
        self.assertEqual(runs[2]["spread"], {"median": 130, "q1": 130, "q3": 130, "low": 130, "high": 130,
                                             "cv": 0.0})
        self.assertAlmostEqual(runs[1]["ratio to pi_exact, equal threads"]["q3"], 1.05)
        self.assertAlmostEqual(runs[2]["ratio to pi_exact, 2 threads"]["median"], 1.3)
        self.assertNotIn("goal", runs[0])
        self.assertEqual([run["goal"] for run in runs[1:]],
                         [{"below": 1.15, "verdict": "met"}, {"below": 1.15, "verdict": "NOT met"}])

    def test_across_hosts_the_json_too(self):
        hosts = os.path.join(self.folder.name, "hosts")
        write(os.path.join(hosts, "run"), RUN_IN_HOST)
        launcher = os.path.join(self.folder.name, "hosts-mpirun")
        write(launcher, HOSTS_LAUNCHER)
        results = os.path.join(self.folder.name, "hosts.json")
        done = self.compare("--hosts", "--intervals", "100000000", "--mpirun", launcher, "--json", results,
                            env=dict(os.environ, PIBENCH_HOSTS=hosts))
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(done.stdout.splitlines()[-1],
                         "pi_cluster, 4 hosts: 1.050 × pi_exact on as many threads (q1-q3 1.050-1.050), goal "
                         "below 1.1: met")
        with open(results) as file:
            document = json.load(file)
        self.assertEqual((document["benchmark"], document["intervals"], document["rounds"], document["sum"],
                          document["exit status"]), ("cluster across hosts", 10**8, 3, SUM, 0))
        runs = document["runs"]
        self.assertEqual([(run["program"], run.get("layout"), run["hosts"], run["threads"], run["ms"]) for run in runs],
                         [("pi_exact", None, None, 2, [100] * 3), ("pi_exact", None, None, 4, [100] * 3),
                          ("pi_cluster", "1 host", ["node1"], 2, [105] * 3),
                          ("pi_cluster", "2 hosts", ["node1", "node2"], 1, [130] * 3),
                          ("pi_cluster", "4 hosts", ["node1", "node2", "node3", "node4"], 1, [105] * 3),
                          ("pi_cluster", "4 hosts, one slow", ["node1", "node2", "node3", "node5"], 1, [105] * 3)])
        self.assertAlmostEqual(runs[3]["ratio to pi_exact, equal threads"]["median"], 1.3)
        self.assertEqual([len(run["launch ms"]) for run in runs[2:]], [3] * 4)
        self.assertEqual([run.get("goal") for run in runs],
                         [None] * 4 + [{"below": 1.10, "verdict": "met"}, None])

    def test_results_that_cannot_be_written(self):
        # Refused before any run where the folder is missing...
        missing = os.path.join(self.folder.name, "no folder")
        done = self.compare("--json", os.path.join(missing, "cluster.json"))
        self.assertEqual((done.returncode, done.stdout), (2, ""))
        self.assertEqual(done.stderr, f"compare-cluster: argument --json: {missing}: no such folder "
                                      f"(see compare-cluster --help)\n")
        # ...and, where the folder goes during the runs, the table printed all the same.
        gone = os.path.join(self.folder.name, "gone")
        os.mkdir(gone)
        results = os.path.join(gone, "cluster.json")
        done = self.compare("--json", results, env=dict(os.environ, STANDIN_REMOVES=gone))
        self.assertEqual(done.returncode, 4)
        self.assertIn("| pi_cluster | 2 × 1 |", done.stdout, "the table is printed all the same")
        self.assertTrue(done.stderr.startswith(f"compare-cluster: the results could not be written to {results}: "),
                        done.stderr)

    def test_a_launcher_that_is_not_there(self):
        for mode in ([], ["--hosts"], ["--hosts", "--sweep"]):
            with self.subTest(mode=mode):
                done = self.compare(*mode, "--mpirun", "/nonexistent")
                self.assertEqual((done.returncode, done.stdout), (4, ""))
                self.assertEqual(done.stderr, "compare-cluster: no MPI launcher /nonexistent: name an executable "
                                              "file or a command on PATH with --mpirun\n")

    def test_a_launcher_that_cannot_start(self):
        with open(self.mpirun, "w") as file:  # found by its path, with no interpreter to start it
            file.write("#!/nonexistent/interpreter\n")
        done = self.compare("--mpirun", self.mpirun)
        self.assertEqual(done.returncode, 4)
        self.assertEqual(len(done.stderr.splitlines()), 1, done.stderr)
        self.assertTrue(done.stderr.startswith(f"compare-cluster: {self.mpirun} could not be started: "), done.stderr)


# A stand-in for pi_exact and for the launcher that never ends: it starts a process inside test host
# node2 where there are test hosts, says it is running (the fixture's folder into STANDIN_READY), and
# sleeps.
SLEEPER = """import os, subprocess, sys, time
hosts = os.environ.get("PIBENCH_HOSTS", "")
if hosts:
    subprocess.Popen([os.path.join(hosts, "run"), "node2", "sleep", os.environ["STANDIN_SLEEP"]])
with open(os.environ["STANDIN_READY"] + ".part", "w") as ready:
    ready.write(hosts)
os.rename(os.environ["STANDIN_READY"] + ".part", os.environ["STANDIN_READY"])
time.sleep(600)
"""


class Interrupted(unittest.TestCase):
    """Ctrl-C (SIGINT to the terminal's process group) or a SIGINT to the benchmark alone, during a
    run: one line and status 130; across hosts, only once the fixture is torn down, with nothing of it
    left."""
    SLEEP = f"602.{os.getpid()}"

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)
        self.build = os.path.join(self.folder.name, "build")
        write(os.path.join(self.build, "exact", "pi_exact"), SLEEPER)
        write(os.path.join(self.build, "cluster", "pi_cluster"), SLEEPER)
        self.mpirun = os.path.join(self.folder.name, "mpirun")
        write(self.mpirun, SLEEPER)
        self.ready = os.path.join(self.folder.name, "ready")

    def interrupt(self, mode, to_group):
        """The finished benchmark, interrupted once a program of it runs, and the fixture's folder."""
        env = dict(os.environ, STANDIN_READY=self.ready, STANDIN_SLEEP=self.SLEEP)
        env.pop("PIBENCH_HOSTS", None)
        benchmark = subprocess.Popen([sys.executable, os.path.join(BENCH, "compare-cluster"), "--build", self.build,
                                      "--rounds", "3", "--mpirun", self.mpirun, *mode], env=env,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                                     start_new_session=True)

        def end():
            if benchmark.poll() is None:
                os.killpg(benchmark.pid, signal.SIGKILL)
            benchmark.communicate()
        self.addCleanup(end)
        deadline = time.monotonic() + 120
        while not os.path.exists(self.ready) and benchmark.poll() is None and time.monotonic() < deadline:
            time.sleep(0.05)
        if benchmark.poll() == 77:
            self.skipTest("this machine does not allow network namespaces here")
        self.assertTrue(os.path.exists(self.ready), "no program started")
        with open(self.ready) as ready:
            hosts = ready.read()
        if to_group:
            os.killpg(benchmark.pid, signal.SIGINT)
        else:
            benchmark.send_signal(signal.SIGINT)
        out, err = benchmark.communicate(timeout=120)
        return benchmark.returncode, out, err, hosts

    def test_on_this_machine(self):
        status, out, err, _ = self.interrupt([], to_group=True)
        self.assertEqual((status, out, err), (130, "", "compare-cluster: interrupted, nothing written\n"))

    def test_across_test_hosts(self):
        if os.geteuid() != 0:
            self.skipTest("the test hosts are network namespaces, which only root can make")
        for to_group in (True, False):
            with self.subTest(to="the process group, as Ctrl-C" if to_group else "the benchmark alone"):
                if os.path.exists(self.ready):
                    os.remove(self.ready)
                status, out, err, hosts = self.interrupt(["--hosts", "--intervals", "100000000"], to_group)
                self.assertEqual((status, out), (130, ""), err)
                # The benchmark's one line, whatever the fixture itself said of its hosts.
                self.assertNotIn("Traceback", err)
                self.assertEqual([line for line in err.splitlines() if line.startswith("compare-cluster")],
                                 ["compare-cluster: interrupted, nothing written; the test hosts are torn down"])
                self.assertFalse(os.path.exists(hosts), hosts)
                fixture = re.fullmatch(r"/tmp/(pibench-hosts-\d+)\.\w+", hosts).group(1)
                namespaces = subprocess.run(["ip", "netns", "list"], stdout=subprocess.PIPE, text=True).stdout
                self.assertNotIn(fixture + "-", namespaces)
                self.assertEqual([name for name in os.listdir("/etc/netns") if name.startswith(fixture + "-")], [])
                left = subprocess.run(["pgrep", "-f", f"sleep {self.SLEEP}|{self.build}"], stdout=subprocess.PIPE)
                self.assertEqual(left.stdout, b"", "a process of the benchmark left running")


if __name__ == "__main__":
    unittest.main(verbosity=2)
