"""What the pages include of the tools' results, written by the tools: a block between
`<!-- begin: RENDERER SOURCE -->` and `<!-- end: RENDERER -->` is what RENDERER makes of the result
file SOURCE (relative to the page), and each figure of FIGURES is drawn from its results by the
plotting code of the tool that measured them. The check makes each again and compares: a figure
typed over by hand, or results changed without the page, is found. --update writes them.

A figure carries, in its PNG's `Source` text, the digests of the results it was drawn from, so that
the check need not draw it again (the pixels depend on matplotlib's version; the digests do not)."""

import hashlib
import json
import os
import re
import struct

BEGIN = re.compile(r"^<!-- begin: ([a-z-]+) (\S+) -->$")
END = re.compile(r"^<!-- end: ([a-z-]+) -->$")


def include(path):
    """A result file as it is, an indented block: a tool's printed table and its record."""
    with open(path, encoding="utf-8") as file:
        return [("    " + line).rstrip() for line in file.read().rstrip("\n").split("\n")]


def hosts_sweep(path):
    """The sweep over test hosts: its medians as the sweep prints them, under a line that says where,
    when and at which commit it ran."""
    from ..bench import hosts_sweep as sweep
    with open(os.path.splitext(path)[0] + ".json") as file:
        result = json.load(file)
    table = sweep.summary(sweep.rows_of(path))
    return [f"Medians of {result['rounds']} rounds, {result['date']}, commit `{result['commit']}`, "
            f"{result['processor']}, {result['processors']} processors:", ""] + sweep.markdown_table(table)


RENDERERS = {"include": include, "hosts-sweep": hosts_sweep}


def _blocks(lines):
    """(begin index, end index, renderer, source) of every generated block of a page's lines."""
    found, k = [], 0
    while k < len(lines):
        begin = BEGIN.match(lines[k])
        if begin:
            end = k + 1
            while end < len(lines) and not END.match(lines[end]):
                end += 1
            found.append((k, end, begin.group(1), begin.group(2)))
            k = end
        k += 1
    return found


def _rendered(page, root, renderer, source):
    path = os.path.normpath(os.path.join(root, os.path.dirname(page.name), source))
    return [""] + RENDERERS[renderer](path) + [""]


def check(page, root):
    lines, findings = page.text.split("\n"), []
    for begin, end, renderer, source in _blocks(lines):
        where = f"{page.name}:{begin + 1}"
        if end >= len(lines) or END.match(lines[end]).group(1) != renderer:
            findings.append(f"{where}: the block of {renderer} has no `<!-- end: {renderer} -->`")
            continue
        if renderer not in RENDERERS:
            findings.append(f"{where}: no renderer {renderer} (known: {', '.join(RENDERERS)})")
            continue
        try:
            wanted = _rendered(page, root, renderer, source)
        except (OSError, ValueError, KeyError) as error:
            findings.append(f"{where}: {source}: {error}")
            continue
        shown = lines[begin + 1:end]
        if shown != wanted:
            first = next(k for k in range(max(len(shown), len(wanted)))
                         if k >= len(shown) or k >= len(wanted) or shown[k] != wanted[k])
            findings.append(f"{where}: the block of {renderer} {source} is not what its results give "
                            f"(line {begin + 2 + first}: {shown[first] if first < len(shown) else '(none)'!r}, "
                            f"where {renderer} writes {wanted[first] if first < len(wanted) else '(none)'!r}); "
                            f"write it with tools/docs --update")
    return findings


def render_page(page, root):
    lines = page.text.split("\n")
    for begin, end, renderer, source in reversed(_blocks(lines)):
        if renderer in RENDERERS and end < len(lines):
            lines[begin + 1:end] = _rendered(page, root, renderer, source)
    return "\n".join(lines)


def _draw_hosts(root, png, sources, digest):
    from ..bench import hosts_sweep as sweep
    with open(os.path.join(root, sources[1])) as file:
        result = json.load(file)
    sweep.plot(sweep.summary(sweep.rows_of(os.path.join(root, sources[0]))), png, sweep.note_of(result),
               source=digest)


def _draw_scaling(root, png, sources, digest):
    from ..scaling import output
    output.replot(os.path.join(root, sources[0]), os.path.join(root, sources[1]), png, source=digest)


# (the figure, the results it is drawn from, how), relative to the tree.
FIGURES = [
    ("docs/cluster-hosts.png", ["docs/data/cluster-hosts.csv", "docs/data/cluster-hosts.json"], _draw_hosts),
    ("docs/scaling.png", ["docs/data/scaling/pi_parallel.csv", "docs/data/scaling/pi_parallel.txt"], _draw_scaling),
    ("docs/scaling-cluster.png", ["docs/data/scaling/pi_cluster.csv", "docs/data/scaling/pi_cluster.txt"],
     _draw_scaling),
]


def digest(root, sources):
    """The results' names with the first 16 hex digits of each one's SHA-256."""
    parts = []
    for source in sources:
        with open(os.path.join(root, source), "rb") as file:
            parts.append(f"{source} {hashlib.sha256(file.read()).hexdigest()[:16]}")
    return "; ".join(parts)


def png_texts(path):
    """The tEXt entries of a PNG file."""
    with open(path, "rb") as file:
        data = file.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG file")
    texts, pos = {}, 8
    while pos + 8 <= len(data):
        size, kind = struct.unpack(">I4s", data[pos:pos + 8])
        if kind == b"tEXt":
            key, _, value = data[pos + 8:pos + 8 + size].partition(b"\0")
            texts[key.decode("latin-1")] = value.decode("latin-1")
        pos += 12 + size
    return texts


def check_figures(root):
    findings = []
    for png, sources, _ in FIGURES:
        try:
            drawn_from = png_texts(os.path.join(root, png)).get("Source")
            wanted = digest(root, sources)
        except (OSError, ValueError) as error:
            findings.append(f"{png}: {error}")
            continue
        if drawn_from != wanted:
            findings.append(f"{png}: not drawn from {', '.join(sources)} as they are (drawn from "
                            f"{drawn_from!r}); draw it with tools/docs --update")
    return findings


def draw_figures(root):
    drawn = []
    for png, sources, draw in FIGURES:
        draw(root, os.path.join(root, png), sources, digest(root, sources))
        drawn.append(png)
    return drawn
