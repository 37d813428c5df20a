"""Who measured: the facts of a machine that a result is kept with, so that a comparison read later
says what was compared. The processor (its name, vendor, family, model and stepping, cores and
threads a core, whether it runs under a hypervisor), the memory, the operating system and kernel, and
the OpenMP settings the runs inherited. Each is parsed from the text the system gives (pure functions
of that text, tested on fixtures) and read by a thin function beside it; a fact the system does not
give is None, never a guess."""

import os
import platform
import socket

# The variables of the OpenMP runtimes: the standard's, and GCC's and LLVM's own.
RUNTIME_PREFIXES = ("OMP_", "GOMP_", "KMP_")


def read_text(path):
    """The file's text, or None where it cannot be read (another system, a sandbox)."""
    try:
        with open(path, errors="replace") as file:
            return file.read()
    except OSError:
        return None


def cpuinfo_blocks(text):
    """/proc/cpuinfo as one {name: value} per processor."""
    blocks, current = [], {}
    for line in text.splitlines():
        if not line.strip():
            if current:
                blocks.append(current)
            current = {}
            continue
        name, _, value = line.partition(":")
        current[name.strip()] = value.strip()
    if current:
        blocks.append(current)
    return blocks


def whole(text):
    return int(text) if text is not None and text.isdigit() else None


def processor_facts(cpuinfo):
    """The first processor's name, vendor, family, model and stepping, and the cores and threads a
    core of all of them, from /proc/cpuinfo's text (None: not there). A core is a distinct pair of
    physical id and core id; where those are missing (most ARM kernels) the cores are unknown."""
    blocks = cpuinfo_blocks(cpuinfo or "")
    first = blocks[0] if blocks else {}
    cores = {(block.get("physical id"), block.get("core id")) for block in blocks
             if "core id" in block}
    threads = len(blocks)
    flags = block_flags(first)
    return {
        "processor": first.get("model name") or first.get("cpu model") or None,
        "vendor": first.get("vendor_id") or first.get("vendor") or None,
        "family": whole(first.get("cpu family")),
        "model": whole(first.get("model")),
        "stepping": whole(first.get("stepping")),
        "physical cores": len(cores) if cores else None,
        "threads per core": threads // len(cores) if cores and threads % len(cores) == 0 else None,
        "hypervisor": "hypervisor" in flags if flags else None,
    }


def block_flags(block):
    """A processor's feature flags in its block of /proc/cpuinfo, as a set."""
    return set(block.get("flags", block.get("Features", "")).split())


def processor_flags(cpuinfo):
    """The first processor's feature flags in /proc/cpuinfo's text, as a set."""
    blocks = cpuinfo_blocks(cpuinfo or "")
    return block_flags(blocks[0] if blocks else {})


def memory_bytes(meminfo):
    """MemTotal of /proc/meminfo's text in bytes, or None."""
    for line in (meminfo or "").splitlines():
        name, _, value = line.partition(":")
        words = value.split()
        if name == "MemTotal" and len(words) == 2 and words[0].isdigit() and words[1] == "kB":
            return int(words[0]) * 1024
    return None


def os_name(os_release):
    """PRETTY_NAME of /etc/os-release's text, or None."""
    for line in (os_release or "").splitlines():
        name, _, value = line.partition("=")
        if name == "PRETTY_NAME":
            return value.strip().strip('"') or None
    return None


def runtime_settings(environment):
    """The OpenMP runtimes' variables among `environment`, sorted by name."""
    return {name: environment[name] for name in sorted(environment) if name.startswith(RUNTIME_PREFIXES)}


def facts():
    """This machine's facts, from the texts it gives, with the host and the kernel."""
    found = processor_facts(read_text("/proc/cpuinfo"))
    system = platform.uname()
    return {
        "host": socket.gethostname() or None,
        **found,
        "memory bytes": memory_bytes(read_text("/proc/meminfo")),
        "os": os_name(read_text("/etc/os-release")) or system.system or None,
        "kernel": " ".join(filter(None, (system.system, system.release, system.machine))) or None,
        "openmp": runtime_settings(os.environ),
    }
