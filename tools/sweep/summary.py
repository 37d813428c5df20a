"""The statistics of a sweep: per program and team size, the median time, its range, the speed-up over
the serial median and the parallel efficiency."""

import statistics
from typing import NamedTuple, Optional


class Row(NamedTuple):
    program: str
    threads: int
    runs: int
    median: float
    low: int
    high: int
    speedup: Optional[float]  # None when a median of 0 ms leaves it undefined
    efficiency: Optional[float]


def summarise(serial_name, serial_msec, sized_msec, parallel_name):
    """One row for the serial program (on one thread) and one per team size, in increasing size.

    `serial_msec` is a list of times; `sized_msec` maps a team size to its list of times. The median, not
    the mean, so that one run slowed by another process on a shared machine does not move the result."""
    baseline = statistics.median(serial_msec)

    def row(program, threads, msec):
        median = statistics.median(msec)
        speedup = baseline / median if baseline > 0 and median > 0 else None
        efficiency = speedup / threads if speedup is not None else None
        return Row(program, threads, len(msec), median, min(msec), max(msec), speedup, efficiency)

    return [row(serial_name, 1, serial_msec)] + [
        row(parallel_name, threads, sized_msec[threads]) for threads in sorted(sized_msec)]
