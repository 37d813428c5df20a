"""What the pages say of the code, checked against the code itself: the options a command line
shows (against the command's own --help), the files it names (against the tree and the build), the
exit statuses and `--details` names of a table noted for a command (both ways: none missing, none
extra), counts that every change moves, and measured tables typed into the instructions.

Only the instructions are checked: a page's measurement history and a block noted as a record are
what one machine showed on a given day, and keep the options and names of then."""

import glob
import os
import re
import shlex
import subprocess
import sys
from typing import Dict, List, Optional

from . import markdown, transcripts

# The commands whose options the pages show, by the word that names them on a command line, and
# how each prints its --help: (a command line, where it is, and whether it is in the build).
TOOLS = {
    "tools/benchmark": ["bash", "bench/build-and-measure"],
    "bench/build-and-measure": ["bash", "bench/build-and-measure"],
    "bench/compare-programs": [sys.executable, "bench/compare-programs"],
    "bench/compare-cluster": [sys.executable, "bench/compare-cluster"],
    "bench/kernel-table": [sys.executable, "bench/kernel-table"],
    "tools/scaling": [sys.executable, "tools/scaling"],
    "tools/accuracy": [sys.executable, "tools/accuracy"],
    "tools/docs": [sys.executable, "tools/docs"],
    "tools/hosts": ["bash", "tools/hosts"],
    "tools/test": ["bash", "tools/test"],
    "tools/install-deps": ["bash", "tools/install-deps"],
}
PROGRAMS = {"pi_exact": "exact/pi_exact", "pi_cluster": "cluster/pi_cluster"}
WRITTEN = (".json", ".log", ".csv", ".txt", ".png")
SEPARATORS = {"|", "||", "&&", ";", "&"}
OPTION = re.compile(r"(?<![\w-])(--?[a-zA-Z][\w-]*)")
TOP = ("bench", "cluster", "cmake", "docs", "exact", "guarded", "kernel", "parallel", "platform",
       "serial", "sum", "tests", "tools", ".ci")
PATH = re.compile(rf"^(?:\./)?((?:{'|'.join(re.escape(top) for top in TOP)})/[^\s'\"`]*|build/[^\s'\"`]+)$")
COUNTED = re.compile(r"\b(\d[\d,]*|two|three|four|five|six|seven|eight|nine|ten|eleven|twelve|thirteen|"
                     r"fourteen|fifteen|sixteen|seventeen|eighteen|nineteen|twenty)\s+"
                     r"(suites|presets|tests|packages|goals|files|folders|includes)\b", re.IGNORECASE)


class Helps:
    """Each command's --help, asked once."""

    def __init__(self, root, build):
        self.root, self.build, self.texts = root, build, {}

    def text(self, name) -> Optional[str]:
        if name not in self.texts:
            if name in PROGRAMS:
                program = os.path.join(self.build, PROGRAMS[name])
                argv = [program] if os.access(program, os.X_OK) else None
            else:
                argv = TOOLS[name][:1] + [os.path.join(self.root, TOOLS[name][1])]
            said = None
            if argv:
                done = subprocess.run(argv + ["--help"], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                      stdin=subprocess.DEVNULL, timeout=120, cwd=self.root)
                said = done.stdout.decode(errors="replace")
            self.texts[name] = said
        return self.texts[name]

    def options(self, name):
        """The options a command's --help lists: those that begin a line of its listing, and those of
        its usage."""
        text = self.text(name)
        if text is None:
            return None
        found = set()
        for paragraph in re.split(r"\n\s*\n", text):
            if paragraph.lower().lstrip().startswith("usage:"):
                found |= set(OPTION.findall(paragraph))
        for line in text.split("\n"):
            listed = re.match(r"^\s+((?:--?[a-zA-Z][\w-]*[ ,=A-Z|.\[\]]*)+)", line)
            if listed:
                found |= set(OPTION.findall(listed.group(1)))
        return found

    def statuses(self, name):
        text = self.text(name) or ""
        found = set()
        for part in re.split(r"(?i)exit status", text)[1:]:
            part = re.split(r"\n\s*\n", part, maxsplit=1)[0]
            found |= {int(n) for n in re.findall(r"(?:^|[:;,\s])(\d{1,3})(?=\s+[a-zA-Z])", part)}
        return found


def command_of(word):
    """The command a word of a command line names, if it is one of ours."""
    word = word.strip("\"'")
    for name in PROGRAMS:
        base = os.path.basename(word)
        if base in (name, name + ".exe"):
            return name
    for name in TOOLS:
        if word == name or word.endswith("/" + name):
            return name
    return None


def words_of(line):
    try:
        lexer = shlex.shlex(line, posix=True, punctuation_chars=";&|")
        lexer.whitespace_split = True
        lexer.commenters = "#"
        return list(lexer)
    except ValueError:
        return line.split()


def shown_options(line):
    """(command, option) of every option a command line gives one of our commands."""
    words, command, previous = words_of(line), None, ""
    for word in words:
        after, previous = previous, word
        if word in SEPARATORS or word.startswith((">", "<")):
            command = None
            continue
        named = command_of(word)
        if named and not (command and after.startswith("-")):  # not the value of an option
            command = named
            continue
        if command is None:
            continue
        if word == "--":
            command = None
            continue
        if re.match(r"^--?[a-zA-Z][\w-]*(=.*)?$", word):
            yield command, word.split("=", 1)[0]


