"""The interval counts of an accuracy sweep: log-spaced from the fewest to the most intervals pi_exact
takes, with every power of ten between them, so that the plot has no gap and a reader finds the
round numbers too."""

FEWEST = 10
MOST = 2**52  # pi_exact's largest interval count


def interval_counts(points, fewest=FEWEST, most=MOST):
    """About `points` whole numbers from `fewest` to `most`, both included, spaced evenly on a log
    scale, and every power of ten in that range; sorted, each once. Where the spacing falls below one
    at the low end, neighbouring counts coincide and are kept once."""
    if points < 2 or not 1 <= fewest < most:
        raise ValueError(f"need at least 2 points and 1 <= fewest < most, not {points}, {fewest}, {most}")
    ratio = (most / fewest) ** (1 / (points - 1))
    spaced = {round(fewest * ratio**k) for k in range(1, points - 1)}
    tens = {10**k for k in range(most.bit_length() + 1) if fewest <= 10**k <= most}
    return sorted(spaced | tens | {fewest, most})
