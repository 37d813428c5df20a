"""The programs this machine's number is made of, and what each run must print to count.

pi_serial on one processor and pi_parallel on every one are the number; pi_exact, which sums the
same terms on every processor with exactly pi_serial's bits, runs beside them with --details, so that
its sum's bits are checked with its value. A run counts only where it ended with status 0 and printed
the reference value (and, for pi_exact, the reference sum at the intervals it names); anything else
is a wrong result, kept as it printed it."""

from typing import NamedTuple

from ..bench.compare_programs import BILLION, REPORT_ANY, SUM_BITS, details_of

INTERVALS = BILLION
REFERENCE_VALUE = "3.141592653590"
REFERENCE_SUM = SUM_BITS[BILLION]
# What a wrong run keeps of its output: enough to see what it printed, not a flood.
KEPT_OUTPUT = 300


class Measured(NamedTuple):
    name: str
    command: tuple  # the file, relative to the build folder, then its arguments
    pinned: bool  # on one processor; otherwise on every one this process may use
    details: bool  # prints --details, whose sum is checked


MEASURED = [
    Measured("pi_serial", ("serial/pi_serial",), True, False),
    Measured("pi_parallel", ("parallel/pi_parallel",), False, False),
    Measured("pi_exact", ("exact/pi_exact", "--details"), False, True),
]


class Outcome(NamedTuple):
    right: bool
    value: str  # the printed pi; where no report line came, the output itself (shortened)
    sum: str  # pi_exact's sum bits, or None
    reported_ms: int  # the milliseconds the program printed, or None
    details: dict  # pi_exact's details, or {}


def outcome(program, status, out):
    """Whether a run of `program` that ended with `status` and printed `out` was right, and what it
    printed."""
    lines = out.splitlines()
    report = REPORT_ANY.fullmatch(lines[0]) if lines and out.endswith("\n") else None
    if report is None or (not program.details and len(lines) != 1):
        return Outcome(False, out[:KEPT_OUTPUT], None, None, {})
    details = {}
    if program.details:
        found = details_of(out)
        details = found[1] if found is not None else {}
    value, reported = report.group(1), int(report.group(2))
    bits = details.get("sum") if program.details else None
    right = (status == 0 and value == REFERENCE_VALUE
             and (not program.details or (details.get("intervals") == str(INTERVALS) and bits == REFERENCE_SUM)))
    return Outcome(right, value, bits, reported, details)
