"""Times pi_cluster on this machine with 1, 2 and 4 ranks of (processors / ranks) threads each
against pi_exact with the same number of threads, by the milliseconds each program reports, and
says whether every layout stays within the goal of pi_exact's time at equal cores.

The reported time runs from a barrier of all ranks to the end of the ordered pass, so it leaves out
mpirun's start-up and MPI's initialisation, as pi_exact's leaves out the process start-up. Every
program runs once in each round, in an order that changes from round to round (noise.round_order),
so that a change in the machine's load falls on all of them alike. Beside each median go its
interquartile range and coefficient of variation; a layout's ratio to pi_exact is taken round by
round (the runs of one round share the machine's state), and the goal is met when the ratio's whole
interquartile range lies below it, missed when it lies above, and within noise when it reaches
across. Each run's sum bits must be the first run's, so a layout that printed another sum is not
timed as if right.
pi_exact on every processor is timed too, for reference, when the layouts leave some unused.
The ranks run unbound (--bind-to none), as pi_exact's team does, with all MPI traffic on this
machine.

With --hosts, the same across the test hosts of tools/hosts: see
tools/pibench/bench/cluster_hosts.py. With --hosts --sweep, pi_cluster on 1 to 64 test hosts, one
rank each, the launch, gather and total against hosts: see tools/pibench/bench/hosts_sweep.py.

With --json FILE every median, quartile, cv, ratio and verdict goes to FILE as JSON too, with the
machine and the build.

exit status: 0 the goal met, 1 missed, 2 a wrong command line, 3 within noise, 4 a program failed
or could not be started, or the JSON could not be written, 130 interrupted (Ctrl-C).
"""

import os
import re
import shutil
import subprocess
import sys

from .. import ROOT, noise, out_folder, results
from . import cluster_hosts, hosts_sweep
from .cluster_hosts import INTERRUPTED
from .command_line import Parser, json_file, whole_number

GOAL = 1.15  # pi_cluster's time over pi_exact's, at equal threads
MET, MISSED, UNDECIDED, FAILED = 0, 1, 3, 4
RANKS = (1, 2, 4)
REPORT = re.compile(r"The value of PI is  \d\.\d{12} in (\d+) msec")
SUM = re.compile(r"^sum: (0x[0-9A-F]{16})$", re.MULTILINE)
# Shared memory between the ranks and the loopback interface for the launcher: nothing leaves the
# machine. mpirun refuses to run as root unless told twice.
MPI_ENVIRONMENT = {"OMPI_MCA_btl": "self,vader", "OMPI_MCA_btl_tcp_if_include": "lo",
                   "OMPI_MCA_oob_tcp_if_include": "lo"}
ROOT_ENVIRONMENT = {"OMPI_ALLOW_RUN_AS_ROOT": "1", "OMPI_ALLOW_RUN_AS_ROOT_CONFIRM": "1"}


