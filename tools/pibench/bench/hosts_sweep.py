"""compare-cluster --hosts --sweep: pi_cluster on 1 to 64 test hosts of tools/hosts, one rank per
host, to show what grows with the number of hosts: the launch, the gather, the ending. The hosts share
this machine's processors, so the speed-up is not the point; the cost of a job's start, its gather
and its end is.

Each round runs, for every host count, 10^10 intervals by terms (the gather of one result per piece
of the plan, 10 MB), 10^11 and 10^12 by runs (a walk of few terms: nearly all launch and ending),
and 1 interval (the job with no work, whose bytes are the launch's and the wire-up's). Every run's
sum must be pi_exact's, computed here first on every processor. Per run it notes:
  launch     mpirun's start to the last rank's process start (each rank starts through a shell
             that notes the clock), and to the first
  reported   the milliseconds pi_cluster reports (a barrier of all ranks to the ordered pass's end)
  gather     the reported time less the slowest rank's: the wait for the gather and the ordered pass
  total      mpirun's start to its exit
  bytes in   what node1's link received during the job (rank 0's host: the gather's bytes, with the
             launch's and the wire-up's); less a 1-interval job's on as many hosts, the gather's
Outside a fixture it starts one of 64 hosts and runs itself inside it. The runs go to a CSV, the
medians to a table and the plot (launch, gather and total against hosts, both axes logarithmic,
with the machine, the date and the commit), and two models are fitted to the launch and the total
by least squares, linear and logarithmic in hosts; the better one's value at 1,000 hosts is printed
as the prediction it is.
"""

import csv
import datetime
import json
import math
import os
import re
import statistics
import subprocess
import sys
import textwrap
import time

from .. import ROOT, build_conditions, identity, plotting, results
from .cluster_hosts import FAILED, REPORT, ROOT_ENVIRONMENT, STAMP, SUM, TRANSPORT, in_fixture

COUNTS = (1, 2, 4, 8, 16, 32, 64)
WORKLOADS = (("terms", 10_000_000_000), ("runs", 100_000_000_000), ("runs", 1_000_000_000_000))
EMPTY = ("terms", 1)  # the job with no work to speak of
RANK = re.compile(r"^rank \d+: host \S+, threads \d+, .*, (\d+) ms$", re.MULTILINE)
FIELDS = ["round", "hosts", "threads", "method", "intervals", "launch first ms", "launch last ms",
          "reported ms", "slowest rank ms", "gather ms", "total ms", "bytes in", "gathered bytes",
          "sum"]


def run(argv, args):
    folder = os.environ.get("PIBENCH_HOSTS")
    if folder:
        with open(os.path.join(folder, "hostfile")) as hostfile:
            if len(hostfile.read().split()) >= max(COUNTS):
                return main(args)
        print(f"compare-cluster --hosts --sweep: the fixture of PIBENCH_HOSTS has fewer than "
              f"{max(COUNTS)} hosts", file=sys.stderr)
        return FAILED
    return in_fixture(["--count", str(max(COUNTS))], argv)


def fixture_path(name):
    return os.path.join(os.environ["PIBENCH_HOSTS"], name)


def received_bytes(host):
    said = subprocess.run([fixture_path("run"), host, "cat", "/sys/class/net/eth0/statistics/rx_bytes"],
                          stdout=subprocess.PIPE, check=True, timeout=60)
    return int(said.stdout)


def command(args, count, method, intervals):
    hostfile = fixture_path(f"sweep-hostfile-{count}")
    with open(hostfile, "w") as out:
        out.writelines(f"node{k} slots=1\n" for k in range(1, count + 1))
    configuration = os.path.join(ROOT, "cluster", "openmpi-mca-params.conf")
    return [fixture_path("run"), "node1", args.mpirun, "-q", "--hostfile", hostfile,
            "--mca", "plm_rsh_agent", fixture_path("agent"),
            "--mca", "mca_base_param_files", configuration, *TRANSPORT,
            "--bind-to", "none", "-np", str(count), "-x", "OMP_NUM_THREADS", "-x", "PIBENCH_HOSTS",
            "sh", "-c", STAMP, os.path.abspath(os.path.join(args.build, "cluster", "pi_cluster")),
            "--details", "--method", method, "--intervals", str(intervals)]


