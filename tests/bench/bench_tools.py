"""What the tests of the benchmark tools share: bench/ on the import path, running its scripts, and
loading a script that has no .py suffix as a module."""

import importlib.machinery
import importlib.util
import os
import subprocess
import sys

BENCH = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir, "bench")
sys.path.insert(0, BENCH)


def run_script(name, *args, env=None):
    return subprocess.run([sys.executable, os.path.join(BENCH, name), *args], capture_output=True,
                          text=True, env=env, timeout=600)


def load_script(name):
    loader = importlib.machinery.SourceFileLoader(name.replace("-", "_"), os.path.join(BENCH, name))
    spec = importlib.util.spec_from_loader(loader.name, loader)
    module = importlib.util.module_from_spec(spec)
    loader.exec_module(module)
    return module
