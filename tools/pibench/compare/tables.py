"""The comparison as text: a legend of the results (A, B, ...) and one table, for a terminal or as
markdown to paste into an issue or a forum post."""

from .. import noise
from ..bench.compare_programs import milliseconds
from ..machine.table import aligned
from . import interval
from .comparison import describe, letter

HEADER = ("program", "result", "median ms", "q1-q3 ms", "× A", f"{interval.CONFIDENCE * 100:.0f} % interval",
          "verdict", "flags")


def ms_cells(spread):
    """The median and q1-q3 of a spread of milliseconds, as the run's own table shows them."""
    return milliseconds(noise.Spread(*(value / 1000 for value in spread[:5]), spread.cv))


def cells(row):
    median, quartiles = ms_cells(row.spread)
    if row.ratio is None:
        ratio, bounds, verdict = "1.000", "-", "-"
    else:
        ratio = f"{row.ratio.estimate:.3f}"
        bounds = "-" if row.ratio.low is None else f"{row.ratio.low:.3f}-{row.ratio.high:.3f}"
        verdict = row.verdict
    return [row.program, letter(row.index), median, quartiles, ratio, bounds, verdict, "; ".join(row.flags) or "-"]


def legend(results):
    return [f"{letter(i)}: {result.label} ({describe(result)})" for i, result in enumerate(results)]


def terminal(results, table, summary):
    body = [cells(row) for row in table]
    for previous, row in zip([None, *body], body):
        if previous is not None and previous[0] == row[0]:
            row[0] = ""
    return "\n".join([*legend(results), "", *aligned(HEADER, body), "", summary]) + "\n"


def markdown(results, table, summary):
    def line(values):
        return "| " + " | ".join(value.replace("|", "\\|") for value in values) + " |"
    lines = [f"- **{entry.split(':', 1)[0]}**:{entry.split(':', 1)[1]}" for entry in legend(results)]
    lines += ["", line(HEADER), "|" + "|".join("---" for _ in HEADER) + "|"]
    lines += [line(cells(row)) for row in table]
    return "\n".join([*lines, "", summary]) + "\n"
