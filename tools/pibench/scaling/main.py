"""Runs pi_serial, then pi_parallel at several team sizes (OMP_NUM_THREADS), and reports per size the
median time, its range and coefficient of variation, the speed-up over pi_serial's median and the
parallel efficiency (speed-up divided by threads): a table on standard output, the same as CSV, and a
PNG plot where matplotlib is installed. Under the table, and in PROGRAM.txt beside the CSV, it records
what the sweep ran on: the commit, the compiler and flags, the processor, the load average at the
start and the OpenMP variables in force.

pi_exact and pi_cluster compute the exact sum with a kernel of their own: their speed-up is over
their own run on one core, and every run must print the first run's sum (--details). pi_cluster runs
under Open MPI's launcher on this machine, on several rank counts (--ranks) of several team sizes:
a run's cores are ranks × threads, and the plot draws a line per rank count.

Runs are interleaved, one of each size per round, so that a change in the machine's load during the
sweep hits every size alike. Every run must print one report line with the same pi as pi_serial, and
finish within the time limit, or the sweep stops with a message naming the run, writes nothing and
exits with status 1."""

import argparse
import os
import sys
import time

from .. import ROOT, build_conditions, out_folder, version
from . import launch, output, plan, programs, runner, summary

SERIAL = "pi_serial"
# The most threads a point of the sweep may run, a processor: enough to show the time past the
# processor count; a larger team is a typing error that would start threads by the thousand, or
# one the OpenMP runtime ignores, while the table would name it.
CROWDING = 4
STATUSES = """exit status:
  0    the table, the CSV, the record and (with matplotlib) the plot were written
  1    a run was refused (no report line, another pi or sum, a failure status, over the time limit), a
       program or the MPI launcher was missing or could not be started, or the results could not be
       written: nothing is written
  2    a wrong command line (an --out that cannot be written into, a team of more than four threads
       a processor, among them)
  130  interrupted: nothing is written"""
# OMP_PLACES for --bind: one place per core, so that close and spread place threads on cores.
BIND_PLACES = "cores"


class Parser(argparse.ArgumentParser):
    def error(self, message):
        self.print_usage(sys.stderr)
        self.exit(2, f"{self.prog}: error: {message} (see {self.prog} --help)\n")


class Version(argparse.Action):
    """--version: the project's version, read when asked for, from the tree this tool is in."""

    def __init__(self, option_strings, dest, **kwargs):
        super().__init__(option_strings, dest, nargs=0, default=argparse.SUPPRESS, **kwargs)

    def __call__(self, parser, namespace, values, option_string=None):
        try:
            found = version.read_version(ROOT)
        except (OSError, ValueError) as error:
            parser.exit(1, f"{parser.prog}: no version: {error}\n")
        print(f"{parser.prog} (pibench) {found}")
        parser.exit(0)


def positive(text):
    if not (text.isascii() and text.isdigit() and int(text) > 0):
        raise argparse.ArgumentTypeError(f"must be a positive whole number, not {text!r}")
    return int(text)


def seconds(text):
    try:
        value = float(text)
    except ValueError:
        value = 0.0
    if not value > 0 or value == float("inf"):
        raise argparse.ArgumentTypeError(f"must be a positive number of seconds, not {text!r}")
    return value


def team_sizes(text):
    try:
        return plan.parse_team_sizes(text)
    except ValueError as error:
        raise argparse.ArgumentTypeError(str(error)) from None


def rank_counts(text):
    try:
        return plan.parse_rank_counts(text)
    except ValueError as error:
        raise argparse.ArgumentTypeError(str(error)) from None


