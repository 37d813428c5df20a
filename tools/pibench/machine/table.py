"""What the run prints after measuring: one short table (each program's processors, median and q1-q3
of its times, the share of its processors that others took, and whether every run printed the
reference), the load before and after, and a plain warning where the machine was busy."""

from .. import busy, noise
from ..bench.compare_programs import milliseconds
from .programs import REFERENCE_SUM, REFERENCE_VALUE

HEADER = ("program", "processors", "median ms", "q1-q3 ms", "others", "result")


def share_text(share):
    return "unknown" if share is None else f"{share * 100:.1f} %"


def result_text(program, runs):
    """'reference in 30 of 30', or how many runs were wrong and the first wrong thing printed."""
    right = sum(o.right for o in runs.outcomes)
    total = len(runs.outcomes)
    reference = f"pi {REFERENCE_VALUE}" + (f", sum {REFERENCE_SUM}" if program.details else "")
    if right == total:
        return f"{reference} in {total} of {total}"
    index, first = next((i, o) for i, o in enumerate(runs.outcomes) if not o.right)
    printed = first.value if first.sum is None else f"{first.value}, sum {first.sum}"
    return (f"WRONG in {total - right} of {total} (the first printed {printed!r} with exit status "
            f"{runs.statuses[index]})")


def processors_text(program, cpu, allowed):
    return f"1 (number {cpu})" if program.pinned else str(len(allowed))


def rows(programs, measured, cpu, allowed):
    """The table's cells, a list a program."""
    table = []
    for program in programs:
        runs = measured[program.name]
        median, quartiles = milliseconds(noise.spread(runs.seconds))
        table.append([program.name, processors_text(program, cpu, allowed), median, quartiles,
                      share_text(busy.others_share(runs.busy, runs.own, runs.capacity)),
                      result_text(program, runs)])
    return table


def aligned(header, table):
    """The lines of a plain table: text columns to the left, number columns (where a cell holds no
    number it holds '-' or 'unknown') to the right."""
    numeric = [all(cell[:1].isdigit() or cell in ("-", "unknown") for cell in column)
               and any(cell[:1].isdigit() for cell in column) for column in zip(*table)]
    widths = [max(len(cell) for cell in column) for column in zip(header, *table)]
    lines = []
    for cells in [header, *table]:
        lines.append("  ".join(cell.rjust(width) if number and cells is not header else cell.ljust(width)
                               for cell, width, number in zip(cells, widths, numeric)).rstrip())
    return lines


def load_text(before, after):
    if before is None or after is None:
        return "load average: unknown (this system does not report it)"
    return f"load average (1 minute): {before[0]:.2f} before, {after[0]:.2f} after"


def business(programs, measured):
    """(share, name) of the program whose processors others took the most of, or (None, None)."""
    shares = [(busy.others_share(measured[p.name].busy, measured[p.name].own, measured[p.name].capacity), p.name)
              for p in programs]
    known = [pair for pair in shares if pair[0] is not None]
    return max(known) if known else (None, None)


def warning(share, name):
    """The plain warning of a busy machine, or None where it was quiet (or could not be told)."""
    if not busy.is_busy(share):
        return None
    return (f"WARNING: the machine was busy: other processes took {share * 100:.1f} % of the processors "
            f"{name} ran on during its runs (more than {busy.BUSY_SHARE * 100:.0f} %). These times are "
            f"not this machine's own: do not compare them; measure again when it is idle.")
