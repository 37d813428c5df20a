"""What the tests of the benchmark tools share: bench/ on the import path, running its scripts, and
loading a script that has no .py suffix as a module."""

import os
import subprocess
import sys
import types

BENCH = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir, "bench")
sys.path.insert(0, BENCH)


def run_script(name, *args, env=None):
    return subprocess.run([sys.executable, os.path.join(BENCH, name), *args], capture_output=True,
                          text=True, env=env, timeout=600)


def load_script(name):
    path = os.path.join(BENCH, name)
    module = types.ModuleType(name.replace("-", "_"))
    module.__file__ = path
    with open(path) as file:
        exec(compile(file.read(), path, "exec"), module.__dict__)
    return module
