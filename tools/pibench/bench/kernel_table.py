"""Prints sum_bench's results as a table: per sum the median nanoseconds per term over the
repetitions, their interquartile range and coefficient of variation, and the ratio to the floor of
the same group (serial or parallel) with its range. Reads the JSON that sum_bench writes with
--benchmark_out, which must hold every repetition (not only the aggregates).

Repetitions interleave at random, so they are not paired: a ratio's range runs from the lower
quartile over the floor's upper one to the upper quartile over the floor's lower one. A ratio whose
range reaches across 1.0 is reported as within noise.

With --json FILE it also writes every median, quartile, cv, ratio and verdict of the table to FILE,
with the machine and the build (the folder --build names, build/native by default) and Google
Benchmark's own context of the run.

Exit status: 0 when every benchmark ran and checked its result, 1 when one reported an error (the
table shows the others) or the JSON could not be written, 2 for a wrong command line or an unreadable
report.

bench/build-and-measure asks first, with `kernel-table --check-options [--json FILE] [--build FOLDER]`,
whether the options are good and FILE can be written, before the benchmark runs."""

import json
import math
import sys

from .. import noise, results
from .command_line import version_line

USAGE = "usage: kernel-table SUM_BENCH.json [--json FILE] [--build FOLDER] | --help | --version"
OPTIONS = ("--json", "--build")


def repetitions(report):
    """{group: {sum: [ns per term, ...]}} from the report's single runs, and {name: error}."""
    times, errors = {}, {}
    for run in report["benchmarks"]:
        if run.get("run_type", "iteration") != "iteration":
            continue
        name = run["run_name"].removesuffix("/real_time")
        if run.get("error_occurred"):
            errors[name] = run.get("error_message", "an error")
            continue
        group, sum_name = name.split("/", 1)
        ns = run["per_term"] * 1e9
        if not math.isfinite(ns):
            raise ValueError(f"{name}: per_term {run['per_term']!r} is no time")
        times.setdefault(group, {}).setdefault(sum_name, []).append(ns)
    return times, errors


def order(name):
    # The floors first and the textbook loop last (repetitions interleave, so the report's own
    # order is random).
    return {"floor": 0, "textbook": 3}.get(name, 1 if name.startswith("divider_floor") else 2), name


def rows(times):
    """(group, sum, spread of its ns per term, spread of its ratio to the floor or None for the floor,
    the ratio's word), the serial group first, as in the README."""
    for group, sums in sorted(times.items(), key=lambda item: (item[0] != "serial", item[0])):
        floor = noise.spread(sums["floor"])
        for name in sorted(sums, key=order):
            t = noise.spread(sums[name])
            r = None if name == "floor" else noise.quotient(t, floor)
            word = None if r is None else {noise.BELOW: "faster", noise.ABOVE: "slower",
                                           noise.WITHIN_NOISE: "within noise"}[noise.side(r, 1.0)]
            yield group, name, t, r, word


def table(times):
    lines = ["| group | sum | ns per term | q1-q3 | cv | × floor | q1-q3 | vs floor |",
             "|---|---|---|---|---|---|---|---|"]
    for group, name, t, r, word in rows(times):
        cells = [group, name, f"{t.median:.3f}", f"{t.q1:.3f}-{t.q3:.3f}", f"{t.cv * 100:.1f}%"]
        if r is None:
            cells += ["1.000", "-", "-"]
        else:
            cells += [f"{r.median:.3f}", f"{r.q1:.3f}-{r.q3:.3f}", word]
        lines.append("| " + " | ".join(cells) + " |")
    return "\n".join(lines) + "\n"


def json_results(times, errors, context):
    return {"unit": "ns per term", "sums": [
        {"group": group, "sum": name, "ns per term": times[group][name],
         "spread": results.spread(t), "ratio to floor": None if r is None else dict(results.spread(r), verdict=word)}
        for group, name, t, r, word in rows(times)], "errors": errors, "google benchmark context": context}


def parse(argv):
    """(report, {option: value}), or None for a wrong command line; the report is None for
    --check-options."""
    if not argv or (argv[0].startswith("-") and argv[0] != "--check-options"):
        return None
    chosen, rest = {}, argv[1:]
    while rest:
        if len(rest) < 2 or rest[0] not in OPTIONS or rest[0] in chosen or rest[1].startswith("-"):
            return None
        chosen[rest[0]] = rest[1]
        rest = rest[2:]
    return (None if argv[0] == "--check-options" else argv[0]), chosen


def main(argv):
    if argv in (["-h"], ["--help"]):
        print(USAGE + "\n\n" + __doc__)
        return 0
    if argv == ["--version"]:
        print(version_line("kernel-table"))
        return 0
    parsed = parse(argv)
    if parsed is None:
        given = " ".join(repr(arg) for arg in argv) or "none"
        print(f"kernel-table: takes sum_bench's JSON report, then --json FILE and --build FOLDER, "
              f"not {given} (see kernel-table --help)", file=sys.stderr)
        return 2
    path, chosen = parsed
    if path is None:  # --check-options: the options are good; the file must be one to write
        refusal = results.check(chosen["--json"]) if "--json" in chosen else None
        if refusal is not None:
            print(f"kernel-table: --json: {refusal} (see kernel-table --help)", file=sys.stderr)
            return 2
        return 0
    try:
        with open(path) as file:
            report = json.load(file)
        times, errors = repetitions(report)
    except (OSError, ValueError, KeyError, TypeError, AttributeError) as error:
        print(f"kernel-table: cannot read {path} as sum_bench's JSON report: {error!r}",
              file=sys.stderr)
        return 2
    counts = {len(values) for sums in times.values() for values in sums.values()}
    if counts and min(counts) < noise.MIN_RUNS:
        print(f"kernel-table: {path} holds {min(counts)} repetitions of a benchmark; the spread "
              f"needs at least {noise.MIN_RUNS} (sum_bench --benchmark_repetitions=N)",
              file=sys.stderr)
        return 2
    for name, message in errors.items():
        print(f"kernel-table: {name} reported an error: {message}", file=sys.stderr)
    missing_floor = [group for group, sums in times.items() if "floor" not in sums]
    if missing_floor:
        print(f"kernel-table: no floor in the group {missing_floor[0]}, so no ratio to it",
              file=sys.stderr)
        return 1 if errors else 2

    print(f"medians of {max(counts, default=0)} interleaved repetitions, their interquartile range "
          f"and coefficient of variation; ratios to the floor of the group")
    print(table(times), end="")
    if "--json" in chosen:
        content = results.document("kernels", chosen.get("--build", "build/native"), ["sum_bench"],
                                   repetitions=max(counts, default=0),
                                   **json_results(times, errors, report.get("context", {})),
                                   **{"exit status": 1 if errors else 0})
        try:
            results.write(chosen["--json"], content)
        except OSError as error:
            print(f"kernel-table: the results could not be written to {chosen['--json']}: {error}",
                  file=sys.stderr)
            return 1
    return 1 if errors else 0

