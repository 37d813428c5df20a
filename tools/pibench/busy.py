"""Whether other processes ran on the processors a benchmark used while it ran: the load average says
how many tasks wanted the machine as a whole, not whether they took the processors our runs were on.

The kernel counts, per processor, the ticks it spent busy (user, nice, system, interrupts and, in a
virtual machine, the time the hypervisor gave its processor to someone else: steal); a run's own
processor time (the program's, and this process's meanwhile) is known from the resource usage. What
the processors spent busy beyond that went to others. Their share of the processors' time over a
program's runs is compared with BUSY_SHARE: the process-level times move with far smaller shares,
but the kernel's own threads and the tick's granularity (a hundredth of a second) make a share of
a few percent on an idle machine."""

import os

# More than this share of the processors' time taken by others makes the machine busy.
BUSY_SHARE = 0.10
# The columns of a cpu line of /proc/stat that are busy time: user, nice, system, (idle, iowait),
# irq, softirq, steal. Guest time is already in user.
BUSY_COLUMNS = (0, 1, 2, 5, 6, 7)


def processor_ticks(stat):
    """{processor number: busy ticks} from /proc/stat's text."""
    ticks = {}
    for line in stat.splitlines():
        words = line.split()
        if words and words[0].startswith("cpu") and words[0][3:].isdigit():
            values = [int(word) for word in words[1:]]
            ticks[int(words[0][3:])] = sum(values[i] for i in BUSY_COLUMNS if i < len(values))
    return ticks


def read_ticks():
    """processor_ticks() of this machine, or None where the system does not give them."""
    try:
        with open("/proc/stat") as file:
            return processor_ticks(file.read())
    except (OSError, ValueError):
        return None


def ticks_per_second():
    try:
        return os.sysconf("SC_CLK_TCK")
    except (AttributeError, ValueError, OSError):
        return 100


def busy_seconds(before, after, processors, hz):
    """The seconds the processors were busy from `before` to `after` (processor_ticks()), or None
    where either is unknown or lacks one of them."""
    if before is None or after is None or not all(p in before and p in after for p in processors):
        return None
    return sum(after[p] - before[p] for p in processors) / hz


def others_share(busy, own, capacity):
    """The share of `capacity` (seconds of wall time times processors) that was busy beyond the runs'
    `own` processor seconds; None where `busy` is unknown. Never below zero: the ticks and the usage
    are counted apart, and an idle machine can show a little less busy time than the runs used."""
    if busy is None or capacity <= 0:
        return None
    return max(0.0, busy - own) / capacity


def is_busy(share):
    """True, False, or None where the share is unknown."""
    return None if share is None else share > BUSY_SHARE
