"""This machine's number: shows each program's output once, then measures pi_serial on one processor,
pi_parallel on every one and pi_exact beside them in interleaved rounds, checks every run's result,
prints one short table, and keeps everything in a result file (its path on the last line).

The program on one processor is pinned to the processor that was least busy just before the
rounds; the others run on every processor this process may use. Around every run the busy time of
the processors it used is read, and what others took of them is shown: where it exceeds the limit
the machine was busy, and the times are not to be compared."""

import os
import sys
import time

from .. import busy, identity, noise
from .. import results as results_file
from ..bench.command_line import Parser, caller_folder, written_file
from . import document, rounds, shown, table
from .measure import Failed, rounds_of, run_once
from .programs import MEASURED

# The exit statuses.
RIGHT, WRONG, COMMAND_LINE, BUSY, FAILED, INTERRUPTED = 0, 1, 2, 3, 4, 130
STATUSES = f"""exit status:
  {RIGHT}  every run printed the reference, on a quiet machine
  {WRONG}  a program printed a wrong result (or a guarded program refused where it should run)
  {COMMAND_LINE}  a wrong command line
  {BUSY}  every run printed the reference, but the machine was busy: the times are not to be compared
  {FAILED}  a program could not be run, or the result file could not be written
  {INTERRUPTED}  interrupted (Ctrl-C): no result file written, an earlier one left as it was"""
PROG = "tools/benchmark"


def options(argv):
    parser = Parser(prog=PROG, description=__doc__, epilog=STATUSES)
    parser.add_argument("--build", default="build/native", metavar="FOLDER",
                        help="the build folder (default: build/native)")
    parser.add_argument("--rounds", type=noise.rounds_option, metavar="N",
                        help=f"rounds, at least {noise.MIN_RUNS} (default: as many as fit "
                             f"{rounds.BUDGET_S:.0f} s, from {rounds.MIN_ROUNDS} to {rounds.MAX_ROUNDS})")
    parser.add_argument("--save", type=written_file, metavar="FILE",
                        help="write the result file to FILE (default: results/HOST-DATE-TIME.json in the "
                             "project's folder)")
    parser.add_argument("--label", metavar="TEXT",
                        help="what this run is, shown for it by --compare (say what differs: "
                             "\"taskset -c 0-6\", \"clang\")")
    return parser.parse_args(argv)


def shown_path(path):
    """The path as the user would type it from the folder they started in."""
    relative = os.path.relpath(path, caller_folder())
    return path if relative.startswith(os.pardir) else relative


def default_folder_refusal():
    """Why no result file could be written in the default folder (made if it is missing), or None."""
    try:
        os.makedirs(document.FOLDER, exist_ok=True)
    except OSError as error:
        return error.strerror or str(error)
    return results_file.check(os.path.join(document.FOLDER, "new.json"))


def load_average():
    try:
        return list(os.getloadavg())
    except (AttributeError, OSError):
        return None


def show_each(build, vendor, flags):
    """Runs every program once and prints its output; returns what the document keeps of them, and
    whether each did what it should."""
    expected = shown.refusal_expected(vendor, flags)
    width = max(len(p.name) for p in shown.SHOWN)
    kept = []
    for program in shown.SHOWN:
        if program.optional and not os.access(os.path.join(build, program.command[0]), os.X_OK):
            continue
        run = run_once(build, program, None)
        right, label = shown.verdict(program, run.status, run.out, expected)
        for line in shown.lines(program.name, run.out, label, width):
            print(line)
        kept.append({"program": program.name, "status": run.status, "output": run.out, "right": right,
                     "label": label})
    sys.stdout.flush()
    return kept


def progress_line(done, total):
    if sys.stderr.isatty():
        sys.stderr.write(f"\rmeasuring: round {done} of {total}" + ("\r\033[K" if done == total else ""))
        sys.stderr.flush()


