"""What a benchmark leaves for a script to read: its results as one JSON document, beside the table it
prints, with the machine and the build they were measured on.

Every spread is written whole (median, quartiles, extremes, cv), so that a script can judge a ratio
as the tables do. The file is written whole or not at all: a document that cannot be written leaves
any earlier file of that name as it was."""

import json
import os
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tools"))

from sweep import conditions  # noqa: E402  (the record the scaling sweep keeps of a build)


def spread(value):
    """A noise.Spread as a JSON object."""
    return dict(value._asdict())


def processor():
    """The processor's model name, with its family and model numbers where /proc/cpuinfo has them
    (the name alone may say no more than the vendor's line of processors)."""
    fields = {}
    try:
        with open("/proc/cpuinfo", errors="replace") as file:
            for line in file:
                if not line.strip():
                    break  # the first processor's block
                name, _, value = line.partition(":")
                fields[name.strip()] = value.strip()
    except OSError:
        pass
    numbers = [f"{name} {fields[key]}" for key, name in (("cpu family", "family"), ("model", "model"))
               if key in fields]
    return conditions.processor_model() + (f" ({', '.join(numbers)})" if numbers else "")


def machine(build, programs):
    """The processor, its cores, the commit, the compiler and the flags each of `programs` (CMake
    targets) was compiled with, as a JSON object; each fact that cannot be found says why."""
    cache = conditions.read_cache(build) or {}
    source = cache.get("CMAKE_HOME_DIRECTORY") or ROOT
    compiler = conditions.read_compiler(build)
    build_type = cache.get("CMAKE_BUILD_TYPE", "")
    flags = {}
    for program in programs:
        found = conditions.program_flags(build, program)
        if found is not None:
            flags[program] = found[1]
        elif cache:
            flags[program] = " ".join(filter(None, [cache.get("CMAKE_CXX_FLAGS", ""),
                                                    cache.get(f"CMAKE_CXX_FLAGS_{build_type.upper()}", "")]))
        else:
            flags[program] = f"unknown (no CMakeCache.txt in {build})"
    return {
        "processor": processor(),
        "cores": len(os.sched_getaffinity(0)) if hasattr(os, "sched_getaffinity") else os.cpu_count(),
        "online": os.cpu_count(),
        "commit": conditions.git_commit(source),
        "compiler": (f"{compiler[0]} {compiler[1]} ({compiler[2]})" if compiler
                     else f"unknown (no CMake compiler record in {build})"),
        "build type": build_type,
        "flags": flags,
    }


def document(benchmark, build, programs, **results):
    """The whole document: which benchmark, when, on what, then its own results."""
    return {"benchmark": benchmark, "date": time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime()),
            "machine": machine(build, programs), **results}


def write(path, content):
    """Writes the document to `path` through a file beside it, renamed into place once complete.
    Raises OSError."""
    folder = os.path.dirname(os.path.abspath(path))
    handle, temporary = tempfile.mkstemp(dir=folder, prefix=".results-", suffix=".json")
    try:
        mask = os.umask(0)
        os.umask(mask)
        os.chmod(temporary, 0o666 & ~mask)  # as open() would make it, not mkstemp's owner-only
        with os.fdopen(handle, "w") as file:
            json.dump(content, file, indent=2, ensure_ascii=False)
            file.write("\n")
        os.replace(temporary, path)
    except BaseException:
        os.unlink(temporary)
        raise
