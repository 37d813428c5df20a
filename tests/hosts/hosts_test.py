#!/usr/bin/env python3
"""Runs pi_cluster across the test hosts of tools/hosts, as a user runs it across machines:
mpirun on node1 starts Open MPI's daemons in the other hosts through the fixture's launch agent
(no ssh), and the ranks talk over TCP on the hosts' bridge only (btl self,tcp). Every layout must
print pi_serial's bits with each rank on its own host; a host whose link is cut, or whose daemon
cannot start, must end the job with a non-zero status and a word on which host was lost, leaving
no process in any host.

The Launch, Faults and SlowLink groups run inside the fixture (PIBENCH_HOSTS set); the Fixture
group starts the fixture itself, to see that it cleans up after any ending.
"""

import argparse
import fcntl
import os
import re
import signal
import subprocess
import sys
import tempfile
import time
import unittest

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "cluster"))
sys.path.insert(0, os.path.join(here, "..", "e2e"))
from cluster_test import BILLION_SUM, ClusterCase, strict_sum_bits  # noqa: E402
from processes import command_of, parent_of, running, user_seconds  # noqa: E402
from program_case import REPORT  # noqa: E402

RUN_LIMIT_S = 120
# Far more than one rank of one thread sums in the time a fault takes to show: minutes of work.
LONG_RUN = 100_000_000_000
# Open MPI's launcher sets each daemon's process group from both sides of the fork; when the child has
# exec'd the agent first (a busy machine reorders them), the parent's call is refused, harmlessly,
# and the launcher says so. It is the launcher's word on its own race, not the program's.
LAUNCHER_RACE = re.compile(rb"^\[[^\]\n]+\] plm:rsh: Warning: setpgid\(\d+,\d+\) failed in parent "
                           rb"with errno=Permission denied\(13\)\n", re.MULTILINE)
TRANSPORT = ["--mca", "btl", "self,tcp", "--mca", "btl_tcp_if_include", "198.18.0.0/15",
             "--mca", "oob_tcp_if_include", "198.18.0.0/15"]


def fixture_path(name):
    return os.path.join(os.environ["PIBENCH_HOSTS"], name)


def hosts():
    with open(fixture_path("hostfile")) as hostfile:
        return hostfile.read().split()


def pids_in(host):
    run = subprocess.run([fixture_path("pids"), host], stdout=subprocess.PIPE, check=True)
    return [int(pid) for pid in run.stdout.split()]


