"""The pages' examples: a code block whose first line starts with "$ " is a transcript, commands
and what each prints (standard output and standard error, as a terminal shows them), and the check
runs each command and compares. What moves from run to run is compared by its shape alone: the
milliseconds of a report line or of a rank's line, the seconds of a `time` detail, the vector paths
and the host name, which are the machine's. A command that ends with a status other than 0 must
show it (`; echo "status $?"`), so that the page says what a script would see.

A transcript runs in a folder where the source tree's files are at hand and build/native is the
build being tested, so that a page's commands read as a user types them in a clone. A note before
it may say what it needs (`<!-- needs: pi_cluster -->`): where that is missing it is skipped, and
said so. A transcript noted `<!-- record: DATE, MACHINE ... -->`, or in a page's measurement
history, is a dated record of one machine and is not run; a record without a date is refused.

With update, a transcript whose output changed is written again with what the commands print now:
a changed transcript is fixed by running this again, never by hand."""

import os
import re
import shutil
import subprocess
import tempfile
from typing import List, NamedTuple

from .. import identity
from . import markdown

PROMPT = "$ "
DATE = re.compile(r"\b\d{4}-\d{2}-\d{2}\b")
# What moves from run to run, each kept by its shape only.
MOVING = [
    (re.compile(r"\bin \d+ msec\b"), "in N msec"),
    (re.compile(r"\b\d+\.\d{6} s\b"), "S.SSSSSS s"),
    (re.compile(r", \d+ ms$"), ", M ms"),
    (re.compile(r"^path: \S+$"), "path: PATH"),
    (re.compile(r"^boundary path: \S+$"), "boundary path: PATH"),
    (re.compile(r"\bhost [^\s,]+,"), "host HOST,"),
]


class Example(NamedTuple):
    line: int  # the page's line of the command's first line
    command: str
    expected: List[str]


def examples(block):
    """The commands of a transcript, each with the lines it is shown to print."""
    found, k, lines = [], 0, block.lines
    while k < len(lines):
        if not lines[k].startswith(PROMPT):
            k += 1
            continue
        start, words = k, [lines[k][len(PROMPT):]]
        while words[-1].endswith("\\") and k + 1 < len(lines):
            k += 1
            words.append(lines[k])
        k += 1
        shown = []
        while k < len(lines) and not lines[k].startswith(PROMPT):
            shown.append(lines[k])
            k += 1
        found.append(Example(block.line + start, "\n".join(words), shown))
    return found


def is_transcript(block):
    return any(line.strip() for line in block.lines) and \
        next(line for line in block.lines if line.strip()).startswith(PROMPT)


def normal(lines):
    kept = []
    for line in lines:
        line = line.rstrip()
        for pattern, shape in MOVING:
            line = pattern.sub(shape, line)
        kept.append(line)
    while kept and not kept[-1]:
        kept.pop()
    return kept


def vendor():
    return identity.processor_facts(identity.read_text("/proc/cpuinfo"))["vendor"]


# What a transcript may say it needs, and how to tell whether this machine and build have it.
NEEDS = {
    "pi_cluster": lambda build: os.access(os.path.join(build, "cluster", "pi_cluster"), os.X_OK)
    and shutil.which("mpirun") is not None,
    "a processor not GenuineIntel": lambda build: vendor() not in (None, "GenuineIntel"),
}


def sandbox(root, build, folder):
    """A folder whose entries are the source tree's, with build/native the build being tested."""
    for name in os.listdir(root):
        if name not in ("build", ".git"):
            os.symlink(os.path.join(root, name), os.path.join(folder, name))
    os.makedirs(os.path.join(folder, "build"))
    os.symlink(os.path.abspath(build), os.path.join(folder, "build", "native"))
    return folder