def options(argv):
    processors = plan.processor_count()
    launched = ", ".join(programs.launched_names())
    parser = Parser(prog="scaling", description=__doc__, epilog=STATUSES, allow_abbrev=False,
                    formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("-r", "--repetitions", type=positive, default=3, metavar="R",
                        help="runs of each program and team size (default: 3)")
    parser.add_argument("-t", "--threads", type=team_sizes, metavar="N,N,...",
                        help="team sizes to run the program with (default: 1, 2, 4, ... up to the "
                             f"processor count, and the processor count: here "
                             f"{','.join(map(str, plan.team_sizes(processors)))}; with ranks, the same "
                             f"up to the processors of each rank, processors / ranks); ranks × threads at "
                             f"most {CROWDING} × the processor count")
    parser.add_argument("-p", "--program", default="pi_parallel",
                        help="the parallel program to sweep, by name (default: pi_parallel; "
                             "pi_parallel_guarded where it runs, pi_exact, pi_cluster); the speed-up is "
                             "over pi_serial, and for pi_exact and pi_cluster over their own run on one "
                             "core")
    parser.add_argument("--ranks", type=rank_counts, metavar="N,N,...",
                        help=f"the rank counts to run a program under MPI with ({launched}; default: 1, 2, "
                             f"4, ... up to the processor count, and the processor count); each runs "
                             f"every team size")
    parser.add_argument("--mpirun", metavar="LAUNCHER",
                        help=f"Open MPI's launcher, by path or name, for {launched} (default: the one CMake "
                             f"found for the build, else mpirun on PATH)")
    parser.add_argument("-b", "--build", default=os.path.join(ROOT, "build", "native"), metavar="FOLDER",
                        help="the build folder the programs are found in (default: build/native)")
    parser.add_argument("-o", "--out", default=os.path.join(ROOT, "out", "scaling"), metavar="FOLDER",
                        help="where PROGRAM.csv, PROGRAM.txt and PROGRAM.png are written "
                             "(default: out/scaling)")
    parser.add_argument("--bind", choices=("close", "spread"),
                        help=f"bind the threads: OMP_PROC_BIND=close or spread and "
                             f"OMP_PLACES={BIND_PLACES} for every run, and each rank to cores of its own "
                             f"(default: the environment's settings, if any, and ranks unbound)")
    parser.add_argument("--timeout", type=seconds, default=600.0, metavar="SECONDS",
                        help="stop the sweep, writing nothing, when a run takes longer than this "
                             "(default: 600)")
    parser.add_argument("--version", action=Version, help="print the project's version and exit")
    args = parser.parse_args(argv)
    refusal = out_folder.check(args.out, [args.program + suffix for suffix in (".csv", ".txt", ".png")])
    if refusal is not None:
        parser.error(f"argument -o/--out: {refusal}")
    kind = programs.kind(args.program)
    if not kind.launched:
        for given, option in ((args.ranks, "--ranks"), (args.mpirun, "--mpirun")):
            if given is not None:
                parser.error(f"{option} is for a program that runs under MPI ({launched}), not "
                             f"{args.program}")
    args.points = sweep_points(kind, args.ranks, args.threads, processors)
    if args.bind and kind.launched:
        crowded = [point for point in args.points if plan.workers(point) > processors]
        if crowded:
            ranks, threads = (value for _, value in crowded[0])
            parser.error(f"--bind gives each rank cores of its own, and {plan.counted(ranks, 'ranks')} of "
                         f"{plan.counted(threads, 'threads')} need more than the {processors} processors")
    crowded = [point for point in args.points if plan.workers(point) > CROWDING * processors]
    if crowded:
        parser.error(f"{describe_point(crowded[0])} would be more than {CROWDING} threads a processor on "
                     f"these {processors} processors")
    return args


def describe_point(point):
    """ "a team of 64 threads", "16 ranks of 8 threads" """
    sizes = dict(point)
    team = plan.counted(sizes["threads"], "threads")
    return f"{plan.counted(sizes['ranks'], 'ranks')} of {team}" if "ranks" in sizes else f"a team of {team}"


def sweep_points(kind, ranks, threads, processors):
    """The points of the sweep: the team sizes, and for a launched program every rank count with each
    team size (by default those up to the processors of each rank). A program of the exact sum is
    timed on one core too, its baseline."""
    if kind.launched:
        ranks = ranks or plan.team_sizes(processors)
        points = plan.points(ranks=ranks, threads=threads) if threads else plan.layouts(processors, ranks)
    else:
        points = plan.points(threads=threads or plan.team_sizes(processors))
    return plan.including_one_core(points) if kind.exact else points


def command_line(paths, launcher, bind):
    """The command of a run: the serial program as it is, an exact program with --details, and a
    launched program under the launcher."""
    def command(run):
        words = [paths[run.program]]
        kind = programs.kind(run.program) if run.point else programs.ONE_PROCESS
        if kind.exact:
            words.append(programs.DETAILS)
        if kind.launched:
            sizes = dict(run.point)
            words = [launcher, *launch.options(sizes["ranks"], sizes["threads"], bind)] + words
        return words
    return command


def baseline_name(program, kind, dimensions):
    """What the speed-up is over, in words: pi_serial, or the program itself on one core."""
    if not kind.exact:
        return SERIAL
    return f"{program} on " + " × ".join(plan.counted(1, name) for name in dimensions)


def main(argv):
    args = options(argv)
    kind = programs.kind(args.program)
    base = dict(os.environ)
    if args.bind:
        base.update(OMP_PROC_BIND=args.bind, OMP_PLACES=BIND_PLACES)
    if kind.launched:
        base = launch.environment(base, as_root=hasattr(os, "geteuid") and os.geteuid() == 0)
    points = args.points
    dimensions = plan.dimensions_of(points)
    processors = plan.processor_count()
    # Before the first run, so that the load is the machine's and not the sweep's.
    record = build_conditions.gather(args.build, args.program, processors, runner.runtime_settings(base),
                               [plan.BY_NAME[name].variable for name in dimensions
                                if plan.BY_NAME[name].variable])
    try:
        paths = {SERIAL: runner.find_program(args.build, SERIAL),
                 args.program: runner.find_program(args.build, args.program, kind.built_where)}
        launcher = launch.find_launcher(args.build, args.mpirun) if kind.launched else None
        if launcher:
            record += launch.record(launcher, args.bind, base)
        runs = plan.schedule(SERIAL, args.program, points, args.repetitions)
        serial_msec, point_msec, bits = runner.sweep(runs, command_line(paths, launcher, args.bind), base,
                                                     args.timeout, {args.program} if kind.exact else ())
    except (runner.Refused, launch.NoLauncher) as refusal:
        print(f"scaling: {refusal}", file=sys.stderr)
        return 1
    except KeyboardInterrupt:
        print("scaling: interrupted, nothing written", file=sys.stderr)
        return 130

    baseline = plan.one_core(dimensions) if kind.exact else None
    rows = summary.summarise(SERIAL, serial_msec, point_msec, args.program, dimensions, baseline)
    if bits is not None:
        record.append(("sum", f"{bits} in every run of {args.program}"))
    against = baseline_name(args.program, kind, dimensions)
    runs_each = f"{args.repetitions} run{'s' if args.repetitions > 1 else ''}"
    when = time.strftime('%Y-%m-%d %H:%M %Z')
    report = (f"{args.program} against {against}, median of {runs_each} each, {processors} processors, "
              f"{when}\n" + output.format_table(rows, dimensions) + "\n" + build_conditions.format_record(record))
    print(report, end="")

    csv_path = os.path.join(args.out, args.program + ".csv")
    text_path = os.path.join(args.out, args.program + ".txt")
    png_path = os.path.join(args.out, args.program + ".png")
    try:
        os.makedirs(args.out, exist_ok=True)
        output.write_csv(rows, dimensions, csv_path)
        output.write_text(report, text_path)
        written = [csv_path, text_path]
        baseline_msec = (rows[0] if baseline is None else
                         next(row for row in rows[1:] if row.point == baseline)).median
        why_not = output.plot_speedup(rows, dimensions, png_path,
                                      f"{args.program}: speed-up, median of {runs_each}, bars q1-q3", against,
                                      baseline_msec, output.caption(record, when))
    except OSError as error:
        print(f"scaling: the results could not be written into {args.out}: {error}", file=sys.stderr)
        return 1
    if why_not is None:
        written.append(png_path)
    else:
        print(f"scaling: {why_not}", file=sys.stderr)
    print(f"scaling: wrote {', '.join(written[:-1])} and {written[-1]}", file=sys.stderr)
    return 0