def one_run(args, count, method, intervals):
    """The measures of one job (FIELDS less the round), or None with the reason printed."""
    started = fixture_path("started")
    if os.path.exists(started):
        os.remove(started)
    env = dict(os.environ, OMP_NUM_THREADS=str(args.threads))
    if os.geteuid() == 0:
        env.update(ROOT_ENVIRONMENT)
    before = received_bytes("node1")
    launched = time.time()
    job = subprocess.run(command(args, count, method, intervals), stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE, env=env, timeout=1200)
    ended = time.time()
    bytes_in = received_bytes("node1") - before
    out = job.stdout.decode()
    report, bits, ranks = REPORT.match(out), SUM.search(out), [int(ms) for ms in RANK.findall(out)]
    if job.returncode != 0 or not report or not bits or len(ranks) != count:
        print(f"{count} hosts, {intervals} by {method}: status {job.returncode}, output {out!r}, "
              f"errors {job.stderr.decode()!r}", file=sys.stderr)
        return None
    with open(started) as stamps:
        stamps = [float(stamp) for stamp in stamps.read().split()]
    gathered = re.search(r"^gathered bytes: (\d+)$", out, re.MULTILINE)
    reported = int(report.group(1))
    return {"hosts": count, "threads": args.threads, "method": method, "intervals": intervals,
            "launch first ms": round((min(stamps) - launched) * 1000, 1),
            "launch last ms": round((max(stamps) - launched) * 1000, 1),
            "reported ms": reported, "slowest rank ms": max(ranks),
            "gather ms": reported - max(ranks), "total ms": round((ended - launched) * 1000, 1),
            "bytes in": bytes_in, "gathered bytes": int(gathered.group(1)) if gathered else "",
            "sum": bits.group(1)}


def exact_sum(args, method, intervals):
    run = subprocess.run([os.path.join(args.build, "exact", "pi_exact"), "--details", "--method",
                          method, "--intervals", str(intervals)], stdout=subprocess.PIPE, check=True,
                         env=dict(os.environ, OMP_NUM_THREADS=str(len(os.sched_getaffinity(0)))),
                         timeout=1200)
    return SUM.search(run.stdout.decode()).group(1)


def fit(points):
    """The least-squares lines of y against x and against log2 x: {name: (a, b, residual)}."""
    models = {}
    for name, shape in (("linear", float), ("logarithmic", math.log2)):
        xs = [shape(x) for x, _ in points]
        ys = [y for _, y in points]
        mean_x, mean_y = statistics.fmean(xs), statistics.fmean(ys)
        spread = sum((x - mean_x) ** 2 for x in xs)
        b = sum((x - mean_x) * (y - mean_y) for x, y in zip(xs, ys)) / spread if spread else 0.0
        a = mean_y - b * mean_x
        models[name] = (a, b, sum((y - a - b * x) ** 2 for x, y in zip(xs, ys)))
    return models


def predict(models, hosts):
    name = min(models, key=lambda model: models[model][2])
    a, b, _ = models[name]
    return name, a + b * (hosts if name == "linear" else math.log2(hosts))


def medians(rows, key):
    return statistics.median(row[key] for row in rows)


def summary(rows):
    """{(method, intervals): {hosts: medians}} of every workload, the gathered bytes as node1's bytes
    in less those of the 1-interval job on as many hosts."""
    groups = {}
    for row in rows:
        groups.setdefault((row["method"], row["intervals"]), {}).setdefault(row["hosts"], []).append(row)
    empty = groups.get(EMPTY, {})
    table = {}
    for workload, by_hosts in groups.items():
        table[workload] = {}
        for hosts, runs in sorted(by_hosts.items()):
            line = {key: medians(runs, key) for key in
                    ("launch first ms", "launch last ms", "reported ms", "gather ms", "total ms",
                     "bytes in")}
            base = medians(empty[hosts], "bytes in") if hosts in empty else 0
            line["gather bytes"] = max(0, line["bytes in"] - base)
            if all(run.get("gathered bytes", "") != "" for run in runs):
                line["gathered bytes"] = medians(runs, "gathered bytes")
            table[workload][hosts] = line
    return table


def workload_name(workload):
    method, intervals = workload
    return f"10^{round(math.log10(intervals))} by {method}" if intervals > 1 else f"{intervals} by {method}"


JOIN_BYTES = {"terms": 32, "runs": 168}  # a piece_join and a run_join, as pi_cluster gathers them
COLUMNS = ("workload", "hosts", "launch ms (first-last rank)", "reported ms", "gather ms", "gathered results",
           "gathered bytes", "node1 bytes less the no-work job's", "total ms")


