"""Times the built programs as whole processes against the floor, and prints medians, their spread
and ratios, and whether the goals are met.

The floor is the chain of dependent additions alone, one per term (baseline_serial floor); for the
parallel program, the same with each thread of the default team one chain over its static share
(baseline_parallel floor). The divider floor (the terms alone, summed in no order) and the textbook
scalar loop are timed beside them. The programs of a group run one after another in each round, in
an order that changes from round to round so that each takes every place and follows every other one
equally often (noise.round_order): a change in the machine's load or clock, and what the run before
leaves behind, fall on all of them alike. A program's ratio to another is taken round by round, and
its median and interquartile range over the rounds are reported. A ratio whose interquartile range
reaches across 1.0, or across a goal, is reported as within noise. Each run's output is checked, so
a program that printed the wrong result is not timed as if right.

pi_exact's sum by runs is timed in all three groups: on one thread against pi_serial and against the
sum of every term on one thread, with every thread against pi_parallel, and, in the intervals group
(one thread, pinned with the serial group), at 10^7 and 10^8 intervals against the sum of every
term at the same count and on its own at 10^10, 10^12 and 2^52, where the goals are times."""

import argparse
import os
import re
import subprocess
import sys
from typing import Callable, NamedTuple

from .. import launch, noise
from .. import results as results_file
from .command_line import Parser, json_file

# The exit statuses, from the best outcome to the worst; then Ctrl-C's, as a shell gives it.
MET, MISSED, COMMAND_LINE, UNDECIDED, FAILED, INTERRUPTED = 0, 1, 2, 3, 4, 130
STATUSES = f"""exit status:
  {MET}  every goal met
  {MISSED}  a goal missed: the interquartile range of its ratio (or time) lies above the goal
  {COMMAND_LINE}  a wrong command line
  {UNDECIDED}  no goal missed, but one within noise: more rounds or a quieter machine may decide it
  {FAILED}  a program could not be run, failed, or printed a wrong result, or --json could not be written
  {INTERRUPTED}  interrupted (Ctrl-C): nothing written"""

STEP = 1e-9  # the double nearest to it: the programs' interval width
REPORT = re.compile(r"The value of PI is  3\.141592653590 in \d+ msec\n")
# At other interval counts pi prints otherwise (from 10^10 on the chain's rounding shows).
REPORT_ANY = re.compile(r"The value of PI is  (\d\.\d{12}) in (\d+) msec")


def report_line(out):
    return REPORT.fullmatch(out) is not None


def all_terms_added(out):
    return out == "1000000000\n"


def details_of(out):
    """The report line's pi and the `name: value` lines after it, or None when out is not that."""
    lines = out.splitlines()
    report = REPORT_ANY.fullmatch(lines[0]) if lines and out.endswith("\n") else None
    if report is None or not all(": " in line for line in lines[1:]):
        return None
    return report.group(1), dict(line.split(": ", 1) for line in lines[1:])


def exact_details(intervals, method, sum_bits=None):
    """The check of a run of pi_exact --details: its interval count and method, and its sum's bits
    where they are known (the strict loop's, as pi_exact's sum of every term printed them)."""
    def check(out):
        found = details_of(out)
        if found is None:
            return False
        details = found[1]
        return (details.get("intervals") == str(intervals) and details.get("method") == method
                and (sum_bits is None or details.get("sum") == sum_bits))
    return check


def exact_label(name):
    """A row of pi_exact --details names the paths it ran on: the piece sum's, and the boundary
    batch's where it is another."""
    def label(out):
        details = details_of(out)[1]
        piece, boundary = details.get("path"), details.get("boundary path")
        paths = piece if boundary in (None, piece) else f"{piece}, boundary {boundary}"
        return f"{name} ({paths})"
    return label


def exact_expected(intervals, method, sum_bits=None):
    return (f"a report line and the details of {intervals} intervals by {method}"
            + (f", sum {sum_bits}" if sum_bits else ""))


def sum_of_pi(out):
    """A sum printed by a baseline, which gives pi to the programs' twelve decimals."""
    try:
        return out.endswith("\n") and f"{float(out) * STEP:.12f}" == "3.141592653590"
    except ValueError:
        return False


PATH_LINE = re.compile(r"path: ([a-z0-9]+)\n")


def sum_and_path(out):
    """The divider floor's sum of pi, then the line naming the instruction-set path it ran."""
    first, _, rest = out.partition("\n")
    return sum_of_pi(first + "\n") and PATH_LINE.fullmatch(rest) is not None