def layouts(processors):
    """(ranks, threads per rank) for each rank count that gets at least one thread."""
    return [(ranks, processors // ranks) for ranks in RANKS if processors // ranks >= 1]


def runs(args, processors):
    """(name, ranks, threads, command) of every program to time: pi_exact on each total of threads
    the layouts use and on all processors, then pi_cluster in each layout."""
    exact = os.path.join(args.build, "exact", "pi_exact")
    cluster = os.path.join(args.build, "cluster", "pi_cluster")
    options = ["--details", "--intervals", str(args.intervals)]
    totals = sorted({ranks * threads for ranks, threads in layouts(processors)} | {processors})
    table = [("pi_exact", None, total, [exact] + options) for total in totals]
    for ranks, threads in layouts(processors):
        launcher = [args.mpirun, "-q", "--bind-to", "none", "-np", str(ranks),
                    "-x", "OMP_NUM_THREADS"]
        table.append(("pi_cluster", ranks, threads, launcher + [cluster] + options))
    return table


def timed_run(command, threads):
    env = dict(os.environ, OMP_NUM_THREADS=str(threads), **MPI_ENVIRONMENT)
    if os.geteuid() == 0:
        env.update(ROOT_ENVIRONMENT)
    try:
        run = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env,
                             timeout=600)
    except OSError as error:
        print(f"compare-cluster: {command[0]} could not be started: {error}", file=sys.stderr)
        sys.exit(FAILED)
    out = run.stdout.decode()
    report, bits = REPORT.match(out), SUM.search(out)
    if run.returncode != 0 or not report or not bits:
        print(f"{' '.join(command)}: status {run.returncode}, output {out!r}, "
              f"errors {run.stderr.decode()!r}", file=sys.stderr)
        sys.exit(FAILED)
    return int(report.group(1)), bits.group(1)


def layout_name(ranks, threads):
    return f"{threads} threads" if ranks is None else f"{ranks} × {threads}"


# pi_exact's and pi_cluster's range, refused here before any run rather than by every run.
MAX_INTERVALS = 2 ** 52


def together(parser, args):
    if args.sweep and not args.hosts:
        parser.error("--sweep is a sweep over test hosts: it needs --hosts")
    if args.hosts and not args.sweep and args.intervals < cluster_hosts.MIN_INTERVALS:
        parser.error(f"--hosts: --intervals must be at least {cluster_hosts.MIN_INTERVALS}: shorter runs "
                     f"report 0 ms")
    if args.sweep:  # only the sweep writes them: a run without it needs no writable out/
        for option, path in (("--csv", args.csv), ("--csv", hosts_sweep.result_path(args.csv)),
                             ("--plot", args.plot)):
            refusal = out_folder.check_file(path)
            if refusal is not None:
                parser.error(f"argument {option}: {refusal}")


def main(argv):
    try:
        return measure(argv)
    except KeyboardInterrupt:
        print("compare-cluster: interrupted, nothing written", file=sys.stderr)
        return INTERRUPTED


def measure(argv):
    parser = Parser(prog="compare-cluster", description=__doc__)
    parser.add_argument("--build", default="build/native", help="build directory (build/native)")
    parser.add_argument("--rounds", type=noise.rounds_option, default=11,
                        help=f"runs of each program, at least {noise.MIN_RUNS} (11)")
    parser.add_argument("--intervals", type=whole_number(1, MAX_INTERVALS, f"2^52 = {MAX_INTERVALS}"),
                        default=1_000_000_000, help="intervals of every run, 1 to 2^52 (1000000000)")
    parser.add_argument("--mpirun", default="mpirun", help="the MPI launcher (mpirun)")
    parser.add_argument("--hosts", action="store_true",
                        help="across the test hosts of tools/hosts instead (root): 1, 2 and 4 "
                             "hosts, and 4 with a slow one, goal below 1.10 at 4 hosts")
    parser.add_argument("--sweep", action="store_true",
                        help="with --hosts: the sweep over 1 to 64 hosts instead, one rank each, at "
                             "10^10 by terms and 10^11 and 10^12 by runs (launch, gather and total "
                             "against hosts; tools/pibench/bench/hosts_sweep.py)")
    parser.add_argument("--threads", type=whole_number(1, 2, "2"), default=1,
                        help="with --sweep: threads per rank, 1 or 2 (1)")
    parser.add_argument("--csv", metavar="FILE", default=os.path.join(ROOT, "out", "cluster-hosts", "runs.csv"),
                        help="with --sweep: every run's measures, and beside it (.json) the machine, "
                             "date and commit (out/cluster-hosts/runs.csv)")
    parser.add_argument("--plot", metavar="FILE", default=os.path.join(ROOT, "out", "cluster-hosts", "hosts.png"),
                        help="with --sweep: the plot (out/cluster-hosts/hosts.png)")
    parser.add_argument("--json", metavar="FILE", type=json_file,
                        help="also write every median, quartile, cv, ratio and verdict to FILE as JSON "
                             "(a regular file, or a link to one; the folder must exist)")
    parser.together = together
    args = parser.parse_args(argv)
    # Here, and within each test host, which sees the same files.
    if shutil.which(args.mpirun) is None:
        print(f"compare-cluster: no MPI launcher {args.mpirun}: name an executable file or a command "
              f"on PATH with --mpirun", file=sys.stderr)
        return FAILED
    if args.sweep:
        return hosts_sweep.run(argv, args)
    if args.hosts:
        return cluster_hosts.run(argv, args)

    processors = len(os.sched_getaffinity(0))
    table = runs(args, processors)
    for name, _, _, command in table:
        program = command[command.index("--details") - 1]
        if not os.path.exists(program):
            print(f"{program}: not built (pi_cluster is built only where CMake finds MPI)",
                  file=sys.stderr)
            return FAILED
    times = [[] for _ in table]
    first_sum = None
    for round_ in range(args.rounds):
        for k in noise.round_order(list(range(len(table))), round_):
            name, ranks, threads, command = table[k]
            ms, bits = timed_run(command, threads)
            first_sum = first_sum or bits
            if bits != first_sum:
                print(f"{name} {layout_name(ranks, threads)}: sum {bits}, "
                      f"the first run's was {first_sum}", file=sys.stderr)
                return FAILED
            times[k].append(ms)

    exact_at = {threads: k for k, (name, _, threads, _) in enumerate(table) if name == "pi_exact"}

    def ratio(k, against):
        """Program k's time over program against's, round by round."""
        return noise.spread([a / b for a, b in zip(times[k], times[against])])

    print(f"{args.intervals} intervals, {args.rounds} rounds, {processors} processors, the "
          f"reported milliseconds: median, interquartile range, coefficient of variation, and the "
          f"ratio to pi_exact round by round; sum {first_sum} in every run")
    print("| program | ranks × threads | median ms | q1-q3 ms | cv | × pi_exact, equal threads "
          f"| q1-q3 | × pi_exact, {processors} threads |")
    print("|---|---|---|---|---|---|---|---|")
    verdicts, rows = [], []
    for k, (name, ranks, threads, _) in enumerate(table):
        t = noise.spread(times[k])
        equal = ratio(k, exact_at[threads * (ranks or 1)])
        full = ratio(k, exact_at[processors])
        rows.append({"program": name, "ranks": ranks, "threads": threads, "ms": times[k],
                     "spread": results.spread(t), "ratio to pi_exact, equal threads": results.spread(equal),
                     f"ratio to pi_exact, {processors} threads": results.spread(full)})
        print(f"| {name} | {layout_name(ranks, threads)} | {t.median:g} | {t.q1:g}-{t.q3:g} | "
              f"{t.cv * 100:.1f}% | {equal.median:.3f} | {equal.q1:.3f}-{equal.q3:.3f} | "
              f"{full.median:.3f} |")
        if name == "pi_cluster":
            word = {noise.BELOW: "met", noise.ABOVE: "NOT met",
                    noise.WITHIN_NOISE: "within noise"}[noise.side(equal, GOAL)]
            verdicts.append((layout_name(ranks, threads), equal, word))
            rows[-1]["goal"] = {"below": GOAL, "verdict": word}
    print()
    for layout, equal, word in verdicts:
        print(f"pi_cluster {layout}: {equal.median:.3f} × pi_exact on as many threads (q1-q3 "
              f"{equal.q1:.3f}-{equal.q3:.3f}), goal below {GOAL}: {word}")
    words = [word for _, _, word in verdicts]
    return cluster_hosts.conclude(args, "cluster", processors, first_sum, rows, words)