def markdown_table(table):
    """The medians as a Markdown table, a row per workload and host count: what the sweep prints,
    and what a page shows of it."""
    lines = ["| " + " | ".join(COLUMNS) + " |", "|" + "---|" * len(COLUMNS)]
    for workload in list(WORKLOADS) + [EMPTY]:
        for hosts, line in table.get(workload, {}).items():
            gathered = line.get("gathered bytes")
            results_ = "" if gathered is None else f"{gathered / JOIN_BYTES[workload[0]]:g}"
            lines.append(f"| {workload_name(workload)} | {hosts} | {line['launch first ms']:.0f}-"
                         f"{line['launch last ms']:.0f} | {line['reported ms']:g} | {line['gather ms']:g} | "
                         f"{results_} | {'' if gathered is None else f'{gathered:,.0f}'} | "
                         f"{line['gather bytes']:,.0f} | {line['total ms']:,.0f} |")
    return lines


def note_of(result):
    """The line under the plot: where, when and at which commit the sweep ran, and its shape."""
    return (f"{result['processor']}, {result['processors']} processors shared by every host; "
            f"{result['date']}; commit {result['commit']}; {result['rounds']} rounds, "
            f"{result['threads']} thread{'s' if result['threads'] > 1 else ''} per rank")


def plot(table, path, note, source=None):
    """Launch, totals and gathers against hosts, both axes logarithmic, the legend beside the axes
    and the note under them. A gather of 0 ms or less (the ranks' barrier exits are skewed by more
    than the gather took) has no place on a logarithmic axis: it is drawn as a hollow marker on the
    axis's floor, and the legend says so, rather than left out."""
    pyplot, reason = plotting.pyplot_or_reason()
    if pyplot is None:
        print(reason, file=sys.stderr)
        return
    figure, axes = pyplot.subplots(figsize=(10, 5.8))
    every = [line for by_hosts in table.values() for line in by_hosts.items()]
    launch = {}
    for hosts, line in every:
        launch.setdefault(hosts, []).append(line["launch last ms"])
    hosts = sorted(launch)
    axes.plot(hosts, [statistics.median(launch[h]) for h in hosts], "k-o", label="launch (to the last rank)")
    positive = [line[key] for _, line in every for key in ("total ms", "gather ms", "launch last ms")
                if line[key] > 0]
    floor = min(positive, default=1) / 2
    styles = ["-s", "-^", "-v"]
    unplaced = False
    for style, workload in zip(styles, WORKLOADS):
        by_hosts = table.get(workload, {})
        counts = sorted(by_hosts)
        axes.plot(counts, [by_hosts[h]["total ms"] for h in counts], "C0" + style,
                  label=f"total, {workload_name(workload)}")
        gathers = [by_hosts[h]["gather ms"] for h in counts]
        # the line runs through the gathers that have a place on the axis, and breaks at the others
        axes.plot(counts, [g if g > 0 else math.nan for g in gathers], "C3" + style,
                  label=f"gather and ordered pass, {workload_name(workload)}")
        below = [h for h, g in zip(counts, gathers) if g <= 0]
        if below:
            unplaced = True
            axes.plot(below, [floor] * len(below), "C3" + style[1:], linestyle="none")
            axes.plot(below, [floor] * len(below), "o", markersize=11, markerfacecolor="none",
                      markeredgecolor="C3", linestyle="none")
    if unplaced:
        axes.plot([], [], "o", markersize=11, markerfacecolor="none", markeredgecolor="C3", linestyle="none",
                  label=f"gather of 0 ms or less (barrier skew),\ndrawn at {floor:g} ms")
    axes.set_xscale("log", base=2)
    axes.set_yscale("log")
    axes.set_ylim(bottom=floor / 1.5)
    axes.set_xticks(list(COUNTS), [str(c) for c in COUNTS])
    axes.set_xlabel("hosts (one rank each)")
    axes.set_ylabel("ms (median)")
    axes.set_title("pi_cluster across test hosts on one machine: what grows with hosts")
    axes.grid(True, which="both", alpha=0.3)
    axes.legend(fontsize=8, loc="upper left", bbox_to_anchor=(1.02, 1.0), borderaxespad=0)
    figure.text(0.01, 0.01, "\n".join(textwrap.wrap(note, 150)), fontsize=7, color="dimgrey",
                ha="left", va="bottom")
    figure.tight_layout(rect=(0, 0.05, 1, 1))
    metadata = {"Title": "pi_cluster across test hosts", "Description": note}
    if source:
        metadata["Source"] = source
    figure.savefig(path, dpi=110, metadata=metadata)
    pyplot.close(figure)
    print(f"plot: {path}")