def measure(args, allowed):
    """Picks the processor, runs the warm-up round and the rounds; returns what main() reports."""
    before = busy.read_ticks()
    time.sleep(0.25)
    cpu = rounds.quietest(before, busy.read_ticks(), allowed)
    warm = rounds_of(args.build, MEASURED, 1, cpu, allowed)
    round_seconds = sum(runs.seconds[0] for runs in warm.values())
    count = args.rounds or rounds.chosen_rounds(round_seconds, len(MEASURED))
    chosen = rounds.how_chosen(count, round_seconds, args.rounds is not None)
    others = " and ".join(p.name for p in MEASURED if not p.pinned)
    print(f"\nmeasuring {chosen}; whole-process wall time; pi_serial pinned to processor {cpu}, {others} on "
          f"all {len(allowed)}:")
    sys.stdout.flush()
    measured = rounds_of(args.build, MEASURED, count, cpu, allowed, progress_line)
    warm_up = {name: runs.seconds[0] for name, runs in warm.items()}
    return cpu, count, chosen, warm_up, measured


def judged(shown_runs, measured, share):
    """(exit status, summary) of a run: wrong where any run was, else busy or quiet by the largest
    share of a program's processors that others took (None: not known)."""
    if not all(entry["right"] for entry in shown_runs) or not all(
            o.right for runs in measured.values() for o in runs.outcomes):
        return WRONG, "a program printed a wrong result"
    if busy.is_busy(share):
        return BUSY, "every run right, on a busy machine"
    if share is None:
        return RIGHT, "every run right; whether the machine was busy could not be told"
    return RIGHT, "every run right, on a quiet machine"


def main(argv):
    args = options(argv)
    for program in [*MEASURED, *(p for p in shown.SHOWN if not p.optional)]:
        path = os.path.join(args.build, program.command[0])
        if not (os.path.isfile(path) and os.access(path, os.X_OK)):
            print(f"{PROG}: no program {path}: build the native preset first", file=sys.stderr)
            return FAILED
    target = args.save
    refusal = None if target else default_folder_refusal()
    if refusal is not None:
        print(f"{PROG}: the result file cannot be kept in {document.FOLDER} ({refusal}): name one with "
              f"--save FILE", file=sys.stderr)
        return FAILED
    facts = identity.facts()
    allowed = sorted(os.sched_getaffinity(0))
    try:
        load_before = load_average()
        shown_runs = show_each(args.build, facts["vendor"],
                               identity.processor_flags(identity.read_text("/proc/cpuinfo")) or None)
        cpu, count, chosen, warm_up, measured = measure(args, allowed)
        load_after = load_average()
    except Failed as failure:
        print(f"{PROG}: {failure}", file=sys.stderr)
        return FAILED
    except KeyboardInterrupt:
        return interrupted(target)

    print("\n".join(table.aligned(table.HEADER, table.rows(MEASURED, measured, cpu, allowed))))
    print(table.load_text(load_before, load_after))
    share, name = table.business(MEASURED, measured)
    warning = table.warning(share, name)
    status, summary = judged(shown_runs, measured, share)
    if warning:
        print(warning)
    if status == WRONG:
        print(f"WRONG: {summary} (exit status {status}): this machine does not compute as it should.")
    try:
        content = document.content(MEASURED, measured, cpu, allowed, label=args.label, rounds=count,
                                   chosen=chosen, warm_up=warm_up,
                                   load={"before": load_before, "after": load_after}, shown=shown_runs,
                                   busy_share=share, status=status, summary=summary)
        whole = results_file.document(document.BENCHMARK, args.build,
                                      sorted({os.path.basename(p.command[0]) for p in MEASURED}))
        whole = document.with_details(dict(whole, **content), measured)
        if target is None:
            target = document.default_path(facts["host"], time.time())
        results_file.write(target, whole)
    except KeyboardInterrupt:
        return interrupted(target)
    except OSError as error:
        print(f"{PROG}: the result file could not be written to {target}: {error}", file=sys.stderr)
        return FAILED
    print(f"result file: {shown_path(target)}")
    return status


def interrupted(target):
    kept = f"; {shown_path(target)} left as it was" if target and os.path.exists(target) else ""
    print(f"\n{PROG}: interrupted: no result file written{kept}", file=sys.stderr)
    return INTERRUPTED
