"""What each thread of a running process did over a stretch of wall-clock time, from the scheduler's
own accounts (/proc/PID/task/TID/schedstat): how long it ran, how long it was ready but kept waiting
for a processor, and so how long it slept.

Its share of the time it was not kept waiting, ran / (ran + slept), does not move with the machine's
load: a thread that spins has 1 whatever share of a core the other work leaves it (the rest of its
time it waits in the queue), and a thread that waits asleep has nearly 0 however long it takes to be
woken."""

import os
from typing import NamedTuple


class Stretch(NamedTuple):
    ran: float  # seconds on a processor
    queued: float  # seconds ready to run, waiting for a processor
    wall: float  # seconds of the whole stretch

    @property
    def busy(self):
        """ran / (ran + slept): 1 for a thread that never slept. The scheduler books a wait in
        the queue when it ends, so a stretch may hold a little of the one before it."""
        not_queued = self.wall - self.queued
        return self.ran / not_queued if not_queued > 0 else 1.0

    def __str__(self):
        return (f"ran {self.ran * 1000:.0f} ms and waited {self.queued * 1000:.0f} ms for a "
                f"processor in {self.wall * 1000:.0f} ms ({self.busy:.0%} of the time not waiting)")


def accounts(pid):
    """{thread id: (seconds run, seconds queued)} since each thread of pid began; {} once pid is
    gone."""
    found = {}
    try:
        threads = os.listdir(f"/proc/{pid}/task")
    except OSError:
        return found
    for tid in threads:
        try:
            with open(f"/proc/{pid}/task/{tid}/schedstat") as schedstat:
                ran, queued = schedstat.read().split()[:2]
        except (OSError, ValueError):
            continue  # the thread ended meanwhile
        found[int(tid)] = (int(ran) / 1e9, int(queued) / 1e9)
    return found


def stretches(before, after, wall):
    """Each thread's Stretch between two accounts taken `wall` seconds apart, of the threads in
    both."""
    return {tid: Stretch(after[tid][0] - before[tid][0], after[tid][1] - before[tid][1], wall)
            for tid in before if tid in after}