class HostsCase(ClusterCase):
    """ClusterCase's reading of --details, with runs that start on node1 and span the hosts."""
    args = None  # the parsed command line, set by main

    def mpirun(self, host_slots, *options, agent=None, quiet=True):
        """mpirun on node1 with the given hosts and slots ({host: ranks}), ranks placed host by host
        in the order given, and the launch configuration that pi_cluster ships."""
        hostfile = tempfile.NamedTemporaryFile("w", dir=os.environ["PIBENCH_HOSTS"], delete=False)
        with hostfile:
            for host, slots in host_slots.items():
                hostfile.write(f"{host} slots={slots}\n")
        ranks = sum(host_slots.values())
        return [fixture_path("run"), "node1", self.args.mpirun, *(["-q"] if quiet else []),
                "--hostfile", hostfile.name,
                "--mca", "plm_rsh_agent", agent or fixture_path("agent"),
                *TRANSPORT, "--bind-to", "none", "-np", str(ranks), "-x", "OMP_NUM_THREADS",
                "-x", "OMPI_MCA_mca_base_param_files", self.args.program, *options]

    def environment(self, threads):
        return dict(os.environ, OMP_NUM_THREADS=str(threads),
                    OMPI_MCA_mca_base_param_files=self.args.launch_configuration)

    def launch(self, host_slots, threads, *options):
        """The finished job, with the launcher's word on its own start-up race taken out of its
        standard error (LAUNCHER_RACE)."""
        run = subprocess.run(self.mpirun(host_slots, *options), stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, env=self.environment(threads),
                             timeout=RUN_LIMIT_S)
        run.stderr = LAUNCHER_RACE.sub(b"", run.stderr)
        return run

    def check_ranks_on_hosts(self, fields, ranks, host_slots, threads, intervals):
        """check_layout's checks, and each rank on the host the layout gave it."""
        expected = [host for host, slots in host_slots.items() for _ in range(slots)]
        self.check_layout(fields, ranks, intervals, len(expected), threads)
        self.assertEqual([line.group(2) for line in ranks], expected)

    def assert_hosts_empty(self, limit_s):
        """No process left in any host, waiting up to limit_s for daemons to see their loss."""
        deadline = time.monotonic() + limit_s
        left = {}
        while time.monotonic() < deadline:
            left = {host: [command_of(pid) for pid in pids_in(host)] for host in hosts()}
            left = {host: commands for host, commands in left.items() if commands}
            if not left:
                return
            time.sleep(0.2)
        self.fail(f"processes left {limit_s} s after the job: {left}")

    START_LIMIT_S = 60
    # The launch configuration's keepalives end a dead connection about 10 s after it goes idle.
    END_LIMIT_S = 60

    def job_ended_by(self, host_slots, intervals, fault, what):
        """pi_cluster on host_slots (one thread a rank) at `intervals`, `fault` called once every
        host's rank is summing: the job must end non-zero within END_LIMIT_S, with no report.
        Returns its standard error; `what` names the fault in what the test says."""
        job = subprocess.Popen(self.mpirun(host_slots, "--intervals", str(intervals), quiet=False),
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               env=self.environment(1))
        try:
            # Into the sum on every host: a rank's processor time grows only past MPI_Init, whose
            # exchange waits for every rank, so the launch is over too. A fault during the launch
            # makes mpirun say only that a daemon did not start.
            deadline = time.monotonic() + self.START_LIMIT_S
            summing = []
            while job.poll() is None and time.monotonic() < deadline:
                summing = [host for host in host_slots
                           if any(command_of(pid) == "pi_cluster" and user_seconds(pid) >= 0.5
                                  for pid in pids_in(host))]
                if len(summing) == len(host_slots):
                    break
                time.sleep(0.1)
            self.assertIsNone(job.poll(), job.stderr.read() if job.poll() is not None else "")
            self.assertEqual(len(summing), len(host_slots), "the ranks did not start")
            fault()
            at = time.monotonic()
            try:
                out, err = job.communicate(timeout=self.END_LIMIT_S)
            except subprocess.TimeoutExpired:
                self.fail(f"the job still ran {self.END_LIMIT_S} s after {what}")
            print(f"the job ended {time.monotonic() - at:.1f} s after {what}", file=sys.stderr)
        finally:
            if job.poll() is None:
                job.kill()  # the fixture ends what the launcher left behind
                job.wait()
        self.assertNotEqual(job.returncode, 0, err.decode())
        self.assertNotRegex(out.decode(), REPORT)
        return err.decode()


class Launch(HostsCase):
    LAYOUTS = [  # hosts and ranks on each, threads per rank
        ({"node1": 1, "node2": 1, "node3": 1, "node4": 1}, 2),
        ({"node1": 2, "node2": 2, "node3": 2, "node4": 2}, 1),
        ({"node2": 3, "node3": 3}, 1),
    ]

    def test_every_layout_prints_the_serial_bits_with_each_rank_on_its_host(self):
        for host_slots, threads in self.LAYOUTS:
            with self.subTest(hosts=host_slots, threads=threads):
                fields, ranks = self.details(self.launch(host_slots, threads, "--details"))
                self.assertEqual(fields["sum"], BILLION_SUM)
                self.check_ranks_on_hosts(fields, ranks, host_slots, threads, 1_000_000_000)

    def test_an_odd_count_matches_a_strict_loop(self):
        intervals = 10_000_019
        host_slots = {"node1": 1, "node2": 1, "node3": 1, "node4": 1}
        fields, ranks = self.details(
            self.launch(host_slots, 2, "--intervals", str(intervals), "--details"))
        self.assertEqual(fields["sum"], strict_sum_bits(intervals))
        self.check_ranks_on_hosts(fields, ranks, host_slots, 2, intervals)


