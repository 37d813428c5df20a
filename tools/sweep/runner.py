"""Running the programs: finding them in the build folder, one process per run, and the refusal of any
run that did not print the serial program's pi."""

import os
import subprocess
import sys

from .report_line import parse_report


class Refused(Exception):
    """A run whose result cannot go into the table; the message says which run and why."""


def find_program(build, name):
    """The built program `name` anywhere under the build folder (the folders differ between programs and
    between CMake generators), the shallowest if several."""
    if not os.path.isdir(build):
        raise Refused(f"no build folder {build}: build the programs first (cmake --preset native && "
                      f"cmake --build --preset native), or name the folder with --build")
    found = []
    for folder, subfolders, files in os.walk(build):
        subfolders[:] = sorted(sub for sub in subfolders if sub != "CMakeFiles")
        for file in (name, name + ".exe"):
            path = os.path.join(folder, file)
            if file in files and os.access(path, os.X_OK):
                found.append(path)
    if not found:
        raise Refused(f"no program {name} under {build}: build it first, or name the folder with --build")
    return min(found, key=lambda path: path.count(os.sep))


def describe(run):
    return run.program if run.threads is None else f"{run.program} with OMP_NUM_THREADS={run.threads}"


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


def run_program(path, threads):
    """The exit status and standard output of one run; standard error passes through to the user."""
    env = dict(os.environ)
    env.pop("OMP_NUM_THREADS", None)
    if threads is not None:
        env["OMP_NUM_THREADS"] = str(threads)
    done = subprocess.run([path], stdout=subprocess.PIPE, env=env)
    return done.returncode, done.stdout.decode(errors="replace")


def sweep(paths, runs, progress=sys.stderr):
    """The times of every run, in the form that summary.summarise takes: the serial ones in a list, the
    parallel ones by team size. `paths` maps each program name of `runs` to its file."""
    serial_msec, sized_msec = [], {}
    serial = None
    live = progress.isatty()
    try:
        for number, run in enumerate(runs, 1):
            line = f"[{number}/{len(runs)}] {describe(run)}"
            progress.write(f"\r{line}\033[K" if live else line + "\n")
            progress.flush()
            status, output = run_program(paths[run.program], run.threads)
            report = check(run, status, output, serial)
            if run.threads is None:
                serial = serial or (run, report)
                serial_msec.append(report.msec)
            else:
                sized_msec.setdefault(run.threads, []).append(report.msec)
    finally:
        if live:  # whatever follows starts on a clean line
            progress.write("\r\033[K")
    return serial_msec, sized_msec
