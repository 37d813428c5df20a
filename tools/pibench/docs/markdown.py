"""The parts of a Markdown page the checks read: its code blocks with the note before each, the
code spans of its prose, its tables, and which section each line is in.

A note is an HTML comment on the lines just before a block or a table, `<!-- word: text -->`; the
checks give each word its meaning (a block to run, a dated record, a block written by a tool). A
section whose heading starts with "Measurement history" holds the page's dated records, down to the
next heading of its level or above."""

import re
from typing import List, NamedTuple, Optional

FENCE = re.compile(r"^ {0,3}(`{3,}|~{3,})")
HEADING = re.compile(r"^ {0,3}(#{1,6})[ \t]+(.*?)(?:[ \t]+#+)?[ \t]*$")
NOTE = re.compile(r"^\s*<!--\s*([a-z][a-z ]*?)\s*:\s*(.*?)\s*-->\s*$")
LIST_ITEM = re.compile(r"^\s*([-*+]|\d+[.)])\s")
CODE_SPAN = re.compile(r"(`+)(?!`)((?:(?!\n[ \t]*\n).)*?)(?<!`)\1(?!`)", re.DOTALL)
HISTORY = "Measurement history"


class Note(NamedTuple):
    word: str
    text: str
    line: int


class Block(NamedTuple):
    line: int  # the 1-based line of the block's first line of code
    lines: List[str]  # the code, its indentation or fence taken away
    note: Optional[Note]
    section: List[str]  # the headings it is under, outermost first


class Table(NamedTuple):
    line: int
    rows: List[List[str]]  # the header first, the separator left out; cells stripped
    note: Optional[Note]
    section: List[str]


class Page(NamedTuple):
    name: str
    text: str
    blocks: List[Block]
    tables: List[Table]
    prose: str  # the text with its code blocks blanked, line for line
    sections: List[List[str]]  # per line (0-based), the headings it is under


def in_history(section):
    return any(heading.startswith(HISTORY) for heading in section)


def _note_before(lines, index):
    """The note on the last non-blank line before lines[index], if it is one."""
    k = index - 1
    while k >= 0 and not lines[k].strip():
        k -= 1
    if k >= 0:
        found = NOTE.match(lines[k])
        if found:
            return Note(found.group(1), found.group(2), k + 1)
    return None


def parse(name, text):
    lines = text.split("\n")
    blocks, tables, prose, sections = [], [], [], []
    headings = []  # (level, text)
    k = 0
    previous_blank, in_list = True, False
    while k < len(lines):
        line = lines[k]
        section = [heading for _, heading in headings]
        heading = HEADING.match(line)
        opened = FENCE.match(line)
        indented = line.startswith(("    ", "\t")) and line.strip()
        if line.strip() and not line.startswith((" ", "\t")):
            in_list = bool(LIST_ITEM.match(line))
        if opened:
            fence = opened.group(1)
            indent = len(line) - len(line.lstrip(" "))
            end = k + 1
            closing = re.compile(rf"^ {{0,3}}{re.escape(fence[0])}{{{len(fence)},}}\s*$")
            while end < len(lines) and not closing.match(lines[end]):
                end += 1
            code = [body[indent:] if body[:indent].strip() == "" else body.lstrip() for body in lines[k + 1:end]]
            blocks.append(Block(k + 2, code, _note_before(lines, k), section))
            for _ in range(k, min(end + 1, len(lines))):
                prose.append("")
                sections.append(section)
            k = end + 1
            previous_blank = True
            continue
        if indented and previous_blank and not in_list:
            end = k
            while end < len(lines) and (lines[end].startswith(("    ", "\t")) or not lines[end].strip()):
                end += 1
            while end > k and not lines[end - 1].strip():
                end -= 1
            code = [body[4:] if body.startswith("    ") else body.lstrip("\t") for body in lines[k:end]]
            blocks.append(Block(k + 1, code, _note_before(lines, k), section))
            for _ in range(k, end):
                prose.append("")
                sections.append(section)
            k = end
            previous_blank = False
            continue
        if heading:
            level = len(heading.group(1))
            while headings and headings[-1][0] >= level:
                headings.pop()
            headings.append((level, heading.group(2)))
            section = [text for _, text in headings]
        if line.lstrip().startswith("|") and (k + 1 < len(lines) and re.match(r"^\s*\|[-:| ]+\|\s*$", lines[k + 1])):
            rows = [_cells(line)]
            end = k + 2
            while end < len(lines) and lines[end].lstrip().startswith("|"):
                rows.append(_cells(lines[end]))
                end += 1
            tables.append(Table(k + 1, rows, _note_before(lines, k), section))
        prose.append(line)
        sections.append(section)
        previous_blank = not line.strip()
        k += 1
    return Page(name, text, blocks, tables, "\n".join(prose), sections)


def _cells(line):
    body = line.strip()
    if body.startswith("|"):
        body = body[1:]
    if body.endswith("|") and not body.endswith("\\|"):
        body = body[:-1]
    return [cell.strip().replace("\\|", "|") for cell in re.split(r"(?<!\\)\|", body)]


def code_spans(page):
    """(line, content) of every code span in the page's prose."""
    for match in CODE_SPAN.finditer(page.prose):
        yield page.prose.count("\n", 0, match.start()) + 1, match.group(2).strip()


def section_of(page, line):
    return page.sections[line - 1] if 0 < line <= len(page.sections) else []


def read(root, name):
    import os
    with open(os.path.join(root, name), encoding="utf-8") as file:
        return parse(name, file.read())


def pages_of(root):
    """README.md and docs/*.md of a tree, relative to it."""
    import os
    names = ["README.md"]
    docs = os.path.join(root, "docs")
    names += sorted("docs/" + name for name in os.listdir(docs) if name.endswith(".md"))
    return names
