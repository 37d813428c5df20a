"""The measuring: the programs in interleaved rounds (noise.round_order), the one on one processor
pinned there, the others on every processor this process may use, each run's time and outcome kept,
and, around each run, the busy time of the processors it used, to tell how much of them others
took."""

import os
import signal
import subprocess
from typing import NamedTuple

from .. import busy, launch, noise
from .programs import outcome


class Failed(Exception):
    """A program that could not be started; the message says which and why."""


class Runs(NamedTuple):
    """One program's runs: seconds and outcome of each, with the processors' busy seconds over them
    (None where unknown), the runs' own processor seconds, and the processors' capacity (wall time
    times processors)."""
    seconds: list
    outcomes: list
    statuses: list
    busy: float
    own: float
    capacity: float


def run_once(build, program, cpu):
    """One run of `program`, pinned to `cpu` unless it is None: launch.Run. A run that Ctrl-C ended
    ends the measuring as the keyboard's interrupt, never as a wrong result."""
    command = [os.path.join(build, program.command[0]), *program.command[1:]]
    try:
        run = launch.run(command, dict(os.environ), cpu)
    except (OSError, subprocess.SubprocessError) as error:
        raise Failed(f"{' '.join(command)} could not be started: {error}") from None
    if run.status == -signal.SIGINT:
        raise KeyboardInterrupt
    return run


def measured(build, program, cpu, processors, hz, totals):
    """One run, with the busy time of `processors` around it added into `totals` (busy, own,
    capacity); returns the run."""
    before = busy.read_ticks()
    run = run_once(build, program, cpu)
    after = busy.read_ticks()
    seconds = busy.busy_seconds(before, after, processors, hz)
    totals[0] = None if seconds is None or totals[0] is None else totals[0] + seconds
    totals[1] += run.processor_seconds
    totals[2] += run.elapsed * len(processors)
    return run


def rounds_of(build, programs, rounds, cpu, allowed, progress=None, first_round=0):
    """{name: Runs} of `rounds` rounds; `progress(done, rounds)` after each round."""
    hz = busy.ticks_per_second()
    kept = {p.name: ([], [], [], [0.0, 0.0, 0.0]) for p in programs}
    for index in range(rounds):
        for program in noise.round_order(programs, first_round + index):
            pin = cpu if program.pinned else None
            seconds, outcomes, statuses, totals = kept[program.name]
            run = measured(build, program, pin, [cpu] if program.pinned else allowed, hz, totals)
            seconds.append(run.elapsed)
            outcomes.append(outcome(program, run.status, run.out))
            statuses.append(run.status)
        if progress is not None:
            progress(index + 1, rounds)
    return {name: Runs(s, o, st, *totals) for name, (s, o, st, totals) in kept.items()}
