"""Which runs a sweep makes, and in which order.

A sweep varies one or more dimensions of the parallel program's runs; each dimension is a row of
DIMENSIONS, and a point of the sweep gives each of them a value. The team size is the one there is;
another (the ranks of a program started by an MPI launcher, say) is one more row here and one more
case where the runner starts a run."""

import itertools
import math
import os
from typing import NamedTuple, Optional


class Dimension(NamedTuple):
    name: str  # the table's column, the CSV's and the option's name
    variable: Optional[str]  # the environment variable that gives a run its value, if one does


DIMENSIONS = (Dimension("threads", "OMP_NUM_THREADS"),)
BY_NAME = {dimension.name: dimension for dimension in DIMENSIONS}


class Run(NamedTuple):
    program: str
    # ((dimension name, value), ...) in the order of DIMENSIONS; () for the serial program, which
    # runs as it is, on one thread
    point: tuple


def team_sizes(processors):
    """1, 2, 4, ... up to the processor count, and the processor count itself."""
    sizes = []
    size = 1
    while size < processors:
        sizes.append(size)
        size *= 2
    sizes.append(processors)
    return sizes


def parse_sizes(text, what="team sizes"):
    """Sizes from a comma-separated list such as "1,2,4", sorted, each once."""
    words = [word.strip() for word in text.split(",")]
    if not all(word.isascii() and word.isdigit() and int(word) > 0 for word in words):
        raise ValueError(f"{what} must be positive whole numbers separated by commas, not {text!r}")
    return sorted({int(word) for word in words})


def parse_team_sizes(text):
    return parse_sizes(text, "team sizes")


def processor_count():
    """The processors this process may run on: what the OpenMP runtime's default team is sized by."""
    if hasattr(os, "sched_getaffinity"):
        return len(os.sched_getaffinity(0))
    return os.cpu_count() or 1


def points(**sizes):
    """Every combination of the given dimensions' sizes, as points in the order of DIMENSIONS, the
    last dimension varying fastest."""
    names = [dimension.name for dimension in DIMENSIONS if dimension.name in sizes]
    unknown = set(sizes) - set(names)
    if unknown:
        raise ValueError(f"no dimension {sorted(unknown)[0]!r}")
    return [tuple(zip(names, values)) for values in itertools.product(*(sizes[n] for n in names))]


def workers(point):
    """How many threads (of all processes) a point runs on: the product of its sizes."""
    return math.prod(value for _, value in point)


def dimensions_of(sweep_points):
    """The names of the dimensions that the points vary, in the order of DIMENSIONS."""
    named = {name for point in sweep_points for name, _ in point}
    return [dimension.name for dimension in DIMENSIONS if dimension.name in named]


def schedule(serial, parallel, sweep_points, repetitions):
    """Round after round of one run per program and point, so that a machine that gets slower or faster
    during the sweep moves every point alike instead of the last ones measured."""
    one_round = [Run(serial, ())] + [Run(parallel, point) for point in sweep_points]
    return [run for _ in range(repetitions) for run in one_round]
