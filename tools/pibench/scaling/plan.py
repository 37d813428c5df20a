"""Which runs a sweep makes, and in which order.

A sweep varies one or more dimensions of the parallel program's runs; each dimension is a row of
DIMENSIONS, and a point of the sweep gives each of them a value: the team size of every process, and
for a program started by an MPI launcher the number of its ranks. A point runs on the product of its
sizes: ranks × threads cores."""

import itertools
import math
import os
from typing import NamedTuple, Optional


class Dimension(NamedTuple):
    name: str  # the table's column, the CSV's and the option's name
    variable: Optional[str]  # the environment variable that gives a run its value, if one does


# The ranks come first: a table reads as "2 ranks of 4 threads", and a plot draws a line per rank count.
DIMENSIONS = (Dimension("ranks", None), Dimension("threads", "OMP_NUM_THREADS"))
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


def parse_rank_counts(text):
    return parse_sizes(text, "rank counts")


def layouts(processors, ranks):
    """The default points of a sweep over ranks: for each rank count, the team sizes up to the
    processors each rank has to itself (one thread where the ranks outnumber the processors)."""
    return [(("ranks", count), ("threads", size))
            for count in ranks for size in team_sizes(max(1, processors // count))]


def one_core(dimensions):
    """The point of the given dimensions that runs on one core: 1 in every one."""
    return tuple((name, 1) for name in dimensions)


def counted(value, name):
    """ "1 rank", "2 ranks": a dimension's size as words, for messages and legends."""
    return f"{value} {name[:-1] if value == 1 and name.endswith('s') else name}"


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


def including_one_core(sweep_points):
    """The points with the one-core point first, added if the sweep lacks it: the baseline of a
    program whose speed-up is over its own run on one core."""
    first = one_core(dimensions_of(sweep_points))
    return [first] + [point for point in sweep_points if point != first]
