"""Running the programs: finding them in the build folder, one process per run within a time limit,
and the refusal of any run that did not print the serial program's pi."""

import os
import signal
import subprocess
import sys

from .plan import BY_NAME
from .report_line import parse_report

# The variables of the OpenMP runtimes: the standard's, and GCC's and LLVM's own.
RUNTIME_PREFIXES = ("OMP_", "GOMP_", "KMP_")


class Refused(Exception):
    """A run whose result cannot go into the table; the message says which run and why."""


def find_program(build, name):
    """The built program `name` anywhere under the build folder (the folders differ between programs and
    between CMake generators), the shallowest if several. On Windows the file is name.exe."""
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
        raise Refused(f"no program {name} under {build}: build it first, or name the folder with --build")
    return min(found, key=lambda path: path.count(os.sep))


def describe(run):
    settings = [f"{BY_NAME[name].variable}={value}" for name, value in run.point]
    return run.program + (" with " + " ".join(settings) if settings else "")


def check(run, status, output, serial):
    """The report of one finished run, or Refused. `serial` is the first serial run's Run and Report, or
    None while there is none."""
    report = parse_report(output)
    if report is None or status != 0:
        what = "did not print a report line" if report is None else "printed a report line"
        shown = "".join(f"  | {line}\n" for line in output.splitlines()) or "  (nothing)\n"
        raise Refused(f"{describe(run)} {what} and exited with status {status}; its output:\n{shown}"
                      f"  the sweep needs runs that print one report line and exit with status 0")
    if serial is not None and report.pi != serial[1].pi:
        raise Refused(f"{describe(run)} printed pi {report.pi}, but the first run of {serial[0].program} "
                      f"printed {serial[1].pi}; a run with another result is not the same computation, so "
                      f"its time is not compared")
    return report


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
    per_run = {dimension.variable for dimension in BY_NAME.values()}
    return sorted((name, value) for name, value in env.items()
                  if name.startswith(RUNTIME_PREFIXES) and name not in per_run)


def run_program(path, run, base, timeout):
    """The exit status and standard output of one run; standard error passes through to the user. A run
    still going after `timeout` seconds is killed, with whatever it started, and refused."""
    try:
        process = subprocess.Popen([path], stdout=subprocess.PIPE, env=environment(run, base),
                                   start_new_session=os.name != "nt")
    except OSError as error:
        raise Refused(f"{describe(run)}: {path} could not be started ({error.strerror}): the sweep runs "
                      f"programs built for the machine it runs on; name such a build with --build") from None
    try:
        output, _ = process.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        try:
            if os.name != "nt":
                os.killpg(process.pid, signal.SIGKILL)
            else:
                process.kill()
        except ProcessLookupError:  # it ended in the meantime
            pass
        process.communicate()
        raise Refused(f"{describe(run)} was still running after {timeout:g} s and was stopped; a longer "
                      f"limit: --timeout SECONDS") from None
    return process.returncode, output.decode(errors="replace")


def sweep(paths, runs, base, timeout, progress=sys.stderr):
    """The times of every run, in the form that summary.summarise takes: the serial ones in a list, the
    parallel ones by point. `paths` maps each program name of `runs` to its file; `base` is the
    environment every run starts from."""
    serial_msec, point_msec = [], {}
    serial = None
    live = progress.isatty()
    try:
        for number, run in enumerate(runs, 1):
            line = f"[{number}/{len(runs)}] {describe(run)}"
            progress.write(f"\r{line}\033[K" if live else line + "\n")
            progress.flush()
            status, output = run_program(paths[run.program], run, base, timeout)
            report = check(run, status, output, serial)
            if not run.point:
                serial = serial or (run, report)
                serial_msec.append(report.msec)
            else:
                point_msec.setdefault(run.point, []).append(report.msec)
    finally:
        if live:  # whatever follows starts on a clean line
            progress.write("\r\033[K")
    return serial_msec, point_msec
