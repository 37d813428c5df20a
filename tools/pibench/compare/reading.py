"""Reading a result file strictly: a file is taken only where it is of our family and of the version
this reads, whole, with every field of the right kind, every program's rounds as many as the run
says and its spread the one those rounds give. Anything else is refused with one sentence that says
what is wrong (Refused), never taken in part and never a traceback."""

import json
import math
import os
import stat
from typing import NamedTuple

from .. import noise
from .. import results as results_file
from ..machine.document import BENCHMARK
from ..machine.programs import INTERVALS, REFERENCE_SUM, REFERENCE_VALUE

# No result file comes near this; a larger file is not read into memory.
MOST_BYTES = 16 * 1024 * 1024
SPREAD_FIELDS = ("median", "q1", "q3", "low", "high", "cv")
# The modes whose documents are of the family but hold other results.
OTHER_BENCHMARKS = {"kernels": "--kernels", "programs": "--programs", "cluster": "--cluster",
                    "cluster across hosts": "--cluster --hosts"}


class Refused(Exception):
    """A file that is not a result this can read; the message says why."""


class Program(NamedTuple):
    name: str
    command: tuple
    processors: tuple
    ms: list
    spread: noise.Spread
    values: list
    sums: list  # None for a program that prints no sum


class Result(NamedTuple):
    path: str
    label: str  # the run's --label, or the file's name
    date: str
    machine: dict
    intervals: int
    rounds: int
    busy: bool  # None where it could not be told
    reference: dict
    programs: list


def number(value):
    return isinstance(value, (int, float)) and not isinstance(value, bool) and math.isfinite(value)


def field(document, name, kinds, where=""):
    """document[name], refused where it is missing or not of `kinds` (None among them allows null)."""
    if name not in document:
        raise Refused(f"{where}no {name!r}")
    value = document[name]
    allowed = tuple(kind for kind in kinds if kind is not None)
    if value is None and None in kinds:
        return value
    if not isinstance(value, allowed) or isinstance(value, bool) and bool not in allowed:
        raise Refused(f"{where}{name!r} is not {' or '.join(kind.__name__ for kind in allowed)}")
    return value


def text_of(path):
    """The file's text; a folder, a device or a pipe is refused before it is opened, since reading a
    pipe could wait for ever."""
    try:
        if not stat.S_ISREG(os.stat(path).st_mode):
            raise Refused("not a regular file: not a result file")
        with open(path, "rb") as file:
            data = file.read(MOST_BYTES + 1)
    except OSError as error:
        raise Refused(f"cannot be read ({error.strerror or error})") from None
    if len(data) > MOST_BYTES:
        raise Refused(f"larger than {MOST_BYTES // (1024 * 1024)} MiB: not a result file")
    try:
        return data.decode("utf-8")
    except UnicodeDecodeError:
        raise Refused("not text: not a result file") from None


def parsed(text):
    def refuse(name):
        raise ValueError(f"{name} is not JSON")
    try:
        return json.loads(text, parse_constant=refuse)
    except json.JSONDecodeError as error:
        # An unterminated string runs to the end: JSON's strings hold no raw line ends.
        if error.pos >= len(text.rstrip()) or error.msg.startswith("Unterminated string"):
            raise Refused("truncated: the JSON ends before the document does") from None
        raise Refused(f"not JSON (line {error.lineno}, column {error.colno}: {error.msg})") from None
    except (ValueError, RecursionError) as error:
        raise Refused(f"not JSON ({error})") from None


def family(document):
    """Refuses a document that is not of our family, of this version, or a result of the default run."""
    if not isinstance(document, dict) or document.get("schema") != results_file.SCHEMA:
        raise Refused("not a pibench result file")
    version = document.get("version")
    if version != results_file.VERSION:
        raise Refused(f"version {version!r} of the result schema, where this tools/benchmark reads version "
                      f"{results_file.VERSION}")
    benchmark = document.get("benchmark")
    if benchmark in OTHER_BENCHMARKS:
        raise Refused(f"the results of tools/benchmark {OTHER_BENCHMARKS[benchmark]}, where --compare reads "
                      f"those of bash tools/benchmark with no mode")
    if benchmark != BENCHMARK:
        raise Refused(f"the results of an unknown benchmark {benchmark!r}")


def program_of(entry, rounds, index):
    where = f"programs[{index}]: "
    if not isinstance(entry, dict):
        raise Refused(f"{where}not an object")
    name = field(entry, "name", (str,), where)
    where = f"{name}: "
    command = field(entry, "command", (list,), where)
    processors = field(entry, "processors", (list,), where)
    ms = field(entry, "ms", (list,), where)
    values = field(entry, "values", (list,), where)
    sums = field(entry, "sums", (list, None), where)
    stored = field(entry, "spread", (dict,), where)
    if not command or not all(isinstance(word, str) for word in command):
        raise Refused(f"{where}'command' is not a list of words")
    if not processors or not all(isinstance(p, int) and not isinstance(p, bool) and p >= 0 for p in processors):
        raise Refused(f"{where}'processors' is not a list of processor numbers")
    for kept, what in ((ms, "times"), (values, "values"), *(((sums, "sums"),) if sums is not None else ())):
        if len(kept) != rounds:
            raise Refused(f"{where}{len(kept)} {what} where the run had {rounds} rounds")
    if not all(number(t) and t > 0 for t in ms):
        raise Refused(f"{where}'ms' holds something that is not a time")
    if not all(isinstance(v, str) for v in values) or (sums is not None and not all(
            isinstance(s, str) or s is None for s in sums)):
        raise Refused(f"{where}'values' or 'sums' hold something that is not text")
    if not all(number(stored.get(key)) for key in SPREAD_FIELDS):
        raise Refused(f"{where}'spread' lacks one of {', '.join(SPREAD_FIELDS)}")
    spread = noise.spread(ms)
    for key in SPREAD_FIELDS:
        if not math.isclose(stored[key], getattr(spread, key), rel_tol=1e-9, abs_tol=1e-12):
            raise Refused(f"{where}its {key} {stored[key]!r} is not that of its {rounds} rounds "
                          f"({getattr(spread, key)!r})")
    return Program(name, tuple(command), tuple(processors), ms, spread, values, sums)


def read(path):
    """The Result in the file at `path`; raises Refused."""
    document = parsed(text_of(path))
    family(document)
    date = field(document, "date", (str,))
    machine = field(document, "machine", (dict,))
    label = field(document, "label", (str, None))
    intervals = field(document, "intervals", (int,))
    rounds = field(document, "rounds", (int,))
    busy = field(document, "busy", (bool, None))
    reference = field(document, "reference", (dict,))
    entries = field(document, "programs", (list,))
    if intervals < 1:
        raise Refused(f"'intervals' is {intervals}")
    if rounds < noise.MIN_RUNS:
        raise Refused(f"'rounds' is {rounds}, fewer than {noise.MIN_RUNS}")
    if not all(isinstance(reference.get(name), str) for name in ("value", "sum")):
        raise Refused("'reference' lacks its value or its sum")
    if intervals == INTERVALS and reference != {"value": REFERENCE_VALUE, "sum": REFERENCE_SUM}:
        raise Refused(f"'reference' is not the result of {INTERVALS} intervals")
    if not entries:
        raise Refused("no program")
    programs = [program_of(entry, rounds, index) for index, entry in enumerate(entries)]
    names = [p.name for p in programs]
    if len(set(names)) != len(names):
        raise Refused("a program named twice")
    return Result(path, label or os.path.splitext(os.path.basename(path))[0], date, machine, intervals, rounds,
                  busy, reference, programs)