# mpirun on this machine alone, and as root where the test runs as root; neither changes what is printed.
MPI_ENVIRONMENT = {"OMPI_MCA_btl": "self,vader", "OMPI_MCA_oob_tcp_if_include": "lo",
                   "OMPI_MCA_btl_tcp_if_include": "lo", "OMPI_ALLOW_RUN_AS_ROOT": "1",
                   "OMPI_ALLOW_RUN_AS_ROOT_CONFIRM": "1"}


def run(command, folder, timeout=300):
    """(status, the lines printed) of one command, in bash, in folder."""
    env = dict(os.environ, **MPI_ENVIRONMENT)
    try:
        done = subprocess.run(["bash", "-c", command], cwd=folder, stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL, env=env, timeout=timeout)
    except subprocess.TimeoutExpired:
        return None, [f"(still running after {timeout} s)"]
    return done.returncode, done.stdout.decode(errors="replace").split("\n")


class Outcome(NamedTuple):
    ran: int
    skipped: List[str]
    failures: List[str]
    unshown: List[str]  # the failures of a status the page does not show, which no update can fix
    rewritten: dict  # block's first line: the new code lines, for update


def check(page, build, root):
    """Runs every transcript of a page that is not a record. The failures say the page, the line,
    the command, and what it printed against what the page shows."""
    ran, skipped, failures, unshown, rewritten = 0, [], [], [], {}
    with tempfile.TemporaryDirectory() as folder:
        sandbox(root, build, folder)
        for block in page.blocks:
            if not is_transcript(block):
                continue
            where = f"{page.name}:{block.line}"
            if markdown.in_history(block.section):
                continue
            if block.note and block.note.word == "record":
                if not DATE.search(block.note.text):
                    failures.append(f"{where}: a record says when it was made (a date, YYYY-MM-DD): "
                                    f"{block.note.text!r}")
                continue
            if block.note and block.note.word == "needs":
                wanted = [need.strip() for need in block.note.text.split(",")]
                unknown = [need for need in wanted if need not in NEEDS]
                if unknown:
                    failures.append(f"{where}: needs what no check knows: {', '.join(unknown)} "
                                    f"(known: {', '.join(NEEDS)})")
                    continue
                missing = [need for need in wanted if not NEEDS[need](build)]
                if missing:
                    skipped.append(f"{where}: skipped, this machine or build lacks {', '.join(missing)}")
                    continue
            new_lines, changed = [], False
            for example in examples(block):
                status, printed = run(example.command, folder)
                ran += 1
                while printed and not printed[-1].strip():
                    printed.pop()
                new_lines += [PROMPT + example.command.split("\n")[0]] + example.command.split("\n")[1:]
                # what still agrees is kept as the page has it, its moving parts too; so is what a
                # status the page does not show leaves for the page's writer to decide
                hidden = status != 0 and "$?" not in example.command
                same = normal(printed) == normal(example.expected)
                new_lines += example.expected if same or hidden else [line.rstrip() for line in printed]
                if hidden:
                    unshown.append(f"{page.name}:{example.line}: `{example.command}` ended with "
                                   f"status {status}, which the page does not show "
                                   f"(end the command with `; echo \"status $?\"`)")
                    failures.append(unshown[-1])
                    continue
                if normal(printed) != normal(example.expected):
                    changed = True
                    failures.append(f"{page.name}:{example.line}: `{example.command}` printed\n"
                                    + "\n".join("    " + line for line in printed)
                                    + "\n  where the page shows\n"
                                    + "\n".join("    " + line for line in example.expected))
            if changed:
                rewritten[block.line] = new_lines
    return Outcome(ran, skipped, failures, unshown, rewritten)


def rewrite(text, blocks_by_line, rewritten):
    """The page's text with each rewritten transcript in place of the old, at its indentation."""
    lines = text.split("\n")
    for first in sorted(rewritten, reverse=True):
        block = blocks_by_line[first]
        original = lines[first - 1]
        indent = original[:len(original) - len(original.lstrip())]
        lines[first - 1:first - 1 + len(block.lines)] = [indent + line if line else "" for line in rewritten[first]]
    return "\n".join(lines)