def divider_floor_label(out):
    """The divider floor's row names the path, so the width, it was measured at."""
    path = PATH_LINE.fullmatch(out.partition("\n")[2]).group(1)
    return f"divider floor ({path})"


class Program(NamedTuple):
    group: str
    name: str
    command: tuple  # the file, relative to the build folder, then its arguments
    check: Callable[[str], bool]  # of its whole standard output
    expected: str  # what the check wants, for a refusal
    environment: tuple = ()  # (name, value) pairs added to the environment it runs in
    label: Callable[[str], str] = None  # the name shown for it, from its output; None: its name


TERM_COUNT = "1000000000, the number of terms"
PI_SUM = "a sum that times 1e-9 prints as 3.141592653590"
PI_SUM_AND_PATH = PI_SUM + ", then a line 'path: NAME'"
PI_REPORT = "one report line with pi 3.141592653590"
ONE_THREAD = (("OMP_NUM_THREADS", "1"),)
BILLION = 10**9
# The strict sum's bits at the interval counts the runs are timed at, where they are known.
SUM_BITS = {10**7: "0x417DF5E76893090F", 10**8: "0x41B2B9B0A15BEA38", BILLION: "0x41E7681CC9B2E10A",
            10**10: "0x421D4223FC1F93F9", 10**12: "0x4286DBAC1CB181A5"}


def exact_run(group, name, method, intervals, environment=ONE_THREAD):
    """pi_exact by `method` at `intervals`, its details checked."""
    command = ("exact/pi_exact", "--method", method)
    command += ("--details",) if intervals == BILLION else ("--intervals", str(intervals), "--details")
    bits = SUM_BITS.get(intervals)
    return Program(group, name, command, exact_details(intervals, method, bits),
                   exact_expected(intervals, method, bits), environment, exact_label(name))


def power_name(intervals):
    """10^7 for 10000000, 2^52 for 4503599627370496."""
    text = str(intervals)
    if text.rstrip("0") == "1":
        return f"10^{len(text) - 1}"
    return f"2^{intervals.bit_length() - 1}" if intervals & (intervals - 1) == 0 else text


# Every program timed, in the order of the table. The first of each group is its floor, which the
# ratios of the group are taken to; a program added here is timed and checked with the others.
PROGRAMS = [
    Program("serial", "floor", ("bench/baseline_serial", "floor"), all_terms_added, TERM_COUNT),
    Program("serial", "divider floor", ("bench/baseline_serial", "divider-floor"), sum_and_path,
            PI_SUM_AND_PATH, label=divider_floor_label),
    Program("serial", "pi_serial", ("serial/pi_serial",), report_line, PI_REPORT),
    Program("serial", "pi_exact 1 thread", ("exact/pi_exact",), report_line, PI_REPORT, ONE_THREAD),
    exact_run("serial", "pi_exact runs 1 thread", "runs", BILLION),
    Program("serial", "textbook", ("bench/baseline_serial", "textbook"), sum_of_pi, PI_SUM),
    Program("parallel", "floor", ("bench/baseline_parallel", "floor"), all_terms_added, TERM_COUNT),
    Program("parallel", "divider floor", ("bench/baseline_parallel", "divider-floor"), sum_and_path,
            PI_SUM_AND_PATH, label=divider_floor_label),
    Program("parallel", "pi_parallel", ("parallel/pi_parallel",), report_line, PI_REPORT),
    Program("parallel", "pi_exact", ("exact/pi_exact",), report_line, PI_REPORT),
    exact_run("parallel", "pi_exact runs", "runs", BILLION, environment=()),
    Program("parallel", "textbook", ("bench/baseline_parallel", "textbook"), sum_of_pi, PI_SUM),
    # One thread at other interval counts: no floor there, the rows stand on their own.
    *(exact_run("intervals", f"pi_exact {method} {power_name(n)}", method, n)
      for n in (10**7, 10**8) for method in ("terms", "runs")),
    *(exact_run("intervals", f"pi_exact runs {power_name(n)}", "runs", n) for n in (10**10, 10**12, 2**52)),
]
# The groups whose first program is no floor, and so have no ratio column.
FLOORLESS = {"intervals"}


# How a goal is judged: RATIO, the ratio program / against below the limit, its interquartile range
# whole; NO_SLOWER, the ratio not above the limit by more than its noise (the two may be the same
# speed); TIME, the program's own wall time below the limit in seconds, its interquartile range whole;
# and SHOWN, a ratio shown without a goal.
RATIO, NO_SLOWER, TIME, SHOWN = "ratio", "no slower", "time", "shown"


