"""The ratio of one result's times to another's, with its confidence interval, and the verdict it
gives.

The runs of two results are not paired (they come from two machines, or one machine at two times),
so the ratio is judged by ranks: the estimate is the median of the ratios of every pairing of a run
of one with a run of the other (Hodges and Lehmann's), and its interval the range between two of
those ratios whose ranks come from the Mann-Whitney distribution (Moses'), computed exactly. Ranks,
rather than a bootstrap, because the same two files then always give the same interval and verdict
(no random draws, no seed), because a few runs that a shared machine made slow move neither the
estimate nor the interval much, and because the interval is exact for the few rounds a run has,
where a bootstrap of medians, drawn from a dozen or two values, jumps between a handful of them. It
assumes that the two sets of times differ by a factor, not in shape; where they differ in shape the
interval still says whether one result is faster, as the Mann-Whitney test does.

The verdict: faster where the whole interval lies below 1 and the ratio is at least SMALLEST below
it, slower likewise above, and the same within noise otherwise (or where the rounds are too few for
an interval). The rounds of one run see only the noise within that run: two runs of one build on one
quiet machine differ by a few tenths of a percent besides (pi_serial 936 and 938 ms, each on the
processor that was quietest when it started), which no interval of their rounds holds, so a smaller
difference is not called one."""

import statistics
from typing import NamedTuple

CONFIDENCE = 0.95
SMALLEST = 0.01  # the smallest difference called faster or slower, as a fraction of the time

FASTER, SLOWER, SAME, TOO_FEW = "faster", "slower", "the same within noise", "too few rounds to tell"


def u_distribution(m, n):
    """The number of the (m+n choose m) orderings of two samples of m and n distinct values in which
    the Mann-Whitney count U (pairs with the second sample's value below the first's) is u, for u
    from 0 to m*n: the coefficients of the Gaussian binomial, the product over i from 1 to m of
    (1 - q^(n+i)) / (1 - q^i)."""
    # Before its division the i-th product reaches degree i*n + i, at most m*n + m.
    size = m * n + m + 1
    counts = [1] + [0] * (size - 1)
    for i in range(1, m + 1):
        # Times (1 - q^(n+i)), then divided by (1 - q^i), whose quotient's coefficients are running
        # sums; the division is exact, so nothing is left above degree i*n.
        for k in range(size - 1, n + i - 1, -1):
            counts[k] -= counts[k - n - i]
        for k in range(i, size):
            counts[k] += counts[k - i]
    return counts[:m * n + 1]


def lowest_rank(m, n, confidence=CONFIDENCE):
    """The rank k (from 1) of the pairwise ratio that is the interval's lower end, the upper being
    the k-th from the top: the largest k with P(U <= k - 1) at most (1 - confidence) / 2. 0 where
    there is none: too few runs for an interval at that confidence."""
    counts = u_distribution(m, n)
    total = sum(counts)
    tail = (1 - confidence) / 2
    k, below = 0, 0
    while k < len(counts) and (below + counts[k]) / total <= tail:
        below += counts[k]
        k += 1
    return k


class Ratio(NamedTuple):
    estimate: float  # the median ratio over every pairing
    low: float  # the interval, or None where there are too few runs
    high: float


def ratio(first, other, confidence=CONFIDENCE):
    """The ratio of `other`'s times to `first`'s (each a list of positive times) with its interval."""
    ratios = sorted(b / a for a in first for b in other)
    k = lowest_rank(len(first), len(other), confidence)
    if k == 0:
        return Ratio(statistics.median(ratios), None, None)
    return Ratio(statistics.median(ratios), ratios[k - 1], ratios[len(ratios) - k])


def verdict(found):
    """FASTER, SLOWER, SAME or TOO_FEW for a Ratio of the other result's times to the first's."""
    if found.low is None:
        return TOO_FEW
    if found.high < 1 and found.estimate <= 1 - SMALLEST:
        return FASTER
    if found.low > 1 and found.estimate >= 1 + SMALLEST:
        return SLOWER
    return SAME
