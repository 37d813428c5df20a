"""What the scaling tests share: the tool's package on the import path, a way to run the command, and
small stand-in programs that print what a test needs."""

import os
import subprocess
import sys
import textwrap

TOOLS = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir, "tools")
sys.path.insert(0, TOOLS)

REPORT = "The value of PI is {:15.12f} in {} msec"  # Python's %f layout is printf's


def run_tool(*args, env=None):
    """Runs tools/scaling with this interpreter; returns the finished process, text decoded."""
    return subprocess.run([sys.executable, os.path.join(TOOLS, "scaling"), *args], capture_output=True,
                          text=True, env=env, timeout=300)


def write_program(folder, name, body):
    """A stand-in for a built program: a Python script at folder/name whose `body` sees `threads`, the
    team size it was started with (0 when OMP_NUM_THREADS is unset), and `previous`, how often it ran
    before with that size. Each start is recorded in the file that SCALING_TEST_LOG names, if any."""
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, name)
    with open(path, "w") as file:
        file.write(f"#!{sys.executable}\n" + textwrap.dedent(f"""\
            import os, sys
            threads = int(os.environ.get("OMP_NUM_THREADS", "0"))
            previous = 0
            if "SCALING_TEST_LOG" in os.environ:
                this_run = f"{name} {{threads}}"
                if os.path.exists(os.environ["SCALING_TEST_LOG"]):
                    with open(os.environ["SCALING_TEST_LOG"]) as log:
                        previous = log.read().splitlines().count(this_run)
                with open(os.environ["SCALING_TEST_LOG"], "a") as log:
                    log.write(this_run + "\\n")
            REPORT = {REPORT!r}
            """) + textwrap.dedent(body))
    os.chmod(path, 0o755)
    return path
