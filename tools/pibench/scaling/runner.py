"""Running the programs: finding them in the build folder, one run (a process, or a launcher and its
ranks) at a time within a time limit, and the refusal of any run that did not print the serial
program's pi or, for the exact programs, the first run's sum."""

import os
import re
import signal
import subprocess
import sys
import time

from ..identity import RUNTIME_PREFIXES
from .plan import BY_NAME, counted, workers
from .report_line import parse_detailed, parse_report

SUM = re.compile(r"0x[0-9A-F]{16}")
# How long a run past its time limit has to end on SIGTERM (a launcher stops its ranks and removes
# its files) before everything it started is killed.
GRACE_S = 2.0


class Refused(Exception):
    """A run whose result cannot go into the table; the message says which run and why."""


def find_program(build, name, built_where=""):
    """The built program `name` anywhere under the build folder (the folders differ between programs and
    between CMake generators), the shallowest if several. On Windows the file is name.exe.
    `built_where` says where a build has the program, if not everywhere."""
    if not os.path.isdir(build):
        raise Refused(f"no build folder {build}: build the programs first (cmake --preset native && "
                      f"cmake --build --preset native), or name the folder with --build")
    here = (name + ".exe",) if os.name == "nt" else (name,)
    found, foreign = [], []
    for folder, subfolders, files in os.walk(build):
        subfolders[:] = sorted(sub for sub in subfolders if sub != "CMakeFiles")
        for file in here:
            path = os.path.join(folder, file)
            if file in files and os.access(path, os.X_OK):
                found.append(path)
        if os.name != "nt" and name + ".exe" in files:
            foreign.append(os.path.join(folder, name + ".exe"))
    if not found and foreign:
        raise Refused(f"no program {name} under {build}, only {foreign[0]}, which is built for Windows: "
                      f"the sweep runs programs of the machine it runs on; name a native build with --build")
    if not found:
        raise Refused(f"no program {name} under {build}: build it first, or name the folder with --build"
                      + (f"; {built_where}" if built_where else ""))
    return min(found, key=lambda path: path.count(os.sep))


def describe(run):
    """The run as the user would start it: "pi_cluster on 2 ranks with OMP_NUM_THREADS=4"."""
    counts = [counted(value, name) for name, value in run.point if not BY_NAME[name].variable]
    settings = [f"{BY_NAME[name].variable}={value}" for name, value in run.point if BY_NAME[name].variable]
    return (run.program + "".join(f" on {count}" for count in counts) +
            (" with " + " ".join(settings) if settings else ""))


def _shown(output):
    return "".join(f"  | {line}\n" for line in output.splitlines()) or "  (nothing)\n"


def check(run, status, output, serial, detailed=False, first=None):
    """The report of one finished run and, for a detailed run (an exact program given --details), its
    sum's bits; or Refused. `serial` is the first serial run's Run and Report, or None while there is
    none; `first` the first detailed run's Run and sum, or None."""
    parsed = parse_detailed(output) if detailed else (parse_report(output), None)
    report, details = parsed if parsed is not None else (None, None)
    if report is None or status != 0:
        details_too = " and its details" if detailed else ""
        what = "did not print" if report is None else "printed"
        raise Refused(f"{describe(run)} {what} a report line{details_too} and exited with status {status}; "
                      f"its output:\n{_shown(output)}  the sweep needs runs that print one report "
                      f"line{details_too} and exit with status 0")
    bits = None
    if detailed:
        bits = details.get("sum", "")
        if not SUM.fullmatch(bits):
            raise Refused(f"{describe(run)} printed no sum's bits (a line 'sum: 0x' and 16 hexadecimal "
                          f"digits) after its report line; its output:\n{_shown(output)}")
        # A launcher or runtime that started another layout than asked would put its time in the
        # wrong row.
        for name, value in (("ranks", dict(run.point).get("ranks")), ("threads", workers(run.point))):
            if value is not None and details.get(name) != str(value):
                raise Refused(f"{describe(run)} ran with {name}: {details.get(name, '(none)')}, not the "
                              f"{value} it was started for; its output:\n{_shown(output)}")
        if first is not None and bits != first[1]:
            raise Refused(f"{describe(run)} printed sum {bits}, but the first run, {describe(first[0])}, "
                          f"printed {first[1]}; a run with another sum is not the same computation, so its "
                          f"time is not compared")
    if serial is not None and report.pi != serial[1].pi:
        raise Refused(f"{describe(run)} printed pi {report.pi}, but the first run of {serial[0].program} "
                      f"printed {serial[1].pi}; a run with another result is not the same computation, so "
                      f"its time is not compared")
    return report, bits