class Goal(NamedTuple):
    group: str
    program: str
    against: str  # None for a TIME goal
    below: float  # the limit
    kind: str = RATIO


GOALS = [
    Goal("serial", "pi_serial", "floor", 1.03),
    Goal("serial", "pi_serial", "textbook", 1.0),  # ahead of the textbook loop
    Goal("parallel", "pi_parallel", "floor", 1.10),
    Goal("parallel", "pi_parallel", "textbook", 1.0),
    # The exact sum in pieces: well ahead of the chain on one thread, near the divider's own limit
    # (at the widest vectors the processor has) on one thread and on every one, and ahead of the
    # parallel reduction with every thread.
    Goal("serial", "pi_exact 1 thread", "pi_serial", 0.55),
    Goal("serial", "pi_exact 1 thread", "divider floor", 1.25),
    Goal("parallel", "pi_exact", "pi_parallel", 0.75),
    Goal("parallel", "pi_exact", "divider floor", 1.35),
    # The sum by runs skips almost every term: fifty times faster than the chain on one core, faster
    # than pi_parallel on every one; no slower than every term where runs are short; and the largest
    # sums in milliseconds, process start included.
    Goal("serial", "pi_exact runs 1 thread", "pi_serial", 0.02),
    Goal("serial", "pi_exact runs 1 thread", "pi_exact 1 thread", None, SHOWN),
    Goal("serial", "pi_exact runs 1 thread", None, 0.010, TIME),
    Goal("parallel", "pi_exact runs", "pi_parallel", 0.08),
    Goal("intervals", "pi_exact runs 10^7", "pi_exact terms 10^7", 1.0, NO_SLOWER),
    Goal("intervals", "pi_exact runs 10^8", "pi_exact terms 10^8", 1.0, NO_SLOWER),
    Goal("intervals", "pi_exact runs 10^12", None, 0.005, TIME),
    Goal("intervals", "pi_exact runs 2^52", None, 0.005, TIME),
]

GROUPS = list(dict.fromkeys(program.group for program in PROGRAMS))
PINNED = {"serial", "intervals"}  # the groups on one thread, which --cpu pins


class Refused(Exception):
    """A program that could not be timed; the message says which and why."""


def timed_run(build, program, cpu, labels=None):
    command = [os.path.join(build, program.command[0]), *program.command[1:]]
    environment = dict(os.environ, **dict(program.environment))
    try:
        run = launch.run(command, environment, cpu)
    except (OSError, subprocess.SubprocessError) as error:
        raise Refused(f"{' '.join(command)} could not be started: {error}") from None
    out = run.out
    if run.status != 0 or not program.check(out):
        raise Refused(f"{' '.join(command)}: status {run.status}, output {out!r}; "
                      f"wanted status 0 and {program.expected}")
    if labels is not None and program.label is not None:
        labels[program.group, program.name] = program.label(out)
    return run.elapsed


def rounds_of(build, programs, rounds, cpu, labels=None):
    """Each program's times, round by round, in noise.round_order; the names its output gives the
    programs that have a label, into `labels` by group and name."""
    times = {program.name: [] for program in programs}
    for round_ in range(rounds):
        for program in noise.round_order(programs, round_):
            times[program.name].append(timed_run(build, program, cpu, labels))
    return times


def ratio_spread(times, name, against):
    """The spread of name's time over against's, round by round: paired runs of one round shared
    the machine's state, so their ratio is steadier than the ratio of the medians."""
    return noise.spread([a / b for a, b in zip(times[name], times[against])])


def verdict(goal, ratio):
    """met, NOT met or within noise: `ratio` is the spread of the ratio, or of the times for TIME."""
    side = noise.side(ratio, goal.below)
    if goal.kind == NO_SLOWER:
        return "NOT met" if side == noise.ABOVE else "met"
    return {noise.BELOW: "met", noise.ABOVE: "NOT met", noise.WITHIN_NOISE: "within noise"}[side]


def exit_status(verdicts):
    if "NOT met" in verdicts:
        return MISSED
    if "within noise" in verdicts:
        return UNDECIDED
    return MET


def floor_ratio(times, name, floor):
    """The spread of name's ratio to the group's floor, None for the floor itself or without one."""
    return None if floor in (None, name) else ratio_spread(times, name, floor)


def against_floor(ratio):
    return {noise.BELOW: "faster", noise.ABOVE: "slower",
            noise.WITHIN_NOISE: "within noise"}[noise.side(ratio, 1.0)]


