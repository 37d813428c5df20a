"""The statistics of a sweep: per program and point, the median time, its quartiles, its range and
coefficient of variation, the speed-up over the serial median and the parallel efficiency."""

import statistics
from typing import NamedTuple, Optional

from .plan import one_core, workers


class Row(NamedTuple):
    program: str
    point: tuple  # ((dimension name, value), ...); the serial row has 1 in every dimension
    runs: int
    median: float
    low: int
    high: int
    q1: float  # the quartiles of the times: the middle half of the runs lies between them
    q3: float
    cv: Optional[float]  # standard deviation over mean; None with one run or a mean of 0
    speedup: Optional[float]  # None when a median of 0 ms leaves it undefined
    efficiency: Optional[float]

    def value(self, dimension):
        return dict(self.point)[dimension]


def summarise(serial_name, serial_msec, point_msec, parallel_name, dimensions, baseline_point=None):
    """One row for the serial program (on one thread) and one per point, in the order of the points.

    `serial_msec` is a list of times; `point_msec` maps a point to its list of times; `dimensions`
    names the dimensions of the points. The speed-up is over the serial program's median, or over the
    median of `baseline_point` if given. The median, not the mean, so that one run slowed by another
    process on a shared machine does not move the result."""
    baseline = statistics.median(serial_msec if baseline_point is None else point_msec[baseline_point])

    def row(program, point, msec):
        median = statistics.median(msec)
        # the same quartiles as the benchmarks' (pibench/noise.py); a single run is its own quartiles
        q1, _, q3 = statistics.quantiles(msec, n=4, method="inclusive") if len(msec) > 1 else msec * 3
        mean = statistics.fmean(msec)
        cv = statistics.stdev(msec) / mean if len(msec) > 1 and mean > 0 else None
        speedup = baseline / median if baseline > 0 and median > 0 else None
        efficiency = speedup / workers(point) if speedup is not None else None
        return Row(program, point, len(msec), median, min(msec), max(msec), q1, q3, cv, speedup, efficiency)

    one_worker = one_core(dimensions)
    return [row(serial_name, one_worker, serial_msec)] + [
        row(parallel_name, point, msec) for point, msec in point_msec.items()]
