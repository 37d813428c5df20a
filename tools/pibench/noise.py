"""How noisy a set of timings is, and whether a ratio stands out of its noise.

A median alone hides how far the runs scattered; beside it go the interquartile range (the middle
half of the runs) and the coefficient of variation (standard deviation over mean). A ratio is
judged against a limit (1.0, or a goal) by its interquartile range: when the range reaches across
the limit the runs cannot tell the two apart, and the ratio is within noise, neither a win nor a
loss."""

import argparse
import statistics
from typing import NamedTuple

# Quartiles of fewer runs say nothing about the spread; a thousand rounds of a benchmark take hours
# to days, and more are a typing error.
MIN_RUNS, MAX_RUNS = 3, 1000

BELOW, ABOVE, WITHIN_NOISE = "below", "above", "within noise"


def round_order(programs, round_):
    """The programs in the order of a round, by a Williams design: over n rounds (2n where the
    count n is odd) each program takes every place equally often and comes right after every other
    one equally often. Rotation alone keeps who comes right after whom, and a run's time depends on
    what ran just before it on its processor: pinned to one, pi_exact at 10^7 took 3 % longer
    right after a run at 10^8 than right after one at 10^7, and with rotation the sum by runs at
    10^8 read 1.3 % slower than the same work by terms, which it always followed."""
    n = len(programs)
    # The first row: 0, 1, n - 1, 2, n - 2, ...; the others add the row's number to each.
    first = [0] + [(j + 1) // 2 if j % 2 == 1 else n - j // 2 for j in range(1, n)]
    row = round_ % (n if n % 2 == 0 else 2 * n)
    order = [programs[(k + row) % n] for k in first]
    return order[::-1] if row >= n else order


def rounds_option(text):
    """The argparse type of a benchmark's number of rounds: enough of them to have a spread."""
    if not (text.isascii() and text.isdigit() and MIN_RUNS <= int(text) <= MAX_RUNS):
        raise argparse.ArgumentTypeError(
            f"must be a whole number from {MIN_RUNS} (fewer rounds have no interquartile range) "
            f"to {MAX_RUNS}, not {text!r}")
    return int(text)


class Spread(NamedTuple):
    median: float
    q1: float
    q3: float
    low: float
    high: float
    cv: float  # standard deviation over mean; 0 when the mean is 0


def spread(values):
    """The spread of at least MIN_RUNS values."""
    values = sorted(values)
    if len(values) < MIN_RUNS:
        raise ValueError(f"the spread needs at least {MIN_RUNS} values, not {len(values)}")
    q1, median, q3 = statistics.quantiles(values, n=4, method="inclusive")
    mean = statistics.fmean(values)
    cv = statistics.stdev(values) / mean if mean else 0.0
    return Spread(median, q1, q3, values[0], values[-1], cv)


def quotient(numerator, denominator):
    """The spread of a ratio of two unpaired sets of runs: the median over the median, its range from
    the lowest quartile over the highest to the highest over the lowest. The extremes and the cv are
    those of the numerator, relative to the denominator's median."""
    scale = denominator.median
    return Spread(numerator.median / scale, numerator.q1 / denominator.q3,
                  numerator.q3 / denominator.q1, numerator.low / scale, numerator.high / scale,
                  numerator.cv)


def side(ratio, limit):
    """BELOW or ABOVE when the whole interquartile range of `ratio` is on that side of `limit`,
    WITHIN_NOISE when the range reaches it."""
    if ratio.q3 < limit:
        return BELOW
    if ratio.q1 > limit:
        return ABOVE
    return WITHIN_NOISE

