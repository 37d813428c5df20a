#!/usr/bin/env python3
"""Runs pi_cluster's job script (tools/pi_cluster.sbatch) under Slurm, on a small cluster of the
test hosts of tools/hosts that this test starts itself: munged with a key of its own, slurmctld on
node1 and one slurmd on each host, each known to Slurm by its host name. A job's report file must
hold the report line and the exact sum, with a rank on each node and --cpus-per-task threads each;
a job cancelled mid-run must leave no process behind.

Runs inside the fixture (PIBENCH_HOSTS set); every daemon runs inside a host, so the fixture's
teardown ends them whatever becomes of this test.
"""

import argparse
import os
import re
import subprocess
import sys
import time
import unittest

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
sys.path.insert(0, os.path.join(here, "..", "cluster"))
sys.path.insert(0, os.path.join(here, "..", "e2e"))
from cluster_test import BILLION_SUM, RANK_LINE  # noqa: E402
from hosts_test import TRANSPORT, command_of, fixture_path, hosts, pids_in  # noqa: E402
from program_case import REPORT  # noqa: E402

DAEMONS = {"munged", "slurmctld", "slurmscriptd", "slurmd"}
START_LIMIT_S = 30
JOB_LIMIT_S = 60


def slurm_conf(folder, nodes, cpus):
    """A cluster of the given nodes, every file of it in folder, run as root, without cgroups
    (a network namespace's /sys has none mounted) and without accounting."""
    return "\n".join([
        "ClusterName=pibench", "SlurmctldHost=node1", "SlurmUser=root", "SlurmdUser=root",
        "AuthType=auth/munge", "CredType=cred/munge", f"AuthInfo=socket={folder}/munge.socket",
        f"StateSaveLocation={folder}/state", f"SlurmdSpoolDir={folder}/spool/%n",
        f"SlurmctldPidFile={folder}/slurmctld.pid", f"SlurmdPidFile={folder}/slurmd-%n.pid",
        f"SlurmctldLogFile={folder}/slurmctld.log", f"SlurmdLogFile={folder}/slurmd-%n.log",
        "ProctrackType=proctrack/linuxproc", "TaskPlugin=task/none",
        "SelectType=select/cons_tres", "SelectTypeParameters=CR_CPU", "MpiDefault=none",
        "ReturnToService=2", "SlurmdParameters=config_overrides", "KillWait=5",
        "JobAcctGatherType=jobacct_gather/none", "AccountingStorageType=accounting_storage/none",
        "MailProg=/bin/true",
        f"NodeName={','.join(nodes)} CPUs={cpus} State=UNKNOWN",
        f"PartitionName=hosts Nodes={','.join(nodes)} Default=YES MaxTime=INFINITE State=UP", ""])


