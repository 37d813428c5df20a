"""What an accuracy sweep leaves: a row per interval count as CSV, and the plot of the error against
the interval count beside the midpoint rule's own error."""

import csv
from typing import NamedTuple

from ..plotting import pyplot_or_reason
from .exact_error import error_of, midpoint_rule_error

COLUMNS = ("intervals", "pi_bits", "pi", "pi_minus_true_pi", "abs_error", "midpoint_rule_error",
           "terms_evaluated", "msec")
# Half the spacing of the doubles beside pi: no double lies closer to it than about this.
HALF_UNIT_OF_PI = 2.0**-52


class Row(NamedTuple):
    point: object  # runs.Point
    error: float  # pi − true pi, the exact difference rounded once
    rule: float  # the midpoint rule's error, 1/(12 N²)


def rows_of(points):
    return [Row(p, float(error_of(p.pi)), float(midpoint_rule_error(p.intervals))) for p in points]


def overtaken_at(rows):
    """The fewest intervals from which on every row's error is more than twice the midpoint rule's:
    where the rounding of the sum has overtaken the method. None when the last row's is not."""
    found = None
    for row in reversed(rows):
        if abs(row.error) <= 2 * row.rule:
            break
        found = row.point.intervals
    return found


def write_csv(rows, path):
    with open(path, "w", newline="") as file:
        writer = csv.writer(file, lineterminator="\n")
        writer.writerow(COLUMNS)
        for row in rows:
            p = row.point
            writer.writerow((p.intervals, p.pi_bits, repr(p.pi), f"{row.error:.6e}", f"{abs(row.error):.6e}",
                             f"{row.rule:.6e}", p.terms_evaluated, p.msec))


def plot(rows, path, title, footer):
    """Draws |pi_N − pi| against N on log-log axes, with the midpoint rule's error and the half unit of
    pi beside it, into a PNG at `path`; `footer` names the machine, date and commit. Returns None when
    drawn, or the one line that says why not (matplotlib is optional)."""
    pyplot, missing = pyplot_or_reason()
    if pyplot is None:
        return missing

    n = [row.point.intervals for row in rows]
    figure, axes = pyplot.subplots(figsize=(7.2, 4.8), dpi=100)
    # Markers as well as colours and line styles, so that the series part in grey too.
    axes.loglog(n, [row.rule for row in rows], linestyle="--", color="tab:red", marker="^", markersize=4,
                markevery=max(1, len(rows) // 12), label="midpoint rule's error, 1/(12 N²)")
    axes.axhline(HALF_UNIT_OF_PI, linestyle=":", color="grey",
                 label="half a unit in the last place of π (2⁻⁵²)")
    axes.loglog(n, [abs(row.error) for row in rows], linestyle="none", color="tab:blue", marker="o",
                markersize=3, label="|π_N − π|, the strict sum's π")
    tens = [row for row in rows if str(row.point.intervals).rstrip("0") == "1"]
    axes.loglog([row.point.intervals for row in tens], [abs(row.error) for row in tens], linestyle="none",
                color="tab:orange", marker="D", markersize=5, label="at the powers of ten")
    # The rule's line runs on far below any double's error; the plot shows where the errors are.
    lowest = min([abs(row.error) for row in rows if row.error] + [HALF_UNIT_OF_PI])
    axes.set_ylim(bottom=min(lowest, 1e-18) / 10)
    axes.set_xlabel("intervals N")
    axes.set_ylabel("|π_N − π|")
    axes.set_title(title)
    axes.grid(True, which="major", alpha=0.3)
    axes.legend(loc="best", fontsize="small")
    figure.text(0.01, 0.01, footer, fontsize="x-small", color="dimgrey")
    figure.tight_layout(rect=(0, 0.03, 1, 1))
    figure.savefig(path, format="png")
    pyplot.close(figure)
    return None
