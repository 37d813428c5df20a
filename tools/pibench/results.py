"""What a benchmark leaves for a script to read: its results as one JSON document, beside the table it
prints, with the machine and the build they were measured on.

Every spread is written whole (median, quartiles, extremes, cv), so that a script can judge a ratio
as the tables do; a value that is no number (NaN, an infinity) is written as null, since JSON has no
such number. The file is written whole or not at all: a document that cannot be written leaves any
earlier file of that name as it was. A symbolic link is followed, and the file it names is replaced;
anything but a regular file (a folder, a device, a pipe) is refused. A benchmark checks the path with
check() before it runs, so that a long run's results are not lost at its end for a typing error.

Every document is of one family (SCHEMA) and says which version of it (VERSION) it follows; the
version changes whenever a field changes its meaning or a reader could not read a document as
before, and a reader refuses a version it does not know rather than guess."""

import json
import math
import os
import stat
import tempfile
import time

from . import ROOT, build_conditions, identity

SCHEMA, VERSION = "pibench results", 1


def spread(value):
    """A noise.Spread as a JSON object."""
    return dict(value._asdict())


def processor(facts):
    """The processor's model name, with its family and model numbers where identity.facts() has them
    (the name alone may say no more than the vendor's line of processors)."""
    numbers = [f"{name} {facts[name]}" for name in ("family", "model") if facts.get(name) is not None]
    name = facts.get("processor") or build_conditions.processor_model()
    return name + (f" ({', '.join(numbers)})" if numbers else "")


def machine(build, programs):
    """The machine's identity (identity.facts()), the processors this process may use and those
    online, the commit and whether the tree was clean, the compiler and the flags each of `programs`
    (CMake targets) was compiled with, as a JSON object; each fact of the build that cannot be found
    says why."""
    cache = build_conditions.read_cache(build) or {}
    source = cache.get("CMAKE_HOME_DIRECTORY") or ROOT
    compiler = build_conditions.read_compiler(build)
    build_type = cache.get("CMAKE_BUILD_TYPE", "")
    flags = {}
    for program in programs:
        found = build_conditions.program_flags(build, program)
        if found is not None:
            flags[program] = found[1]
        elif cache:
            flags[program] = " ".join(filter(None, [cache.get("CMAKE_CXX_FLAGS", ""),
                                                    cache.get(f"CMAKE_CXX_FLAGS_{build_type.upper()}", "")]))
        else:
            flags[program] = f"unknown (no CMakeCache.txt in {build})"
    facts = identity.facts()
    commit, clean = build_conditions.git_state(source)
    return {
        **facts,
        "processor": processor(facts),
        "cores": len(os.sched_getaffinity(0)) if hasattr(os, "sched_getaffinity") else os.cpu_count(),
        "online": os.cpu_count(),
        "commit": commit,
        "clean": clean,
        "compiler": (f"{compiler[0]} {compiler[1]} ({compiler[2]})" if compiler
                     else f"unknown (no CMake compiler record in {build})"),
        "build type": build_type,
        "flags": flags,
    }


def document(benchmark, build, programs, **results):
    """The whole document: its family and version, which benchmark, when, on what, then its own
    results."""
    return {"schema": SCHEMA, "version": VERSION, "benchmark": benchmark,
            "date": time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime()),
            "machine": machine(build, programs), **results}


def target(path):
    """The file that `path` names, through its symbolic links, or None where it leads into /proc
    (/dev/stdout, /dev/fd/N): such a link names a file that a process has open, whose replacement
    would take the place of what the process wrote there."""
    current = os.path.abspath(path)
    for _ in range(40):  # as many links as the kernel follows
        current = os.path.join(os.path.realpath(os.path.dirname(current)), os.path.basename(current))
        if current == "/proc" or current.startswith("/proc/"):
            return None
        if not os.path.islink(current):
            return current
        current = os.path.join(os.path.dirname(current), os.readlink(current))
    return current  # a loop of links, which check() finds no regular file


def check(path):
    """Why the results could not be written to `path`, or None when they can: the file it names
    (through any symbolic links) must be a regular file or none yet, in a folder that can be written."""
    file = target(path)
    if file is None:
        return f"{path} names a file that a process has open, not a file of its own"
    folder = os.path.dirname(file)
    if os.path.lexists(file) and not os.path.isfile(file):
        return f"{path} is not a regular file: the results are written to a file of their own"
    if not os.path.isdir(folder):
        return f"{folder}: no such folder"
    if not os.access(folder, os.W_OK | os.X_OK):
        return f"{folder}: no permission to write in this folder"
    return None


def finite(value):
    """`value` with every float that is not a number, or is infinite, made None (null in JSON)."""
    if isinstance(value, float):
        return value if math.isfinite(value) else None
    if isinstance(value, dict):
        return {key: finite(item) for key, item in value.items()}
    if isinstance(value, (list, tuple)):
        return [finite(item) for item in value]
    return value


def write(path, content):
    """Writes the document to the file `path` names, as write_text() does."""
    write_text(path, json.dumps(finite(content), indent=2, ensure_ascii=False, allow_nan=False) + "\n")


def write_text(path, text):
    """Writes `text` to the file `path` names, through a file beside it renamed into place once
    complete. Raises OSError, with check()'s reason where it refuses the path."""
    refusal = check(path)
    if refusal is not None:
        raise OSError(refusal)
    file = target(path)
    try:
        mode = stat.S_IMODE(os.stat(file).st_mode)  # an earlier file keeps its permissions
    except FileNotFoundError:
        mask = os.umask(0)
        os.umask(mask)
        mode = 0o666 & ~mask  # as open() would make it, not mkstemp's owner-only
    handle, temporary = tempfile.mkstemp(dir=os.path.dirname(file), prefix=".results-",
                                         suffix=os.path.splitext(file)[1])
    try:
        with os.fdopen(handle, "w", encoding="utf-8") as out:
            os.fchmod(out.fileno(), mode)
            out.write(text)
        os.replace(temporary, file)
    except BaseException:
        os.unlink(temporary)
        raise
