"""One timed run of a program as a whole process, optionally pinned to one processor: its wall time,
its exit status and output, and the processor time it and this process took meanwhile.

A program pinned to one processor inherits the pin from this process for the time of its run.
Pinning it in the child instead (preexec_fn) makes Python copy its whole process with fork, where it
otherwise starts the program with vfork: 1.8 ms more of launch here, all of it the benchmark's own,
in every pinned time. An unpinned run makes no affinity calls."""

import os
import resource
import subprocess
import time
from typing import NamedTuple


class Run(NamedTuple):
    elapsed: float  # seconds of wall time, from just before the start to just after the end
    status: int  # the exit status; minus the signal's number where one ended it
    out: str
    err: str
    processor_seconds: float  # user and system time of the program and of this process meanwhile


def processor_seconds():
    """The user and system time of this process and of its children that have ended."""
    own, children = resource.getrusage(resource.RUSAGE_SELF), resource.getrusage(resource.RUSAGE_CHILDREN)
    return own.ru_utime + own.ru_stime + children.ru_utime + children.ru_stime


def run(command, environment, cpu=None):
    """Runs `command` (a list) in `environment`, pinned to processor `cpu` unless it is None. Raises
    OSError or subprocess.SubprocessError where it could not be started."""
    processors = os.sched_getaffinity(0) if cpu is not None else None
    try:
        if processors is not None:
            os.sched_setaffinity(0, {cpu})
        used = processor_seconds()
        start = time.perf_counter()
        done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=environment)
        elapsed = time.perf_counter() - start
        used = processor_seconds() - used
    finally:
        if processors is not None:
            os.sched_setaffinity(0, processors)
    return Run(elapsed, done.returncode, done.stdout.decode(errors="replace"),
               done.stderr.decode(errors="replace"), used)