def command_lines(page):
    """(line, text) of the command lines the instructions of a page show: every line of a block
    that is no transcript's output and no record, and every code span."""
    for block in page.blocks:
        if markdown.in_history(block.section) or (block.note and block.note.word == "record"):
            continue
        if transcripts.is_transcript(block):
            for example in transcripts.examples(block):
                yield example.line, example.command.replace("\\\n", " ")
            continue
        text, first = "", None
        for k, line in enumerate(block.lines):
            if first is None:
                first = block.line + k
            text += line.rstrip("\\") + " " if line.endswith("\\") else line
            if not line.endswith("\\"):
                yield first, text
                text, first = "", None
    for line, span in markdown.code_spans(page):
        if not markdown.in_history(markdown.section_of(page, line)):
            yield line, span


def check_options(page, helps):
    found = []
    for line, text in command_lines(page):
        for command, option in shown_options(text):
            known = helps.options(command)
            if known is not None and option not in known:
                found.append(f"{page.name}:{line}: {command} has no option {option} (its --help lists "
                             f"{', '.join(sorted(o for o in known if o.startswith('--')))})")
    return found


def _as_glob(path):
    return re.sub(r"<[^>]*>|…|\bPROGRAM\b|\bNAME\b|\bPID\b|\bP\b(?=/)", "*", path)


def check_paths(page, root, build):
    found = []
    for line, text in command_lines(page):
        for word in words_of(text):
            word = word.rstrip(".,:;)")
            named = PATH.match(word)
            if not named or "$" in word or "://" in word:
                continue
            path = named.group(1)
            if path.startswith("build/"):
                parts = path.split("/")
                if len(parts) < 3 or parts[1] not in ("native", "<preset>"):
                    continue  # another preset's build, or the packages: not this build's to say
                if parts[1] == "native" and os.path.basename(os.path.normpath(build)) != "native":
                    continue  # the native preset's files, which another preset need not build
                where = os.path.join(build, *parts[2:])
                # what a run writes there need not be there yet; its folder must
                if os.path.splitext(where)[1] in WRITTEN and glob.glob(_as_glob(os.path.dirname(where))):
                    continue
            else:
                where = os.path.join(root, path)
            if not glob.glob(_as_glob(where)):
                found.append(f"{page.name}:{line}: {path}: no such file or folder")
    return found


def noted_tables(page, word):
    for table in page.tables:
        if table.note and table.note.word == word:
            yield table


def check_tables(page, helps, details):
    found = []
    for table in noted_tables(page, "options of"):
        command = table.note.text
        known = helps.options(command)
        if known is None:
            continue
        shown = {option for row in table.rows[1:] for option in OPTION.findall(row[0])}
        for option in sorted(shown - known):
            found.append(f"{page.name}:{table.line}: {command} has no option {option}")
        for option in sorted(known - shown):
            found.append(f"{page.name}:{table.line}: {command}'s option {option} is missing from the table")
    for table in noted_tables(page, "statuses of"):
        command = table.note.text
        known = helps.statuses(command)
        shown = {int(row[0]) for row in table.rows[1:] if row[0].isdigit()}
        if shown != known:
            found.append(f"{page.name}:{table.line}: the statuses shown, {sorted(shown)}, are not "
                         f"{command}'s, {sorted(known)}")
    for table in noted_tables(page, "details of"):
        command = table.note.text
        known = details(command)
        if known is None:
            continue
        shown = {row[0].strip("`") for row in table.rows[1:]}
        for name in sorted(shown - known):
            found.append(f"{page.name}:{table.line}: {command} --details prints no `{name}`")
        for name in sorted(known - shown):
            found.append(f"{page.name}:{table.line}: {command} --details prints `{name}`, which the "
                         f"table does not give")
    for table in page.tables:
        if markdown.in_history(table.section) or table.note is not None:
            continue
        if any("median" in cell for cell in table.rows[0]):
            found.append(f"{page.name}:{table.line}: a measured table typed into the instructions: "
                         f"let its tool write it into a generated block, or keep it in the page's "
                         f"measurement history")
    return found


def check_counts(page):
    found = []
    for number, line in enumerate(page.prose.split("\n"), start=1):
        if markdown.in_history(markdown.section_of(page, number)):
            continue
        for match in COUNTED.finditer(markdown.CODE_SPAN.sub("", line)):
            found.append(f"{page.name}:{number}: \"{match.group(0)}\": a count that changes with the "
                         f"code; name them, or leave the count out")
    return found


def details_of(build):
    """The names `--details` prints, by the program's own runs: by terms and by runs."""
    cache: Dict[str, Optional[set]] = {}

    def names(command):
        if command not in cache:
            program = os.path.join(build, PROGRAMS[command])
            if not os.access(program, os.X_OK):
                cache[command] = None
                return None
            found = set()
            for method in ("terms", "runs"):
                done = subprocess.run([program, "--details", "--intervals", "1000000", "--method", method],
                                      stdout=subprocess.PIPE, timeout=120,
                                      env=dict(os.environ, OMP_NUM_THREADS="2", **transcripts.MPI_ENVIRONMENT))
                for line in done.stdout.decode().split("\n")[1:]:
                    name = re.match(r"^([a-z][a-z ]*?)(?: \d+)?: ", line)
                    if name:
                        found.add(name.group(1) + (" N" if re.match(r"^[a-z]+ \d+: ", line) else ""))
            cache[command] = found
        return cache[command]
    return names


def check(page, root, build, helps, details) -> List[str]:
    return (check_options(page, helps) + check_paths(page, root, build) + check_tables(page, helps, details)
            + check_counts(page))
