"""compare-cluster --hosts: pi_cluster across the test hosts of tools/hosts (network namespaces on
one bridge, the ranks talking over TCP) on 1, 2 and 4 hosts with the processors split between
them, and on 4 hosts of which one has a slow link (20 ms ± 5 ms each way), each against pi_exact
on as many threads, by the milliseconds each program reports. Beside them goes the launch time:
from starting mpirun to the start of the first rank's process, which the reported time leaves out.

Outside the fixture it starts one (5 hosts, node5 the slow one) and runs itself inside it.
Every program runs once per round, in noise.round_order; every run's sum must be the first run's.
The goal, 4 hosts within 1.10 x pi_exact at equal threads, is judged as compare-cluster judges
its own: met when the ratio's whole interquartile range lies below it. With --json FILE the table
and the verdict go to FILE as JSON too, as compare-cluster writes its own.
"""

import os
import re
import signal
import subprocess
import sys
import time

from .. import ROOT, noise, results

GOAL = 1.10
MET, MISSED, UNDECIDED, FAILED = 0, 1, 3, 4
INTERRUPTED = 128 + signal.SIGINT
# Sixty-four hosts go in a few seconds; a machine loaded enough to take a minute has more to fear.
TEARDOWN_S = 60
HOSTS = (1, 2, 4)
MIN_INTERVALS = 100_000_000  # a few milliseconds on every processor: no run reports 0 ms
SLOW_HOST = "node5"
FIXTURE = ["--count", "5", "--slow", f"{SLOW_HOST}=20+5"]
REPORT = re.compile(r"The value of PI is  \d\.\d{12} in (\d+) msec")
SUM = re.compile(r"^sum: (0x[0-9A-F]{16})$", re.MULTILINE)
TRANSPORT = ["--mca", "btl", "self,tcp", "--mca", "btl_tcp_if_include", "198.18.0.0/15",
             "--mca", "oob_tcp_if_include", "198.18.0.0/15"]
ROOT_ENVIRONMENT = {"OMPI_ALLOW_RUN_AS_ROOT": "1", "OMPI_ALLOW_RUN_AS_ROOT_CONFIRM": "1"}
# Each rank's process writes the clock as it starts, then becomes pi_cluster.
STAMP = 'date +%s.%N >>"$PIBENCH_HOSTS/started"; exec "$0" "$@"'


def run(argv, args):
    """The exit status of the --hosts mode: inside a fixture, the benchmark; outside, compare-cluster
    `argv` run again inside a fixture of its own."""
    if "PIBENCH_HOSTS" in os.environ:
        return main(args)
    return in_fixture(FIXTURE, argv)


class Stopped(Exception):
    """SIGTERM, while the fixture runs."""


def in_fixture(options, argv):
    """compare-cluster `argv` run again inside a fixture of tools/hosts made with `options`, and its
    exit status. Interrupted (Ctrl-C, SIGTERM), the fixture gets the signal and its teardown is
    awaited, for at most TEARDOWN_S: the hosts, their processes and their folder go with it, where
    leaving it at once would let nothing stop the runs inside it."""
    tool = os.path.join(ROOT, "tools", "hosts")
    script = os.path.join(ROOT, "bench", "compare-cluster")

    def stopped(number, frame):
        raise Stopped

    earlier = signal.signal(signal.SIGTERM, stopped)
    fixture = subprocess.Popen(["bash", tool, *options, "--", sys.executable, script, *argv])
    try:
        return fixture.wait()
    except (KeyboardInterrupt, Stopped) as interruption:
        number = signal.SIGINT if isinstance(interruption, KeyboardInterrupt) else signal.SIGTERM
    finally:
        signal.signal(signal.SIGTERM, earlier)
    # A second Ctrl-C, from an impatient user, would otherwise cut the wait for the teardown short.
    signal.signal(signal.SIGINT, signal.SIG_IGN)
    signal.signal(signal.SIGTERM, signal.SIG_IGN)
    fixture.send_signal(number)  # where it came to this process alone
    try:
        fixture.wait(timeout=TEARDOWN_S)
        said = "the test hosts are torn down"
    except subprocess.TimeoutExpired:
        fixture.kill()
        fixture.wait()
        said = (f"the test hosts were not torn down within {TEARDOWN_S} s; the next tools/hosts clears "
                f"what is left")
    print(f"compare-cluster: interrupted, nothing written; {said}", file=sys.stderr)
    return 128 + number


