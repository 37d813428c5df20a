"""What the sweep knows of the programs it may sweep, by name: whether an MPI launcher starts them,
and whether they compute the exact sum. Any other name is swept as a program of one process like
pi_parallel."""

from typing import NamedTuple


class Kind(NamedTuple):
    # one process per rank, started by an MPI launcher; the sweep varies the number of ranks too
    launched: bool
    # the exact sum in pieces: with --details it prints the bits of its sum, which every run must
    # repeat, and its speed-up is over its own run on one core, since its kernel is not pi_serial's
    exact: bool
    # why a build may lack it, for the message when it is not found
    built_where: str = ""


KINDS = {
    "pi_exact": Kind(launched=False, exact=True),
    "pi_cluster": Kind(launched=True, exact=True,
                       built_where="it is built only where CMake finds MPI (Debian: libopenmpi-dev and "
                                   "openmpi-bin, which tools/install-deps installs)"),
}
ONE_PROCESS = Kind(launched=False, exact=False)
# The option that makes an exact program print its details after the report line.
DETAILS = "--details"


def kind(name):
    return KINDS.get(name, ONE_PROCESS)


def launched_names():
    return [name for name, program in KINDS.items() if program.launched]
