"""Reading the one line a benchmark program prints.

The programs print "The value of PI is %15.12f in %u msec\n". Pi is compared as the printed text, not as a
number: the programs' contract is twelve identical decimals, and the text is exactly that."""

import re
from typing import NamedTuple

# %15.12f pads on the left to 15 characters, so the field is spaces and then the number; the alignment is
# checked separately, since a regular expression cannot count the padding against the digits.
_REPORT = re.compile(r"The value of PI is (?P<field> *-?\d+\.\d{12}) in (?P<msec>\d+) msec\r?\n")
_FIELD_WIDTH = 15


class Report(NamedTuple):
    pi: str  # the printed digits, without the padding
    msec: int


def parse_report(output):
    """The report in a program's whole standard output, or None when the output is anything else than
    exactly one report line (no line, another text, more lines, another layout of the number)."""
    match = _REPORT.fullmatch(output)
    if match is None:
        return None
    field = match["field"]
    digits = field.lstrip(" ")
    if field != digits.rjust(_FIELD_WIDTH):
        return None
    return Report(digits, int(match["msec"]))


def parse_detailed(output):
    """The report and the details of an exact program's output with --details: one report line, then
    only 'name: value' lines, each name once. None for anything else."""
    head, end, rest = output.partition("\n")
    report = parse_report(head + end)
    if report is None:
        return None
    details = {}
    for line in rest.splitlines():
        name, colon, value = line.partition(": ")
        if not colon or not name or name in details:
            return None
        details[name] = value
    return report, details