def milliseconds(spread):
    """The median and the q1-q3 of a spread of seconds in whole milliseconds, as the programs report
    them; with a tenth more where the median is below 10 ms, and a whole one a large share."""
    digits = 1 if spread.median < 0.0095 else 0
    return f"{spread.median * 1000:.{digits}f}", f"{spread.q1 * 1000:.{digits}f}-{spread.q3 * 1000:.{digits}f}"


def table(results, labels=None):
    """The markdown table of every program: its times' spread and its ratio to the group's floor;
    a program shown by its label where `labels` has one."""
    labels = labels or {}
    lines = ["| group | program | median ms | q1-q3 ms | cv | × floor | q1-q3 | vs floor |",
             "|---|---|---|---|---|---|---|---|"]
    for group, programs, times in results:
        floor = None if group in FLOORLESS else programs[0].name
        for program in programs:
            t = noise.spread(times[program.name])
            cells = [group, labels.get((group, program.name), program.name), *milliseconds(t),
                     f"{t.cv * 100:.1f}%"]
            r = floor_ratio(times, program.name, floor)
            if floor is None:
                cells += ["-", "-", "-"]
            elif r is None:
                cells += ["1.000", "-", "-"]
            else:
                cells += [f"{r.median:.3f}", f"{r.q1:.3f}-{r.q3:.3f}", against_floor(r)]
            lines.append("| " + " | ".join(cells) + " |")
    return "\n".join(lines) + "\n"


def goal_lines(results, labels=None):
    """One line per goal whose group was timed, and the verdicts; what it is against shown by its
    label where `labels` has one."""
    labels = labels or {}
    lines, verdicts = [], []
    for goal, r, word in judged(results):
        if goal.kind == TIME:
            median, quartiles = milliseconds(r)
            measured = (f"{median} ms (q1-q3 {quartiles} ms), "
                        f"goal below {goal.below * 1000:g} ms")
        else:
            against = labels.get((goal.group, goal.against), goal.against)
            measured = f"{r.median:.3f} × {against} (q1-q3 {r.q1:.3f}-{r.q3:.3f})"
            if goal.kind == NO_SLOWER:
                measured += f", goal at most {goal.below:g} within noise"
            elif goal.kind == RATIO:
                measured += f", goal below {goal.below:g}"
        if word is None:
            lines.append(f"{goal.program}: {measured}")
        else:
            verdicts.append(word)
            lines.append(f"{goal.program}: {measured}: {word}")
    return lines, verdicts


def judged(results):
    """(goal, spread, verdict) for every goal whose group was timed: the spread of the ratio round by
    round, or of the program's times for a TIME goal; the verdict None for a ratio shown only."""
    for group, _, times in results:
        for goal in (goal for goal in GOALS if goal.group == group):
            if goal.kind == TIME:
                r = noise.spread(times[goal.program])
            else:
                r = ratio_spread(times, goal.program, goal.against)
            yield goal, r, None if goal.kind == SHOWN else verdict(goal, r)


def json_results(results, rounds, status, summary, labels=None):
    """Everything the table and the goal lines show, for results.document: each program's command,
    times round by round and spread in milliseconds, its ratio to the floor, and every goal."""
    groups = []
    for group, programs, times in results:
        floor = None if group in FLOORLESS else programs[0].name
        rows = []
        for program in programs:
            r = floor_ratio(times, program.name, floor)
            in_ms = [t * 1000 for t in times[program.name]]
            rows.append({"name": program.name,
                         "shown as": (labels or {}).get((group, program.name), program.name),
                         "command": list(program.command),
                         "environment": dict(program.environment), "ms": in_ms,
                         "spread": results_file.spread(noise.spread(in_ms)),
                         "ratio to floor": None if r is None else
                         dict(results_file.spread(r), verdict=against_floor(r))})
        groups.append({"group": group, "floor": floor, "pinned": group in PINNED, "programs": rows})
    goals = []
    for goal, r, word in judged(results):
        if goal.kind == TIME:
            r = noise.Spread(*(value * 1000 for value in r[:5]), r.cv)
        goals.append({"group": goal.group, "program": goal.program, "against": goal.against,
                      "kind": goal.kind, "limit": goal.below * 1000 if goal.kind == TIME else goal.below,
                      "unit": "ms" if goal.kind == TIME else "ratio", "spread": results_file.spread(r),
                      "verdict": word})
    return {"rounds": rounds, "unit": "ms of whole-process wall time", "groups": groups, "goals": goals,
            "summary": summary, "exit status": status}