def rows_of(csv_path):
    """The runs of a sweep's CSV, their numbers as numbers."""
    with open(csv_path, newline="") as file:
        rows = list(csv.DictReader(file))
    for row in rows:
        for key, value in row.items():
            if key not in ("method", "sum") and value != "":
                row[key] = float(value) if "." in value else int(value)
    return rows


def record(args, began):
    """What the sweep keeps beside its runs: the machine, when it began, the commit and its shape."""
    return {"tool": "compare-cluster --hosts --sweep", "processor": results.processor(identity.facts()),
            "processors": len(os.sched_getaffinity(0)), "date": f"{began:%Y-%m-%d %H:%M} UTC",
            "commit": build_conditions.git_commit(ROOT), "rounds": args.rounds, "threads": args.threads}


def main(args):
    workloads = list(WORKLOADS) + [EMPTY]
    # Before anything is written: the commit and whether the tree was clean are the programs', not
    # changed by the sweep's own files.
    result = record(args, datetime.datetime.now(datetime.timezone.utc))
    expected = {workload: exact_sum(args, *workload) for workload in workloads}
    rows = []
    for round_ in range(args.rounds):
        for count in COUNTS:
            for method, intervals in workloads:
                row = one_run(args, count, method, intervals)
                if row is None:
                    return FAILED
                if row["sum"] != expected[(method, intervals)]:
                    print(f"{count} hosts, {intervals} by {method}: sum {row['sum']}, pi_exact's "
                          f"{expected[(method, intervals)]}", file=sys.stderr)
                    return FAILED
                rows.append(dict(row, round=round_ + 1))
                print(f"round {round_ + 1}, {count} hosts, {intervals} by {method}: launch "
                      f"{row['launch last ms']:.0f} ms, reported {row['reported ms']} ms, total "
                      f"{row['total ms']:.0f} ms", file=sys.stderr)
    table = summary(rows)
    note = note_of(result)
    print(f"pi_cluster on test hosts, one rank of {args.threads} thread(s) each, medians of "
          f"{args.rounds} rounds; {note}; every sum pi_exact's")
    print("\n".join(markdown_table(table)))
    print()
    launch = [(row["hosts"], row["launch last ms"]) for row in rows if row["hosts"] >= 8]
    total = [(hosts, line["total ms"]) for hosts, line in table[WORKLOADS[1]].items() if hosts >= 8]
    for name, points in (("launch", launch), (f"total at {workload_name(WORKLOADS[1])}", total)):
        models = fit(points)
        words = ", ".join(f"{model} {a:.0f} + {b:.1f} × {'hosts' if model == 'linear' else 'log2 hosts'} "
                          f"(residual {residual:.3g})" for model, (a, b, residual) in models.items())
        model, value = predict(models, 1000)
        print(f"{name}, 8 to 64 hosts: {words}; predicted by the {model} model for 1,000 hosts: "
              f"{value / 1000:.1f} s (a prediction, not a measurement)")
    # After the table, so that a file that cannot be written (checked before the runs, but a disk
    # may fill) loses none of what the table shows.
    try:
        os.makedirs(os.path.dirname(os.path.abspath(args.csv)), exist_ok=True)
        with open(args.csv, "w", newline="") as out:
            writer = csv.DictWriter(out, fieldnames=FIELDS, lineterminator="\n")
            writer.writeheader()
            writer.writerows(rows)
        print(f"runs: {args.csv}")
        with open(result_path(args.csv), "w") as out:
            json.dump(result, out, indent=2)
            out.write("\n")
        print(f"machine, date and commit: {result_path(args.csv)}")
        os.makedirs(os.path.dirname(os.path.abspath(args.plot)), exist_ok=True)
        plot(table, args.plot, note)
    except OSError as error:
        print(f"compare-cluster --hosts --sweep: the runs or the plot could not be written: {error}",
              file=sys.stderr)
        return FAILED
    return 0


def result_path(csv_path):
    """The file of the machine, date and commit, beside the runs."""
    return os.path.splitext(csv_path)[0] + ".json"
