"""Each program once, its output as it prints it, before anything is measured: the report line of
each, and the guarded programs' refusal where the processor is not one they run on.

The guarded programs run only on a GenuineIntel processor with every extension up to SSSE3; on any
other their refusal (the message, exit status 1) is what they are made to do, and is labelled as
expected. Where they should run, a refusal is as wrong as a wrong value."""

import re
from typing import NamedTuple

from ..bench.compare_programs import report_line
from .programs import REFERENCE_VALUE

REFUSAL = re.compile(r"\nPlease verify that both the operating system and the processor support "
                     r"Intel\(R\) [A-Za-z0-9 ,]+ instructions\.\n\n")


class Shown(NamedTuple):
    name: str
    command: tuple  # relative to the build folder
    guarded: bool
    optional: bool = False  # built only where its dependencies are (pi_cluster, where MPI is)


SHOWN = [
    Shown("pi_serial", ("serial/pi_serial",), False),
    Shown("pi_parallel", ("parallel/pi_parallel",), False),
    Shown("pi_serial_guarded", ("guarded/pi_serial_guarded",), True),
    Shown("pi_parallel_guarded", ("guarded/pi_parallel_guarded",), True),
    Shown("pi_exact", ("exact/pi_exact",), False),
    # Run alone, without a launcher, it is one rank.
    Shown("pi_cluster", ("cluster/pi_cluster",), False, optional=True),
]


def refusal_expected(vendor, flags):
    """Why the guarded programs refuse this processor (None: they should run on it), from its vendor
    and its feature flags (None where the system does not say)."""
    if vendor != "GenuineIntel":
        return f"on this {vendor} processor" if vendor else "on this processor, which names no vendor"
    if flags is not None and "ssse3" not in flags:
        return "on this processor without SSSE3"
    return None


def verdict(program, status, out, expected_refusal):
    """(right, label): whether the run did what it should on this processor, and the words shown
    after its output (None where its output says it all)."""
    if program.guarded and expected_refusal is not None:
        if status == 1 and REFUSAL.fullmatch(out):
            return True, (f"(refused, as expected {expected_refusal}: the guarded programs run only on "
                          f"GenuineIntel processors with SSSE3)")
        return False, f"(WRONG: exit status {status}; expected the refusal {expected_refusal})"
    if status == 0 and report_line(out):
        return True, None
    return False, f"(WRONG: exit status {status}; expected one report line with pi {REFERENCE_VALUE})"


def lines(name, out, label, width):
    """The lines shown for a program: its name, then its output as it printed it, without the empty
    lines of the refusal, every line after the first under the first; then the label."""
    printed = [line for line in out.splitlines() if line.strip()] or ["(no output)"]
    if label is not None:
        printed.append(label)
    return [f"{name:<{width}} {printed[0]}"] + [" " * (width + 1) + line for line in printed[1:]]