class Faults(HostsCase):
    ALL = {"node1": 1, "node2": 1, "node3": 1, "node4": 1}

    def test_a_cut_link_ends_the_job_and_names_the_host(self):
        err = self.job_ended_by(
            self.ALL, LONG_RUN,
            lambda: subprocess.run([fixture_path("cut"), "node3"], check=True),
            "node3's link was cut")
        self.assertRegex(err, r"lost communication with a remote daemon(.|\n)*node3")
        self.assert_hosts_empty(self.END_LIMIT_S)

    def test_a_host_whose_daemon_cannot_start_ends_the_launch(self):
        agent = fixture_path("failing-agent")
        with open(agent, "w") as script:
            script.write("#!/bin/sh\n"
                         "[ \"$1\" = node3 ] && "
                         "{ echo \"agent: node3: no way in\" >&2; exit 255; }\n"
                         f"exec {fixture_path('agent')} \"$@\"\n")
        os.chmod(agent, 0o755)
        started = time.monotonic()
        run = subprocess.run(self.mpirun(self.ALL, "--intervals", str(LONG_RUN), agent=agent,
                                         quiet=False),
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                             env=self.environment(1), timeout=self.END_LIMIT_S)
        print(f"the launch ended after {time.monotonic() - started:.1f} s", file=sys.stderr)
        said = run.stdout.decode() + run.stderr.decode()
        self.assertNotEqual(run.returncode, 0, said)
        self.assertNotRegex(run.stdout.decode(), REPORT)
        self.assertIn("agent: node3: no way in", run.stderr.decode())
        self.assertIn("unable to reliably start one or more daemons", said)
        self.assert_hosts_empty(self.END_LIMIT_S)


class SlowLink(HostsCase):
    """Inside a fixture whose node3 has 20 ms ± 5 ms on its link each way."""

    def test_the_link_is_slow(self):
        # A refused connection takes one round trip: twice the delay less its jitter, 30 ms, less
        # whatever the filter's own timing gives away (29.9 ms has been seen). A link without the
        # filter answers in well under a millisecond.
        probe = ("import socket, time\n"
                 "s = socket.socket()\n"
                 "t = time.monotonic()\n"
                 "s.connect_ex(('node3', 9))\n"
                 "print(time.monotonic() - t)\n")
        trips = [float(subprocess.run([fixture_path("run"), "node1", sys.executable, "-c", probe],
                                      stdout=subprocess.PIPE, check=True).stdout)
                 for _ in range(3)]
        self.assertGreaterEqual(min(trips), 0.025, trips)

    def test_a_slow_host_changes_no_bit(self):
        host_slots = {"node1": 1, "node2": 1, "node3": 2, "node4": 1}
        fields, ranks = self.details(self.launch(host_slots, 2, "--details"))
        self.assertEqual(fields["sum"], BILLION_SUM)
        self.check_ranks_on_hosts(fields, ranks, host_slots, 2, 1_000_000_000)


def exact_sum_bits(program, intervals, method):
    """pi_exact's sum on this machine, on every processor: the strict loop's bits, which its own tests
    hold it to, for counts too large for a loop in Python."""
    run = subprocess.run([program, "--intervals", str(intervals), "--method", method, "--details"],
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=True,
                         env=dict(os.environ, OMP_NUM_THREADS=str(len(os.sched_getaffinity(0)))),
                         timeout=RUN_LIMIT_S)
    return re.search(r"^sum: (0x[0-9A-F]{16})$", run.stdout.decode(), re.MULTILINE).group(1)


class SixteenHosts(HostsCase):
    """Inside a fixture of 16 hosts, one rank on each: the counts where the gather is large (by
    terms) and where a run is all launch and ending (by runs, whose walk evaluates few terms)."""
    RUNS = [  # method, intervals, threads per rank
        ("terms", 10_000_000_000, 1),
        ("runs", 100_000_000_000, 2),
        ("runs", 1_000_000_000_000, 1),
    ]

    def test_every_count_prints_pi_exacts_bits_with_a_rank_on_each_host(self):
        host_slots = {host: 1 for host in hosts()}
        self.assertEqual(len(host_slots), 16)
        for method, intervals, threads in self.RUNS:
            with self.subTest(method=method, intervals=intervals, threads=threads):
                expected = exact_sum_bits(self.args.exact, intervals, method)
                print(f"{intervals} intervals by {method}: pi_exact's sum {expected}",
                      file=sys.stderr)
                fields, ranks = self.details(self.launch(host_slots, threads, "--method", method,
                                                         "--intervals", str(intervals), "--details"))
                self.assertEqual(fields["sum"], expected)
                self.assertEqual(fields["method"], method)
                self.assertEqual(fields["ranks"], "16")
                self.assertEqual([line.group(2) for line in ranks], list(host_slots))
                if method == "terms":
                    self.check_ranks_on_hosts(fields, ranks, host_slots, threads, intervals)
                else:  # a share of few items wakes fewer threads, and may reach past its neighbour's
                    self.assertLessEqual({int(line.group(3)) for line in ranks},
                                         set(range(1, threads + 1)))

    def test_a_host_killed_whole_ends_the_job(self):
        # Every process of node5 (its daemon and its rank) killed at once, as when a machine dies:
        # the daemon's connection to mpirun closes, and mpirun ends the job.
        def kill_node5():
            killed = pids_in("node5")
            self.assertLessEqual({"orted", "pi_cluster"}, set(map(command_of, killed)))
            for pid in killed:
                os.kill(pid, signal.SIGKILL)

        err = self.job_ended_by({host: 1 for host in hosts()}, 10 * LONG_RUN, kill_node5,
                                "node5's processes were killed")
        # mpirun's word on a daemon lost: the daemon's own connection, or the launch agent that
        # carried it (here a shell in the host, with ssh the client, which ends with the session).
        self.assertRegex(err, "lost communication with a remote daemon|"
                              "unable to reliably start one or more daemons")
        self.assert_hosts_empty(self.END_LIMIT_S)