def layouts(processors):
    """(name, hosts, threads per rank): 1, 2 and 4 hosts, and 4 with the slow one. With fewer
    processors than hosts, each rank still has a thread and the hosts share the processors."""
    table = [("1 host" if count == 1 else f"{count} hosts",
              [f"node{k}" for k in range(1, count + 1)], max(1, processors // count))
             for count in HOSTS]
    table.append(("4 hosts, one slow", ["node1", "node2", "node3", SLOW_HOST], max(1, processors // 4)))
    return table


def cluster_command(args, hosts, threads):
    folder = os.environ["PIBENCH_HOSTS"]
    hostfile = os.path.join(folder, f"hostfile-{'-'.join(hosts)}")
    with open(hostfile, "w") as out:
        out.writelines(f"{host} slots=1\n" for host in hosts)
    configuration = os.path.join(ROOT, "cluster", "openmpi-mca-params.conf")
    return [os.path.join(folder, "run"), "node1", args.mpirun, "-q", "--hostfile", hostfile,
            "--mca", "plm_rsh_agent", os.path.join(folder, "agent"),
            "--mca", "mca_base_param_files", configuration, *TRANSPORT,
            "--bind-to", "none", "-np", str(len(hosts)), "-x", "OMP_NUM_THREADS",
            "-x", "PIBENCH_HOSTS", "sh", "-c", STAMP,
            os.path.abspath(os.path.join(args.build, "cluster", "pi_cluster")),
            "--details", "--intervals", str(args.intervals)]


def timed_run(command, threads):
    """The reported ms, the sum's bits and the launch time in ms (None for pi_exact)."""
    started = os.path.join(os.environ["PIBENCH_HOSTS"], "started")
    if os.path.exists(started):
        os.remove(started)
    env = dict(os.environ, OMP_NUM_THREADS=str(threads))
    if os.geteuid() == 0:
        env.update(ROOT_ENVIRONMENT)
    launched = time.time()
    run = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env,
                         timeout=1200)
    out = run.stdout.decode()
    report, bits = REPORT.match(out), SUM.search(out)
    if run.returncode != 0 or not report or not bits:
        print(f"{' '.join(command)}: status {run.returncode}, output {out!r}, "
              f"errors {run.stderr.decode()!r}", file=sys.stderr)
        sys.exit(FAILED)
    launch = None
    if os.path.exists(started):
        with open(started) as stamps:
            launch = (min(float(stamp) for stamp in stamps.read().split()) - launched) * 1000
    return int(report.group(1)), bits.group(1), launch


def main(args):
    processors = len(os.sched_getaffinity(0))
    exact = os.path.join(args.build, "exact", "pi_exact")
    table = [(name, hosts, threads, cluster_command(args, hosts, threads))
             for name, hosts, threads in layouts(processors)]
    totals = sorted({len(hosts) * threads for _, hosts, threads, _ in table})
    table = [("pi_exact", None, total, [exact, "--details", "--intervals", str(args.intervals)])
             for total in totals] + table
    times = [[] for _ in table]
    launches = [[] for _ in table]
    first_sum = None
    for round_ in range(args.rounds):
        for k in noise.round_order(list(range(len(table))), round_):
            name, _, threads, command = table[k]
            ms, bits, launch = timed_run(command, threads)
            first_sum = first_sum or bits
            if bits != first_sum:
                print(f"{name}: sum {bits}, the first run's was {first_sum}", file=sys.stderr)
                return FAILED
            times[k].append(ms)
            if launch is not None:
                launches[k].append(launch)

    exact_at = {threads: k for k, (_, hosts, threads, _) in enumerate(table) if hosts is None}
    print(f"{args.intervals} intervals, {args.rounds} rounds, {processors} processors, pi_cluster "
          f"across test hosts (TCP between network namespaces); the reported milliseconds: median, "
          f"interquartile range, coefficient of variation, the ratio to pi_exact on as many "
          f"threads "
          f"round by round, and the launch (mpirun to the first rank's start); sum {first_sum} in "
          f"every run")
    print("| program | hosts × threads | median ms | q1-q3 ms | cv | × pi_exact, equal threads "
          "| q1-q3 | launch ms | launch q1-q3 |")
    print("|---|---|---|---|---|---|---|---|---|")
    verdicts, rows = [], []
    for k, (name, hosts, threads, _) in enumerate(table):
        t = noise.spread(times[k])
        if hosts is None:
            print(f"| pi_exact | {threads} threads | {t.median:g} | {t.q1:g}-{t.q3:g} | "
                  f"{t.cv * 100:.1f}% | 1.000 | 1.000-1.000 | | |")
            rows.append({"program": "pi_exact", "hosts": None, "threads": threads, "ms": times[k],
                         "spread": results.spread(t)})
            continue
        against = times[exact_at[len(hosts) * threads]]
        ratio = noise.spread([a / b for a, b in zip(times[k], against)])
        launch = noise.spread(launches[k])
        print(f"| pi_cluster, {name} | {len(hosts)} × {threads} | {t.median:g} | "
              f"{t.q1:g}-{t.q3:g} | {t.cv * 100:.1f}% | {ratio.median:.3f} | {ratio.q1:.3f}-{ratio.q3:.3f} | "
              f"{launch.median:.0f} | {launch.q1:.0f}-{launch.q3:.0f} |")
        rows.append({"program": "pi_cluster", "layout": name, "hosts": hosts, "threads": threads,
                     "ms": times[k], "spread": results.spread(t),
                     "ratio to pi_exact, equal threads": results.spread(ratio),
                     "launch ms": launches[k], "launch spread": results.spread(launch)})
        if name == "4 hosts":
            verdicts.append((name, ratio, rows[-1]))
    print()
    words = []
    for name, ratio, row in verdicts:
        word = {noise.BELOW: "met", noise.ABOVE: "NOT met",
                noise.WITHIN_NOISE: "within noise"}[noise.side(ratio, GOAL)]
        words.append(word)
        row["goal"] = {"below": GOAL, "verdict": word}
        print(f"pi_cluster, {name}: {ratio.median:.3f} × pi_exact on as many threads (q1-q3 "
              f"{ratio.q1:.3f}-{ratio.q3:.3f}), goal below {GOAL}: {word}")
    return conclude(args, "cluster across hosts", processors, first_sum, rows, words)


def conclude(args, benchmark, processors, first_sum, rows, words):
    """The exit status the goals' verdicts give, with the results written to --json's file where one
    was named (FAILED where they cannot be): the same for the layouts on this machine and across hosts."""
    status = MISSED if "NOT met" in words else UNDECIDED if "within noise" in words else MET
    if args.json:
        try:
            results.write(args.json, results.document(
                benchmark, args.build, ["pi_exact", "pi_cluster"], intervals=args.intervals,
                rounds=args.rounds, processors=processors, sum=first_sum,
                unit="ms as the programs report them", runs=rows, **{"exit status": status}))
        except OSError as error:
            print(f"compare-cluster: the results could not be written to {args.json}: {error}",
                  file=sys.stderr)
            return FAILED
    return status