def environment(run, base):
    """The environment of one run: `base` with every dimension's variable set to the run's value, or
    removed where the run has none (the serial program gets no team size of the user's)."""
    env = dict(base)
    for dimension in BY_NAME.values():
        if dimension.variable:
            env.pop(dimension.variable, None)
    for name, value in run.point:
        if BY_NAME[name].variable:
            env[BY_NAME[name].variable] = str(value)
    return env


def runtime_settings(env):
    """The OpenMP runtimes' variables in `env` that every run inherits, sorted by name; the dimensions'
    own variables, which differ from run to run, are left out."""
    per_run = {dimension.variable for dimension in BY_NAME.values() if dimension.variable}
    return sorted((name, value) for name, value in env.items()
                  if name.startswith(RUNTIME_PREFIXES) and name not in per_run)


def _session(leader):
    """The processes of the session that `leader` leads, where /proc lists them."""
    try:
        names = os.listdir("/proc")
    except OSError:
        return []
    members = []
    for name in names:
        try:
            if name.isdigit() and os.getsid(int(name)) == leader:
                members.append(int(name))
        except OSError:  # gone meanwhile
            pass
    return members


def _signal_group(leader, number):
    try:
        os.killpg(leader, number)
    except (ProcessLookupError, PermissionError):  # it ended in the meantime
        pass


def _ended(leader):
    """Whether the run's first process has ended, without collecting it: until it is collected its
    number, which names the session, cannot be reused. Where that cannot be asked (macOS before
    Python 3.13), it is taken to run on, and the grace runs out."""
    if not hasattr(os, "waitid"):
        return False
    return os.waitid(os.P_PID, leader, os.WEXITED | os.WNOHANG | os.WNOWAIT) is not None


def stop(process):
    """Ends a run and everything it started. Each run leads a session of its own; Open MPI's launcher
    puts every rank in a process group of its own within it, so a signal to the run's group does not
    reach the ranks. SIGTERM first, so that a launcher can stop its ranks and remove its files; then
    SIGKILL to whatever of the session is left."""
    if os.name == "nt":
        process.kill()
        return
    _signal_group(process.pid, signal.SIGTERM)
    deadline = time.monotonic() + GRACE_S
    while not _ended(process.pid) and time.monotonic() < deadline:
        time.sleep(0.05)
    _signal_group(process.pid, signal.SIGKILL)
    for _ in range(2):  # a process that was starting another during the first pass
        for pid in _session(process.pid):
            try:
                os.kill(pid, signal.SIGKILL)
            except (ProcessLookupError, PermissionError):
                pass


def run_program(command, run, base, timeout):
    """The exit status and standard output of one run of `command`; standard error passes through to
    the user. A run still going after `timeout` seconds is stopped, with whatever it started, and
    refused."""
    try:
        process = subprocess.Popen(command, stdout=subprocess.PIPE, env=environment(run, base),
                                   start_new_session=os.name != "nt")
    except OSError as error:
        raise Refused(f"{describe(run)}: {command[0]} could not be started ({error.strerror}): the sweep "
                      f"runs programs built for the machine it runs on; name such a build with "
                      f"--build") from None
    try:
        output, _ = process.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        stop(process)
        process.communicate()
        raise Refused(f"{describe(run)} was still running after {timeout:g} s and was stopped; a longer "
                      f"limit: --timeout SECONDS") from None
    return process.returncode, output.decode(errors="replace")


def sweep(runs, command, base, timeout, detailed=(), progress=sys.stderr):
    """The times of every run, in the form that summary.summarise takes: the serial ones in a list, the
    parallel ones by point, and the sum's bits that every detailed run printed (None without such runs).
    `command(run)` is the command line of a run; `base` is the environment every run starts from;
    `detailed` names the programs whose runs print their details."""
    serial_msec, point_msec = [], {}
    serial = first = None
    live = progress.isatty()
    try:
        for number, run in enumerate(runs, 1):
            line = f"[{number}/{len(runs)}] {describe(run)}"
            progress.write(f"\r{line}\033[K" if live else line + "\n")
            progress.flush()
            status, output = run_program(command(run), run, base, timeout)
            report, bits = check(run, status, output, serial, run.program in detailed, first)
            if bits is not None:
                first = first or (run, bits)
            if not run.point:
                serial = serial or (run, report)
                serial_msec.append(report.msec)
            else:
                point_msec.setdefault(run.point, []).append(report.msec)
    finally:
        if live:  # whatever follows starts on a clean line
            progress.write("\r\033[K")
    return serial_msec, point_msec, first[1] if first else None
