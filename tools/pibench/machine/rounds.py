"""How many rounds a run takes, and on which processor the program on one processor is pinned.

Without --rounds, one warm-up round (not kept) times the three programs once, and the run takes as
many rounds as fit BUDGET_S of measuring after it, in whole sets of rounds over which the order is
balanced (noise.round_order), at least MIN_ROUNDS and at most MAX_ROUNDS. On the development machine
a round takes about a second, so the run measures about 30 rounds in about half a minute, and the
whole command, with a build that has nothing to do, ends within a minute. A machine whose round takes
longer than BUDGET_S / MIN_ROUNDS still takes MIN_ROUNDS: fewer give no interval worth reading."""

BUDGET_S = 30.0
MIN_ROUNDS, MAX_ROUNDS = 6, 60


def balanced_set(programs):
    """The rounds over which noise.round_order places every one of `programs` (a count) equally often
    everywhere and after every other: n, or 2n where n is odd."""
    return programs if programs % 2 == 0 else 2 * programs


def chosen_rounds(round_seconds, programs):
    """The rounds that fit BUDGET_S where one round took `round_seconds`, in whole balanced sets,
    from MIN_ROUNDS to MAX_ROUNDS."""
    unit = balanced_set(programs)
    fit = int(BUDGET_S / round_seconds) // unit * unit if round_seconds > 0 else MAX_ROUNDS
    return min(MAX_ROUNDS, max(MIN_ROUNDS, fit))


def how_chosen(rounds, round_seconds, given):
    """The words that say how the number of rounds was chosen."""
    if given:
        return f"{rounds} rounds, as --rounds asked"
    return (f"{rounds} rounds: as many as fit {BUDGET_S:.0f} s after a warm-up round of {round_seconds:.2f} s, "
            f"in sets of rounds that balance the order, from {MIN_ROUNDS} to {MAX_ROUNDS}")


def quietest(before, after, allowed):
    """The processor of `allowed` that was least busy from `before` to `after` (busy ticks by
    processor, busy.processor_ticks()), the highest-numbered of equals (the first processors take
    more of the machine's interrupts); the highest allowed where the ticks are unknown."""
    known = [p for p in allowed if before and after and p in before and p in after]
    if not known:
        return max(allowed)
    return min(known, key=lambda p: (after[p] - before[p], -p))
