"""What the tests of the benchmark tools share: running bench/'s scripts as a user starts them. Their
code, the package pibench in tools/, the tests import as any other module (CTest gives them its
folder in PYTHONPATH)."""

import os
import subprocess
import sys

BENCH = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir, "bench")


def run_script(name, *args, env=None, cwd=None, timeout=600):
    return subprocess.run([sys.executable, os.path.join(BENCH, name), *args], capture_output=True,
                          text=True, env=env, cwd=cwd, timeout=timeout)
