"""Runs pi_exact --method runs at about 200 interval counts from 10 to 2^52, spaced evenly on a log
scale, and at every power of ten between, and shows how far each pi lies from the true one: a CSV of
the runs and a PNG plot (where matplotlib is installed) of |pi_N − pi| against N on log-log axes,
beside the midpoint rule's own error, 1/(12 N²). The rule's error falls with N²; the rounding of the
one chain of additions grows with N, so from some N on the printed pi gets worse, not better.

The error is computed exactly from the bits of the pi each run prints (--details), against pi to 64
decimals, not from the run's rounded `error:` line. Every run must end with status 0 and print its
report line and details, with the interval count asked for, the method runs, and a pi that is its
sum times the interval width; otherwise the sweep stops with a message naming the run, writes
nothing, and exits with status 1."""

import argparse
import os
import sys
import time

from .. import ROOT, build_conditions, out_folder, version
from . import counts, figure, runs

STATUSES = """exit status:
  0    the CSV and (with matplotlib) the plot were written
  1    a run was refused (a failure status, no report line or details, another interval count or
       method, details that do not add up, over the time limit), the program was missing, or the
       results could not be written: nothing is written
  2    a wrong command line (an --out that cannot be written into among them)
  130  interrupted: nothing is written"""
NAME = "accuracy"


class Parser(argparse.ArgumentParser):
    def error(self, message):
        self.print_usage(sys.stderr)
        self.exit(2, f"{self.prog}: error: {message} (see {self.prog} --help)\n")


# Each point is a run of the program, some of them of seconds: ten thousand take hours, and more are
# a typing error.
MOST_POINTS = 10_000


def points_option(text):
    if not (text.isascii() and text.isdigit() and 2 <= int(text) <= MOST_POINTS):
        raise argparse.ArgumentTypeError(f"must be a whole number from 2 to {MOST_POINTS}, not {text!r}")
    return int(text)


def seconds(text):
    try:
        value = float(text)
    except ValueError:
        value = 0.0
    if not value > 0 or value == float("inf"):
        raise argparse.ArgumentTypeError(f"must be a positive number of seconds, not {text!r}")
    return value


def options(argv):
    parser = Parser(prog=NAME, description=__doc__, epilog=STATUSES, allow_abbrev=False,
                    formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--version", action="version", version=f"{NAME} (pibench) {version.read_version(ROOT)}")
    parser.add_argument("-n", "--points", type=points_option, default=200, metavar="P",
                        help=f"log-spaced interval counts from 10 to 2^52, the powers of ten added, 2 "
                             f"to {MOST_POINTS} (default: 200)")
    parser.add_argument("-b", "--build", default=os.path.join(ROOT, "build", "native"), metavar="FOLDER",
                        help="the build folder pi_exact is found in, as exact/pi_exact (default: "
                             "build/native)")
    parser.add_argument("-o", "--out", default=os.path.join(ROOT, "out", "accuracy"), metavar="FOLDER",
                        help="where accuracy.csv and accuracy.png are written (default: out/accuracy)")
    parser.add_argument("--timeout", type=seconds, default=120.0, metavar="SECONDS",
                        help="refuse a run that takes longer than this (default: 120)")
    args = parser.parse_args(argv)
    refusal = out_folder.check(args.out, ["accuracy.csv", "accuracy.png"])
    if refusal is not None:
        parser.error(f"argument -o/--out: {refusal}")
    return args


def find_program(build):
    path = os.path.join(build, "exact", "pi_exact")
    if not (os.path.isfile(path) and os.access(path, os.X_OK)):
        raise runs.Refused(f"no program {path}: build it first (cmake --build --preset native), or name "
                           f"the build folder with --build")
    return path


def summary(rows):
    """A few lines on standard output: the runs, the smallest error and where the rounding takes over."""
    best = min(rows, key=lambda row: abs(row.error))
    last = rows[-1]
    lines = [f"{len(rows)} runs of pi_exact --method runs, {rows[0].point.intervals} to "
             f"{last.point.intervals} intervals",
             f"smallest |pi_N - pi|: {abs(best.error):.3e} at N = {best.point.intervals}",
             f"at N = {last.point.intervals}: {abs(last.error):.3e}, the midpoint rule's error "
             f"{last.rule:.3e}"]
    overtaken = figure.overtaken_at(rows)
    if overtaken is not None:
        lines.append(f"from N = {overtaken} on, every error is more than twice the midpoint rule's")
    return "\n".join(lines) + "\n"


def main(argv):
    args = options(argv)
    # The commit of the source the program was built from, where the build says which.
    source = (build_conditions.read_cache(args.build) or {}).get("CMAKE_HOME_DIRECTORY") or ROOT
    record = {"processor": build_conditions.processor_model(), "commit": build_conditions.git_commit(source)}
    points = []
    try:
        program = find_program(args.build)
        for intervals in counts.interval_counts(args.points):
            points.append(runs.run(program, intervals, args.timeout))
    except runs.Refused as refusal:
        print(f"{NAME}: {refusal}", file=sys.stderr)
        return 1
    except KeyboardInterrupt:
        print(f"{NAME}: interrupted, nothing written", file=sys.stderr)
        return 130

    rows = figure.rows_of(points)
    print(summary(rows), end="")
    date = time.strftime("%Y-%m-%d %H:%M UTC", time.gmtime())
    footer = f"{record['processor']}, {os.cpu_count() or '?'} processors; {date}; commit {record['commit']}"
    csv_path = os.path.join(args.out, "accuracy.csv")
    png_path = os.path.join(args.out, "accuracy.png")
    try:
        os.makedirs(args.out, exist_ok=True)
        figure.write_csv(rows, csv_path)
        why_not = figure.plot(rows, png_path, "π from the midpoint rule with N intervals, summed in order",
                              footer)
    except OSError as error:
        print(f"{NAME}: the results could not be written into {args.out}: {error}", file=sys.stderr)
        return 1
    if why_not is None:
        print(f"{NAME}: wrote {csv_path} and {png_path}", file=sys.stderr)
    else:
        print(f"{NAME}: {why_not}", file=sys.stderr)
        print(f"{NAME}: wrote {csv_path}", file=sys.stderr)
    return 0