def conclusion(verdicts, written=True):
    """The exit status and the line that ends the output: the goals' verdict and, where the results
    could not be written (`written` false), that too, with the status that says so."""
    status = exit_status(verdicts)
    missed, undecided = verdicts.count("NOT met"), verdicts.count("within noise")
    if not verdicts:
        words = "no goal for the groups timed"
    elif status == MET:
        words = "every goal met"
    elif status == MISSED:
        words = f"{missed} goal{'s' * (missed > 1)} NOT met"
    else:
        words = (f"no goal missed, {undecided} within noise: more rounds or a quieter machine "
                 f"may decide {'them' if undecided > 1 else 'it'}")
    if not written:
        status, words = FAILED, words + "; the results could not be written"
    return status, words + ("" if status == MET else f" (exit status {status})")


def cpu_option(text):
    allowed = sorted(os.sched_getaffinity(0)) if hasattr(os, "sched_getaffinity") else []
    if not allowed:
        raise argparse.ArgumentTypeError("this system cannot pin a process to a processor")
    if not (text.isascii() and text.isdigit() and int(text) in allowed):
        raise argparse.ArgumentTypeError(
            f"{text!r} is not a processor this process may run on; those are "
            f"{ranges_text(allowed)}")
    return int(text)


def ranges_text(numbers):
    """0-3,8,10-11 for [0, 1, 2, 3, 8, 10, 11]."""
    runs = []
    for number in numbers:
        if runs and number == runs[-1][1] + 1:
            runs[-1][1] = number
        else:
            runs.append([number, number])
    return ",".join(str(a) if a == b else f"{a}-{b}" for a, b in runs)


def options(argv):
    parser = Parser(prog="compare-programs", description=__doc__, epilog=STATUSES)
    parser.add_argument("--build", default="build/native", metavar="FOLDER",
                        help="the build folder, built with -DPIBENCH_BUILD_BENCHMARKS=ON "
                             "(default: build/native)")
    parser.add_argument("--rounds", type=noise.rounds_option, default=9, metavar="N",
                        help=f"runs of each program, at least {noise.MIN_RUNS} (default: 9)")
    parser.add_argument("--cpu", type=cpu_option, metavar="N",
                        help="pin the groups on one thread, serial and intervals, to processor N "
                             "(default: not pinned)")
    parser.add_argument("--only", choices=GROUPS, metavar="GROUP",
                        help=f"time one group only: {' or '.join(GROUPS)}")
    parser.add_argument("--json", metavar="FILE", type=json_file,
                        help="also write every median, quartile, cv, ratio and verdict, with the machine "
                             "and build, to FILE as JSON (a regular file, or a link to one; the folder "
                             "must exist)")
    return parser.parse_args(argv)


def main(argv):
    args = options(argv)
    selected = [(group, [p for p in PROGRAMS if p.group == group])
                for group in GROUPS if args.only in (None, group)]
    for _, programs in selected:
        for program in programs:
            path = os.path.join(args.build, program.command[0])
            if not (os.path.isfile(path) and os.access(path, os.X_OK)):
                print(f"compare-programs: no program {path}: build the benchmarks first "
                      f"(bash tools/benchmark --programs does), or name the build folder with "
                      f"--build", file=sys.stderr)
                return FAILED
    labels = {}
    try:
        results = [(group, programs,
                    rounds_of(args.build, programs, args.rounds,
                              args.cpu if group in PINNED else None, labels))
                   for group, programs in selected]
    except Refused as refusal:
        print(f"compare-programs: {refusal}", file=sys.stderr)
        return FAILED
    except KeyboardInterrupt:
        print("compare-programs: interrupted, nothing written", file=sys.stderr)
        return INTERRUPTED

    print(f"{args.rounds} rounds of whole-process wall time: each program's median, interquartile "
          f"range and coefficient of variation; its ratio to the floor round by round")
    print(table(results, labels))
    lines, verdicts = goal_lines(results, labels)
    for line in lines:
        print(line)
    status, summary = conclusion(verdicts)
    if args.json:
        targets = sorted({os.path.basename(p.command[0]) for _, programs in selected for p in programs})
        try:
            results_file.write(args.json, results_file.document(
                "programs", args.build, targets, **json_results(results, args.rounds, status, summary, labels)))
        except OSError as error:
            print(f"compare-programs: the results could not be written to {args.json}: {error}",
                  file=sys.stderr)
            status, summary = conclusion(verdicts, written=False)
    print(summary)
    return status

