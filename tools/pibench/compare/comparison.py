"""Results side by side: per program, each result's median and q1-q3, its ratio to the first result
with the interval, and the verdict; a result whose runs printed anything but the reference, or that
was taken on a busy machine, is flagged. Results of different interval counts or programs are not
compared at all (Mismatch): their times are of different work."""

import string
from typing import NamedTuple

from . import interval

# The exit statuses, from the best outcome to the worst.
SAME, SLOWER, COMMAND_LINE, FASTER, WRONG, UNWRITTEN = 0, 1, 2, 3, 4, 5
STATUSES = f"""exit status:
  {SAME}  every program the same within noise in every result as in the first
  {SLOWER}  a program slower in a result than in the first (the whole interval of its ratio above 1, the
     ratio 1 % or more above)
  {COMMAND_LINE}  a wrong command line, a file that is not a result this reads, or results that measured
     different things
  {FASTER}  nothing slower, and a program faster in a result than in the first
  {WRONG}  a result holds runs that printed something other than the reference, whatever the times say
  {UNWRITTEN}  the page of --html could not be written (the table was printed)"""


class Mismatch(Exception):
    """Results that cannot be compared; the message says which and why."""


def letter(index):
    """A, B, ..., Z, then A2, B2, ..."""
    return string.ascii_uppercase[index % 26] + (str(index // 26 + 1) if index >= 26 else "")


def comparable(results):
    """Raises Mismatch unless every result measured the same intervals and the same programs, each by
    the same command."""
    first = results[0]
    for other in results[1:]:
        if other.intervals != first.intervals:
            raise Mismatch(f"{first.path} measured {first.intervals} intervals and {other.path} {other.intervals}: "
                           f"the times of different sums are not compared")
        ours = [(p.name, p.command) for p in first.programs]
        theirs = [(p.name, p.command) for p in other.programs]
        if sorted(ours) != sorted(theirs):
            mine, yours = set(ours), set(theirs)
            differ = sorted({name for name, _ in mine ^ yours})
            raise Mismatch(f"{first.path} and {other.path} measured different programs ({', '.join(differ)} "
                           f"not run alike in both): only the same programs are compared")


def wrong_runs(result, program):
    """How many of the program's runs printed something other than the result's reference."""
    reference = result.reference
    sums = program.sums if program.sums is not None else [reference["sum"]] * len(program.values)
    return sum(value != reference["value"] or bits != reference["sum"] for value, bits in zip(program.values, sums))


def flags(result, program):
    """The flags of one result's program: wrong runs, and the busy machine."""
    found = []
    wrong = wrong_runs(result, program)
    if wrong:
        found.append(f"WRONG result in {wrong} of {len(program.values)} runs")
    if result.busy:
        found.append("busy machine")
    return found


class Row(NamedTuple):
    program: str
    index: int  # of the result
    spread: object  # noise.Spread of the times in ms
    ratio: interval.Ratio  # None for the first result
    verdict: str  # None for the first result
    flags: list


def rows(results):
    """A Row for each program of the first result, in its order, and each result."""
    table = []
    for program in results[0].programs:
        first = program.ms
        for index, result in enumerate(results):
            mine = next(p for p in result.programs if p.name == program.name)
            found = None if index == 0 else interval.ratio(first, mine.ms)
            table.append(Row(program.name, index, mine.spread, found,
                             None if found is None else interval.verdict(found), flags(result, mine)))
    return table


def conclusion(table):
    """(exit status, sentence) of the whole comparison."""
    if any(row.flags and row.flags[0].startswith("WRONG") for row in table):
        return WRONG, (f"a result holds wrong results: its times are not of the right computation "
                       f"(exit status {WRONG})")
    slower = [f"{row.program} in {letter(row.index)}" for row in table if row.verdict == interval.SLOWER]
    faster = [f"{row.program} in {letter(row.index)}" for row in table if row.verdict == interval.FASTER]
    if slower:
        return SLOWER, f"slower than in A: {', '.join(slower)} (exit status {SLOWER})"
    if faster:
        return FASTER, f"nothing slower than in A; faster: {', '.join(faster)} (exit status {FASTER})"
    if any(row.verdict == interval.TOO_FEW for row in table):
        return SAME, (f"nothing slower or faster than in A, but too few rounds to tell for some: measure "
                      f"with more (exit status {SAME})")
    return SAME, f"every program the same within noise as in A (exit status {SAME})"


def describe(result):
    """One line of what a result was measured on."""
    machine = result.machine
    parts = [machine.get("processor"),
             f"{machine['cores']} of {machine['online']} processors" if machine.get("cores") and machine.get("online")
             else None,
             machine.get("vector path"), machine.get("compiler"),
             f"commit {machine['commit']}" + ("" if machine.get("clean") is not False else " with changes")
             if machine.get("commit") else None,
             result.date.replace("T", " ").replace("Z", " UTC"), f"{result.rounds} rounds"]
    return ", ".join(str(part) for part in parts if part)