# The lock under which every fixture clears what killed ones left.
CLEARING_LOCK = "/tmp/pibench-hosts.lock"


def fixtures():
    """The process ids of the fixtures whose folders are there."""
    return {int(m.group(1)) for m in (re.fullmatch(r"pibench-hosts-(\d+)\.\w+", name) for name in os.listdir("/tmp"))
            if m}


def namespaces_of(pid):
    run = subprocess.run(["ip", "netns", "list"], stdout=subprocess.PIPE, check=True)
    return [line.split()[0] for line in run.stdout.decode().splitlines()
            if line.startswith(f"pibench-hosts-{pid}-")]


class Fixture(unittest.TestCase):
    """tools/hosts itself: whatever ends its command, nothing of it is left."""
    tool = None  # set by main
    SLEEP = f"sleep 600.{os.getpid()}"  # a process of this test's own, whoever else runs one
    ENDINGS = [  # case, fixture options, command, signals sent to the fixture, status
        ("success", [], "true", [], 0),
        ("failure", [], "exit 3", [], 3),
        ("timeout", ["--timeout", "2"], "sleep 60", [], 124),
        ("interrupted", [], "sleep 60", [signal.SIGTERM], 143),
        # An impatient user's second Ctrl-C, which comes during the teardown, does not cut it short.
        ("interrupted twice", [], "sleep 60", [signal.SIGINT] + [signal.SIGINT] * 20, 130),
    ]

    def test_nothing_is_left_after_any_ending(self):
        for case, options, command, sent, status in self.ENDINGS:
            with self.subTest(case=case):
                # A process inside a host, as a daemon would be, and one beside the command.
                script = (f'"$PIBENCH_HOSTS/run" node2 {self.SLEEP} & {self.SLEEP} & '
                          'echo "$PIBENCH_HOSTS"; ip netns list >&2; ' + command)
                fixture = subprocess.Popen(["bash", self.tool, *options, "--", "sh", "-c", script],
                                           stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                folder = fixture.stdout.readline().decode().strip()
                if sent:
                    time.sleep(0.5)  # into the command
                for number in sent:
                    fixture.send_signal(number)
                    time.sleep(0.005)
                _, err = fixture.communicate()
                self.assertEqual(fixture.returncode, status, err)
                made = re.findall(rf"^pibench-hosts-{fixture.pid}-\S+", err.decode(), re.MULTILINE)
                self.assertEqual(len(made), 5, err)  # four hosts and the bridge's
                self.assertEqual(namespaces_of(fixture.pid), [])
                self.assertFalse(os.path.exists(folder), folder)
                self.assertEqual([name for name in os.listdir("/etc/netns")
                                  if name.startswith(f"pibench-hosts-{fixture.pid}-")], [])
                left = subprocess.run(["pgrep", "-xf", self.SLEEP], stdout=subprocess.PIPE)
                self.assertEqual(left.stdout, b"", "a sleep of this test left running")

    # What a run killed outright (SIGKILL) left, as the later run finds it: the namespaces it deletes
    # by hand (a kill during the teardown, between a namespace and its /etc/netns entry), and whether
    # the killed run's parent has reaped it yet.
    KILLS = [  # case, namespaces deleted, reaped
        ("while its command ran", [], True),
        ("before its parent reaped it", [], False),
        ("during its teardown, the bridge's and node1's namespaces gone", ["net", "node1"], True),
    ]
    LIVE_SLEEP = f"sleep 601.{os.getpid()}"

    def start(self, script, count=2):
        """A fixture of `count` hosts running `script`, once its first line is out, with the line."""
        fixture = subprocess.Popen(["bash", self.tool, "--count", str(count), "--", "sh", "-c", script],
                                   stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        def end():
            if fixture.poll() is None:
                fixture.kill()
                fixture.wait()
            fixture.stdout.close()
        self.addCleanup(end)
        return fixture, fixture.stdout.readline().decode().strip()

    def wait_for(self, fixture, sleep, count):
        """Until `count` of the given sleep run in the fixture: however long a loaded machine takes to
        make its hosts, with CTest's time limit over the whole test."""
        while len(subprocess.run(["pgrep", "-xf", sleep], stdout=subprocess.PIPE).stdout.split()) < count:
            self.assertIsNone(fixture.poll(), f"the fixture ended before {count} of {sleep} started")
            time.sleep(0.05)

    def test_a_later_run_clears_what_a_killed_one_left_and_no_more(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        # Another fixture, running all along: nothing of it may go.
        go = os.path.join(folder.name, "go")
        live, live_folder = self.start(f'"$PIBENCH_HOSTS/run" node2 {self.LIVE_SLEEP} & {self.LIVE_SLEEP} & '
                                       f'echo "$PIBENCH_HOSTS"; while [ ! -e {go} ]; do sleep 0.1; done')
        self.wait_for(live, self.LIVE_SLEEP, 2)
        for case, deleted, reaped in self.KILLS:
            with self.subTest(case=case):
                # A process inside a host and one beside the command, in this namespace.
                killed, killed_folder = self.start(f'"$PIBENCH_HOSTS/run" node2 {self.SLEEP} & {self.SLEEP} & '
                                                   'echo "$PIBENCH_HOSTS"; wait')
                self.wait_for(killed, self.SLEEP, 2)
                killed.kill()
                if reaped:
                    killed.wait()
                for name in deleted:
                    subprocess.run(["ip", "netns", "del", f"pibench-hosts-{killed.pid}-{name}"], check=True)
                later = subprocess.run(["bash", self.tool, "--count", "1", "--", "true"],
                                       stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                killed.wait()
                self.assertEqual(later.returncode, 0, later.stderr)
                self.assertEqual(namespaces_of(killed.pid), [])
                self.assertEqual([name for name in os.listdir("/etc/netns")
                                  if name.startswith(f"pibench-hosts-{killed.pid}-")], [])
                self.assertFalse(os.path.exists(killed_folder), killed_folder)
                left = subprocess.run(["pgrep", "-xf", self.SLEEP], stdout=subprocess.PIPE)
                self.assertEqual(left.stdout, b"", "a process of the killed run left running")

                self.assertEqual(len(namespaces_of(live.pid)), 3, "the running fixture lost a namespace")
                self.assertTrue(os.path.isdir(live_folder), live_folder)
                running = subprocess.run(["pgrep", "-xf", self.LIVE_SLEEP], stdout=subprocess.PIPE)
                self.assertEqual(len(running.stdout.split()), 2, "the running fixture lost a process")
                self.assertEqual(subprocess.run([os.path.join(live_folder, "run"), "node1", "true"]).returncode, 0)
        with open(go, "w"):
            pass
        self.assertEqual(live.wait(), 0)
        self.assertFalse(os.path.exists(live_folder), live_folder)

    def test_a_shell_of_a_killed_run_may_start_the_later_one(self):
        # The killed run's command goes on and starts the later run, which clears the rest of the
        # killed run's processes but not the command that started it; nor does another fixture that
        # starts meanwhile (other tests', a busy machine's), though both carry the killed run's folder.
        # The clearing lock held here orders it: the later run has made its folder, then the run it
        # starts from is killed, then the other fixture starts, and only then may either clear. No
        # bound of time: the shell's own end says whether it was killed or saw the later run end.
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        go, done = os.path.join(folder.name, "go"), os.path.join(folder.name, "done")
        killed, first_line = self.start(
            f'{self.SLEEP} & echo "$PIBENCH_HOSTS $$"; while [ ! -e {go} ]; do sleep 0.1; done; '
            f'bash {self.tool} --count 1 -- true; echo "later $?" >{done}.part; mv {done}.part {done}')
        killed_folder, shell = first_line.split()
        shell = int(shell)
        self.wait_for(killed, self.SLEEP, 1)
        with open(CLEARING_LOCK, "a") as lock:
            fcntl.flock(lock, fcntl.LOCK_EX)
            with open(go, "w"):
                pass
            while not any(parent_of(fixture) == shell for fixture in fixtures()):
                self.assertTrue(running(shell), "the killed run's shell ended before the later run began")
                time.sleep(0.05)
            killed.kill()
            killed.wait()
            other = subprocess.Popen(["bash", self.tool, "--count", "1", "--", "true"],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            self.addCleanup(lambda: other.poll() is not None or other.kill())
            while other.pid not in fixtures():
                self.assertIsNone(other.poll(), "the other fixture ended before it made its folder")
                time.sleep(0.05)
        _, err = other.communicate()
        self.assertEqual(other.returncode, 0, err)
        while running(shell):
            time.sleep(0.1)
        self.assertTrue(os.path.exists(done), "the killed run's shell was killed before the later run ended")
        with open(done) as said:
            self.assertEqual(said.read(), "later 0\n")
        self.assertEqual(namespaces_of(killed.pid), [])
        self.assertFalse(os.path.exists(killed_folder), killed_folder)
        left = subprocess.run(["pgrep", "-xf", self.SLEEP], stdout=subprocess.PIPE)
        self.assertEqual(left.stdout, b"", "a process of the killed run left running")

    def test_sixty_four_hosts_know_and_reach_one_another(self):
        # Each host asks every other for a closed port: a refusal is an answer from that host, so
        # the address, the bridge and the static ARP entry all worked. Hardware addresses that
        # were not the entries' own would be dropped by the hosts' links, and the connections would
        # time out instead.
        probe = ("import select, socket, subprocess, sys\n"
                 "me, count = int(sys.argv[1]), int(sys.argv[2])\n"
                 "table = subprocess.run(['ip', 'neigh', 'show', 'dev', 'eth0', 'nud', 'permanent'],\n"
                 "                       stdout=subprocess.PIPE, check=True).stdout.decode()\n"
                 "known = sorted(int(line.split()[0].split('.')[3]) for line in table.splitlines())\n"
                 "tries = {}\n"
                 "for k in range(1, count + 1):\n"
                 "    if k != me:\n"
                 "        tries[k] = socket.socket()\n"
                 "        tries[k].setblocking(False)\n"
                 "        tries[k].connect_ex((f'node{k}', 9))\n"
                 "_, answered, _ = select.select([], list(tries.values()), [], 20)\n"
                 "for k, s in tries.items():\n"
                 "    refused = s in answered and s.getsockopt(socket.SOL_SOCKET, socket.SO_ERROR) == 111\n"
                 "    print(k, refused)\n"
                 "print('known', *known)\n")
        count = 64
        script = ('for k in $(seq %d); do "$PIBENCH_HOSTS/run" node$k %s -c "$0" $k %d >"$PIBENCH_HOSTS/said-$k" & '
                  'done; wait; for k in $(seq %d); do echo "host $k"; cat "$PIBENCH_HOSTS/said-$k"; done'
                  % (count, sys.executable, count, count))
        run = subprocess.run(["bash", self.tool, "--count", str(count), "--timeout", "120", "--",
                              "sh", "-c", script, probe],
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=150)
        self.assertEqual(run.returncode, 0, run.stderr)
        said = run.stdout.decode().split("host ")[1:]
        self.assertEqual(len(said), count, run.stdout)
        for me, text in enumerate(said, 1):
            others = [k for k in range(1, count + 1) if k != me]
            lines = text.splitlines()
            self.assertEqual(lines[0], str(me))
            self.assertEqual(lines[1:-1], [f"{k} True" for k in others], f"host {me}")
            self.assertEqual(lines[-1], "known " + " ".join(map(str, others)), f"host {me}")

    def test_a_wrong_host_name_is_refused(self):
        run = subprocess.run(["bash", self.tool, "--count", "2", "--", "sh", "-c",
                              '"$PIBENCH_HOSTS/run" node3 true; echo $?; '
                              '"$PIBENCH_HOSTS/run" "node1; true" true; echo $?'],
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.assertEqual(run.stdout.split(), [b"2", b"2"], run.stderr)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", help="the pi_cluster to run")
    parser.add_argument("--mpirun", default="mpirun", help="the MPI launcher (mpirun)")
    parser.add_argument("--launch-configuration", help="Open MPI's parameter file of pi_cluster")
    parser.add_argument("--hosts-tool", help="tools/hosts, for the Fixture group")
    parser.add_argument("--exact", help="pi_exact, whose sums the SixteenHosts group expects")
    HostsCase.args, rest = parser.parse_known_args()
    Fixture.tool = HostsCase.args.hosts_tool
    if os.geteuid() != 0:  # the status CTest takes for a skip, as the fixture's own refusal
        print("skipped: the test hosts are network namespaces, which only root can make",
              file=sys.stderr)
        sys.exit(77)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
