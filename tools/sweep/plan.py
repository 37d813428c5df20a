"""Which runs a sweep makes, and in which order."""

import os
from typing import NamedTuple, Optional


class Run(NamedTuple):
    program: str
    threads: Optional[int]  # OMP_NUM_THREADS, or None for the serial program, which ignores it


def team_sizes(processors):
    """1, 2, 4, ... up to the processor count, and the processor count itself."""
    sizes = []
    size = 1
    while size < processors:
        sizes.append(size)
        size *= 2
    sizes.append(processors)
    return sizes


def parse_team_sizes(text):
    """Team sizes from a comma-separated list such as "1,2,4", sorted, each once."""
    words = [word.strip() for word in text.split(",")]
    if not all(word.isascii() and word.isdigit() and int(word) > 0 for word in words):
        raise ValueError(f"team sizes must be positive whole numbers separated by commas, not {text!r}")
    return sorted({int(word) for word in words})


def processor_count():
    """The processors this process may run on: what the OpenMP runtime's default team is sized by."""
    if hasattr(os, "sched_getaffinity"):
        return len(os.sched_getaffinity(0))
    return os.cpu_count() or 1


def schedule(serial, parallel, sizes, repetitions):
    """Round after round of one run per program and team size, so that a machine that gets slower or faster
    during the sweep moves every size alike instead of the last ones measured."""
    one_round = [Run(serial, None)] + [Run(parallel, threads) for threads in sizes]
    return [run for _ in range(repetitions) for run in one_round]