class Slurm(unittest.TestCase):
    args = None  # the parsed command line, set by main
    CPUS = 4  # per node, as slurm.conf declares them
    THREADS = 2  # --cpus-per-task

    @classmethod
    def setUpClass(cls):
        cls.folder = os.path.join(os.environ["PIBENCH_HOSTS"], "slurm")
        cls.nodes = hosts()
        for name in ["state"] + [f"spool/{node}" for node in cls.nodes]:
            os.makedirs(os.path.join(cls.folder, name))
        os.chmod(cls.folder, 0o755)  # munged wants its socket's folder searchable by all
        key = os.path.join(cls.folder, "munge.key")
        with open(os.open(key, os.O_WRONLY | os.O_CREAT, 0o400), "wb") as key_file:
            key_file.write(os.urandom(1024))
        with open(os.path.join(cls.folder, "slurm.conf"), "w") as conf:
            conf.write(slurm_conf(cls.folder, cls.nodes, cls.CPUS))
        with open(os.path.join(cls.folder, "cgroup.conf"), "w") as conf:
            conf.write("CgroupPlugin=cgroup/v1\nCgroupAutomount=no\n")
        cls.env = dict(os.environ, SLURM_CONF=os.path.join(cls.folder, "slurm.conf"))
        f = cls.folder
        cls.start("node1", "munged", "--force", f"--key-file={key}", f"--socket={f}/munge.socket",
                  f"--pid-file={f}/munged.pid", f"--log-file={f}/munged.log",
                  f"--seed-file={f}/munged.seed")
        cls.start("node1", "slurmctld")
        for node in cls.nodes:
            cls.start(node, "slurmd")
        deadline = time.monotonic() + START_LIMIT_S
        while time.monotonic() < deadline:
            states = cls.in_host("node1", "sinfo", "--noheader", "--format=%T", check=False)
            if states.stdout.split() == [b"idle"]:
                return
            time.sleep(0.2)
        raise AssertionError(f"the nodes did not come up: {states.stdout!r}\n" + cls.logs())

    @classmethod
    def start(cls, host, daemon, *options):
        """A daemon in the host, which goes into the background once it is ready."""
        with open(os.path.join(cls.folder, f"{daemon}-{host}.start.log"), "wb") as log:
            subprocess.run([fixture_path("run"), host, daemon, *options], stdin=subprocess.DEVNULL,
                           stdout=log, stderr=log, env=cls.env, check=True, timeout=60)

    @classmethod
    def in_host(cls, host, *command, check=True):
        return subprocess.run([fixture_path("run"), host, *command], stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, env=cls.env, check=check, timeout=60)

    @classmethod
    def logs(cls):
        text = ""
        for name in sorted(os.listdir(cls.folder)):
            if name.endswith(".log"):
                with open(os.path.join(cls.folder, name), errors="replace") as log:
                    text += f"--- {name}\n" + "".join(log.readlines()[-15:])
        return text

    def submit(self, *options):
        """The job script from node1, with the program and the transport the hosts need, as a
        site's Open MPI installation would have them."""
        env = dict(self.env, PI_CLUSTER=os.path.abspath(self.args.program),
                   OMPI_ALLOW_RUN_AS_ROOT="1", OMPI_ALLOW_RUN_AS_ROOT_CONFIRM="1",
                   OMPI_MCA_mca_base_param_files=self.args.launch_configuration)
        for name, value in zip(TRANSPORT[1::3], TRANSPORT[2::3]):
            env[f"OMPI_MCA_{name}"] = value
        run = subprocess.run(
            [fixture_path("run"), "node1", "sbatch", "--parsable", f"--chdir={self.folder}",
             f"--nodes={len(self.nodes)}", f"--cpus-per-task={self.THREADS}",
             os.path.abspath(self.args.job_script), *options],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env, timeout=60)
        self.assertEqual(run.returncode, 0, run.stderr)
        return run.stdout.decode().strip().split(";")[0]

    def state(self, job):
        shown = self.in_host("node1", "scontrol", "show", "job", job).stdout.decode()
        return re.search(r"JobState=(\S+)", shown).group(1)

    def wait_for(self, job, states, limit_s):
        deadline = time.monotonic() + limit_s
        while (state := self.state(job)) not in states and time.monotonic() < deadline:
            time.sleep(0.2)
        self.assertIn(state, states, self.logs())
        return state

    def output(self, job, suffix):
        with open(os.path.join(self.folder, f"pi_cluster-{job}.{suffix}"), "rb") as written:
            return written.read().decode()

    def test_a_job_writes_the_report_with_a_rank_on_each_node(self):
        job = self.submit()
        self.wait_for(job, {"COMPLETED", "FAILED", "CANCELLED", "TIMEOUT"}, JOB_LIMIT_S)
        launcher = self.output(job, "out")
        self.assertEqual(self.state(job), "COMPLETED", launcher + self.logs())
        self.assertEqual(launcher, "")
        report, *lines = self.output(job, "txt").splitlines()
        self.assertRegex(report, "^" + REPORT + "$")
        self.assertIn(f"sum: {BILLION_SUM}", lines)
        ranks = [RANK_LINE.fullmatch(line) for line in lines if line.startswith("rank ")]
        self.assertEqual([(rank.group(2), int(rank.group(3))) for rank in ranks],
                         [(node, self.THREADS) for node in self.nodes])

    def test_a_cancelled_job_leaves_no_process(self):
        job = self.submit("--intervals", str(10**12))
        self.wait_for(job, {"RUNNING"}, JOB_LIMIT_S)
        deadline = time.monotonic() + START_LIMIT_S
        while time.monotonic() < deadline:
            summing = [host for host in self.nodes
                       if "pi_cluster" in map(command_of, pids_in(host))]
            if summing == self.nodes:
                break
            time.sleep(0.2)
        self.assertEqual(summing, self.nodes, "the ranks did not start")
        time.sleep(1.0)  # into the sum
        self.in_host("node1", "scancel", job)
        self.wait_for(job, {"CANCELLED"}, JOB_LIMIT_S)
        deadline = time.monotonic() + JOB_LIMIT_S
        while time.monotonic() < deadline:
            left = {host: sorted(set(map(command_of, pids_in(host))) - DAEMONS - {None})
                    for host in self.nodes}
            left = {host: commands for host, commands in left.items() if commands}
            if not left:
                break
            time.sleep(0.2)
        self.assertEqual(left, {}, "processes of the job left running")
        report = os.path.join(self.folder, f"pi_cluster-{job}.txt")
        if os.path.exists(report):  # rank 0 may not have opened it yet
            self.assertNotRegex(self.output(job, "txt"), REPORT)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", required=True, help="the pi_cluster to run")
    parser.add_argument("--job-script", required=True, help="tools/pi_cluster.sbatch")
    parser.add_argument("--launch-configuration", help="Open MPI's parameter file of pi_cluster")
    Slurm.args, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
