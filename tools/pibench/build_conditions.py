"""What a sweep or a benchmark records of the conditions it ran in, so that a table read later can be
judged: the source commit, the compiler and flags of the build, the processor, the machine's load when
the sweep began, and the OpenMP runtime's settings every run inherited. Each fact that cannot be found
is recorded as unknown, with the reason, rather than stopping the sweep."""

import glob
import json
import os
import platform
import re
import shlex
import subprocess

from . import ROOT

# Compiler arguments that say where files are, not how the code is compiled.
_PATH_OPTIONS = {"-o", "-c", "-I", "-isystem", "-iquote", "-MT", "-MF", "-MQ"}
_PATH_FLAGS = {"-MD", "-MMD"}


def read_cache(build):
    """The CMake cache of the build folder as {name: value}, or None without one."""
    try:
        with open(os.path.join(build, "CMakeCache.txt"), errors="replace") as file:
            text = file.read()
    except OSError:
        return None
    return dict(re.findall(r"^([A-Za-z_][\w-]*):[A-Z]+=(.*)$", text, re.MULTILINE))


def read_compiler(build):
    """(id, version, path) of the C++ compiler CMake found for the build folder, or None."""
    for path in sorted(glob.glob(os.path.join(build, "CMakeFiles", "*", "CMakeCXXCompiler.cmake"))):
        with open(path, errors="replace") as file:
            found = dict(re.findall(r'^set\((CMAKE_CXX_COMPILER(?:_ID|_VERSION)?) "(.*)"\)$', file.read(),
                                    re.MULTILINE))
        if "CMAKE_CXX_COMPILER_ID" in found:
            return (found["CMAKE_CXX_COMPILER_ID"], found.get("CMAKE_CXX_COMPILER_VERSION", "?"),
                    found.get("CMAKE_CXX_COMPILER", "?"))
    return None


def compile_flags(command):
    """The options of one compile command that say how it compiles: without the compiler, the source,
    the object, the include folders and the dependency files."""
    words = shlex.split(command)[1:]
    kept, skip = [], False
    for word in words:
        if skip:
            skip = False
        elif word in _PATH_OPTIONS:
            skip = True
        elif word in _PATH_FLAGS or any(word.startswith(o) and len(word) > len(o) for o in ("-I", "-isystem")):
            pass
        elif not word.startswith("-"):
            pass  # the source file
        else:
            kept.append(word)
    return " ".join(kept)


def program_flags(build, program):
    """(source, flags) of the first of the program's own sources in the build's compile_commands.json,
    or None when the build has no such file or no entry for the program."""
    try:
        with open(os.path.join(build, "compile_commands.json")) as file:
            entries = json.load(file)
    except (OSError, ValueError):
        return None
    own = f"CMakeFiles/{program}.dir/"
    mine = sorted((entry["file"], entry["command"]) for entry in entries
                  if own in entry.get("command", "").replace(os.sep, "/"))
    if not mine:
        return None
    source, command = mine[0]
    return source, compile_flags(command)


def git_state(source):
    """(commit, clean) of the source folder: the commit checked out, and whether tracked files are as
    it has them; (why it is unknown, None) outside a repository or without git."""
    try:
        head = subprocess.run(["git", "-C", source, "rev-parse", "--short=12", "HEAD"],
                              capture_output=True, text=True, timeout=30)
        if head.returncode != 0:
            return f"unknown ({source} is not in a git repository)", None
        changed = subprocess.run(["git", "-C", source, "status", "--porcelain", "--untracked-files=no"],
                                 capture_output=True, text=True, timeout=30)
    except (OSError, subprocess.TimeoutExpired) as error:
        return f"unknown (git: {error})", None
    return head.stdout.strip(), not changed.stdout.strip()


def git_commit(source):
    """The commit checked out in the source folder, and whether tracked files differ from it."""
    commit, clean = git_state(source)
    return commit + (" with uncommitted changes" if clean is False else "")


def processor_model():
    try:
        with open("/proc/cpuinfo", errors="replace") as file:
            for line in file:
                if line.startswith("model name"):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return platform.processor() or "unknown"


def load_average():
    try:
        one, five, fifteen = os.getloadavg()
    except (AttributeError, OSError):
        return "unknown (this system does not report it)"
    return f"{one:.2f} {five:.2f} {fifteen:.2f} (1, 5 and 15 minutes)"


def gather(build, program, processors, runtime, per_run, source=None):
    """The record of a sweep as (label, text) pairs. `runtime` is the OpenMP variables every run
    inherits, as sorted pairs; `per_run` the variables the sweep sets for each run; `source` the source
    folder (by default the one the build was configured from)."""
    cache = read_cache(build)
    if source is None:
        source = (cache or {}).get("CMAKE_HOME_DIRECTORY") or ROOT
    compiler = read_compiler(build)
    build_type = (cache or {}).get("CMAKE_BUILD_TYPE", "")
    if compiler is None:
        compiler_text = f"unknown (no CMake compiler record in {build})"
    else:
        compiler_text = f"{compiler[0]} {compiler[1]} ({compiler[2]})" + (f", {build_type}" if build_type else "")

    flags = program_flags(build, program)
    if flags is not None:
        try:
            shown = os.path.relpath(flags[0], source)
        except ValueError:  # another drive
            shown = flags[0]
        flags_text = f"{flags[1]} (for {shown})"
    elif cache is not None:
        chosen = " ".join(filter(None, [cache.get("CMAKE_CXX_FLAGS", ""),
                                        cache.get(f"CMAKE_CXX_FLAGS_{build_type.upper()}", "")]))
        flags_text = (f"{chosen or '(none)'} (CMAKE_CXX_FLAGS and those of {build_type or 'no build type'}; "
                      f"no compile_commands.json for the project's own)")
    else:
        flags_text = f"unknown (no CMakeCache.txt in {build})"

    settings = " ".join(f"{name}={value}" for name, value in runtime) or "none of the runtimes' variables"
    per_run_text = ", ".join(per_run)
    return [
        ("commit", git_commit(source)),
        ("compiler", compiler_text),
        ("flags", flags_text),
        ("processor", f"{processor_model()}, {processors} processors for this process "
                      f"({os.cpu_count() or '?'} online)"),
        ("load average", f"{load_average()}, at the start"),
        ("OpenMP", f"{settings}" + (f"; {per_run_text} set for each run" if per_run_text else "")),
    ]


def format_record(record):
    width = max(len(label) for label, _ in record)
    return "".join(f"{label + ':':<{width + 1}} {text}\n" for label, text in record)
