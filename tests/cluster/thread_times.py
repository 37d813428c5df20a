"""What each thread of a running process did over a stretch of wall-clock time, from the kernel's own
counts in /proc/PID/task/TID: how long it ran, how many times it got a processor, and how many times
it gave the processor up itself (to sleep) or had it taken away.

These counts do not move with the machine's load. A thread that waits asleep, polling, gets the
processor for tens of microseconds at a time and gives it up itself every time, however long it then
waits to be run again; a thread that spins or works keeps it until the scheduler takes it away (on a
busy machine often, on an idle one perhaps never). Its processor time against the stretch's wall time
would not do: on a busy machine a spinning thread gets a small share of a core, and a sleeping one
spends most of its time waiting in the queue."""

import os
from typing import NamedTuple


class Account(NamedTuple):
    """A thread's counts since it began, and its state when they were read."""
    ran: float  # seconds on a processor
    slices: int  # times it got a processor
    gave_up: int  # switches away from the processor by its own choice: it slept or blocked
    taken: int  # switches away by the scheduler's
    state: str  # R running or ready, S or D asleep, ... (proc(5))


class Stretch(NamedTuple):
    ran: float
    slices: int
    gave_up: int
    taken: int
    wall: float  # seconds of the whole stretch
    state: str  # at its end

    def __str__(self):
        brief = f", {self.ran / self.slices * 1e6:.0f} µs at a time" if self.slices else ""
        return (f"ran {self.ran * 1000:.1f} ms of {self.wall * 1000:.0f} ms in {self.slices} turns"
                f"{brief}; gave the processor up {self.gave_up} times, had it taken {self.taken} "
                f"times; state {self.state}")


def _read(path):
    with open(path) as file:
        return file.read()


def accounts(pid):
    """{thread id: Account} of every thread of pid; {} once pid is gone."""
    found = {}
    try:
        threads = os.listdir(f"/proc/{pid}/task")
    except OSError:
        return found
    for tid in threads:
        task = f"/proc/{pid}/task/{tid}"
        try:
            ran, _, slices = map(int, _read(f"{task}/schedstat").split()[:3])
            state = _read(f"{task}/stat").rsplit(")", 1)[1].split()[0]
            status = dict(line.split(":", 1) for line in _read(f"{task}/status").splitlines()
                          if ":" in line)
            gave_up = int(status["voluntary_ctxt_switches"])
            taken = int(status["nonvoluntary_ctxt_switches"])
        except (OSError, ValueError, IndexError, KeyError):
            continue  # the thread ended meanwhile
        found[int(tid)] = Account(ran / 1e9, slices, gave_up, taken, state)
    return found


def stretches(before, after, wall):
    """Each thread's Stretch between two accounts taken `wall` seconds apart, of the threads in
    both."""
    return {tid: Stretch(after[tid].ran - before[tid].ran, after[tid].slices - before[tid].slices,
                         after[tid].gave_up - before[tid].gave_up,
                         after[tid].taken - before[tid].taken, wall, after[tid].state)
            for tid in before if tid in after}
