"""Starting a program's ranks with Open MPI's launcher on this machine: where the launcher is, the
command that starts one run, the environment that keeps MPI's traffic here, and what the record says
of it."""

import os
import shutil
import subprocess

from ..build_conditions import read_cache

# The sweep runs on one machine: the ranks talk through shared memory and the launcher on loopback,
# so no run reaches for the network. A value the user set is kept.
LOCAL = {"OMPI_MCA_btl": "self,vader", "OMPI_MCA_btl_tcp_if_include": "lo",
         "OMPI_MCA_oob_tcp_if_include": "lo"}
# mpirun refuses to run as root unless told twice; CI runs as root.
AS_ROOT = {"OMPI_ALLOW_RUN_AS_ROOT": "1", "OMPI_ALLOW_RUN_AS_ROOT_CONFIRM": "1"}
# The variables the launcher reads, for the record.
MPI_PREFIX = "OMPI_MCA_"


class NoLauncher(Exception):
    """No launcher to start the ranks with; the message says what was looked for."""


def find_launcher(build, given=None):
    """The launcher's path: the one given (a path or a name on PATH), else the one CMake found for
    the build (MPIEXEC_EXECUTABLE), else mpirun or mpiexec on PATH."""
    if given is not None:
        found = shutil.which(given)
        if found is None:
            raise NoLauncher(f"no MPI launcher {given}: name an executable file or a command on PATH "
                             f"with --mpirun")
        return found
    configured = (read_cache(build) or {}).get("MPIEXEC_EXECUTABLE", "")
    if configured and shutil.which(configured):
        return configured
    for name in ("mpirun", "mpiexec"):
        found = shutil.which(name)
        if found:
            return found
    raise NoLauncher(f"no MPI launcher: none in {build}'s CMake cache (MPIEXEC_EXECUTABLE) and no mpirun "
                     f"or mpiexec on PATH; name one with --mpirun")


def options(ranks, threads, bind):
    """The launcher's options for one run of `ranks` ranks of `threads` threads each. Unbound, each
    rank's team may use every processor, as one process's team does; bound (bind is OMP_PROC_BIND's
    value), each rank gets `threads` cores of its own, in which its team is placed. --oversubscribe
    lets more ranks than processors run; the team size goes to every rank by name."""
    placement = (["--map-by", f"slot:PE={threads}", "--bind-to", "core"] if bind
                 else ["--bind-to", "none"])
    passed = ["OMP_NUM_THREADS"] + (["OMP_PROC_BIND", "OMP_PLACES"] if bind else [])
    return ["--oversubscribe", *placement, "-np", str(ranks),
            *(word for name in passed for word in ("-x", name))]


def environment(base, as_root):
    env = dict(LOCAL, **(AS_ROOT if as_root else {}))
    env.update(base)
    return env


def version(launcher):
    """The first line the launcher prints for --version, or why there is none."""
    try:
        done = subprocess.run([launcher, "--version"], capture_output=True, text=True, timeout=30)
    except (OSError, subprocess.TimeoutExpired) as error:
        return f"version unknown ({error})"
    lines = [line.strip() for line in done.stdout.splitlines() if line.strip()]
    if done.returncode != 0 or not lines:
        return f"version unknown ({launcher} --version exited with status {done.returncode})"
    return lines[0]


def record(launcher, bind, env):
    """The record's lines for the launcher: which, its version, the command of a run, and the MCA
    variables in force."""
    shown = " ".join(options("R", "T", bind))
    settings = " ".join(f"{name}={value}" for name, value in sorted(env.items()) if name.startswith(MPI_PREFIX))
    return [("launcher", f"{launcher} ({version(launcher)}), as {os.path.basename(launcher)} {shown} "
                         f"PROGRAM --details for R ranks" + (" of T threads" if bind else "")),
            ("MPI", settings or "none of Open MPI's MCA variables")]
