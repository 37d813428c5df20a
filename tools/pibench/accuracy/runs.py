"""One run of pi_exact by runs at one interval count, read and checked: a run that failed, printed
something else than its report line and details, or whose details do not add up is refused, so that
no point of the plot comes from a wrong run."""

import re
import subprocess
from typing import NamedTuple

from .exact_error import double_of

REPORT = re.compile(r"The value of PI is  -?\d+\.\d{12} in (\d+) msec")
DETAIL = re.compile(r"([a-z][a-z ]*): (.+)")
NEEDED = ("intervals", "sum", "pi", "method", "terms evaluated")


class Refused(Exception):
    """A run that gives no point; the message names the run and says why."""


class Point(NamedTuple):
    intervals: int
    pi_bits: str
    pi: float
    terms_evaluated: int
    msec: int


def command(program, intervals):
    return [program, "--method", "runs", "--intervals", str(intervals), "--details"]


def read_run(intervals, returncode, out):
    """The point of a finished run, from its exit status and standard output, or Refused."""
    lines = out.splitlines()
    if returncode != 0:
        raise Refused(f"exit status {returncode}")
    report = REPORT.fullmatch(lines[0]) if lines else None
    if report is None:
        raise Refused(f"no report line first: {out[:200]!r}")
    details = {}
    for line in lines[1:]:
        match = DETAIL.fullmatch(line)
        if match is None:
            raise Refused(f"not a 'name: value' line: {line!r}")
        details[match.group(1)] = match.group(2)
    missing = [name for name in NEEDED if name not in details]
    if missing:
        raise Refused(f"no {', '.join(missing)} among the details (is this pi_exact with --method runs?)")
    if details["intervals"] != str(intervals):
        raise Refused(f"it summed {details['intervals']} intervals")
    if details["method"] != "runs":
        raise Refused(f"it summed by {details['method']!r}, not by runs")
    try:
        total, pi = double_of(details["sum"]), double_of(details["pi"])
        terms = int(details["terms evaluated"])
    except ValueError as error:
        raise Refused(str(error)) from None
    # pi is the sum times the width, the double nearest 1/N (Python's 1 / N is that double).
    if pi != total * (1 / intervals):
        raise Refused(f"pi {details['pi']} is not the sum {details['sum']} times the interval width")
    return Point(intervals, details["pi"], pi, terms, int(report.group(1)))


def run(program, intervals, timeout, env=None):
    """Runs the program at this interval count and returns its point, or Refused."""
    try:
        done = subprocess.run(command(program, intervals), capture_output=True, timeout=timeout, env=env)
    except subprocess.TimeoutExpired:
        raise Refused(f"{intervals} intervals: no result within {timeout:g} s") from None
    except OSError as error:
        raise Refused(f"{program} could not be started: {error}") from None
    try:
        return read_run(intervals, done.returncode, done.stdout.decode(errors="replace"))
    except Refused as refusal:
        said = done.stderr.decode(errors="replace").strip()
        raise Refused(f"{' '.join(command(program, intervals))}: {refusal}"
                      + (f"; it said {said[:300]!r}" if said else "")) from None
