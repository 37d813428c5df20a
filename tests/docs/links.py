"""Where the relative links of Markdown documents lead: each link, image and HTML href or src that is
not a URL must name a file or folder that exists, relative to the document, and its #anchor, where
it has one, a heading of the Markdown document it leads to (or an id or name of an HTML anchor
there), with the heading's anchor made as GitHub makes it. Code, fenced or indented, and code spans
are no links."""

import os
import re
import unicodedata
import urllib.parse

FENCE = re.compile(r"^ {0,3}(`{3,}|~{3,})")
HEADING = re.compile(r"^ {0,3}(#{1,6})[ \t]+(.*?)(?:[ \t]+#+)?[ \t]*$")
# A code span, which ends within its paragraph.
CODE_SPAN = re.compile(r"(`+)(?!`)(?:(?!\n[ \t]*\n).)*?(?<!`)\1(?!`)", re.DOTALL)
# The destination of an inline link or image, whatever its text: `](dest)` or `](<dest> "title")`.
INLINE = re.compile(r"\]\(\s*(<[^>\n]*>|[^\s)]*)(?:\s+(?:\"[^\"]*\"|'[^']*'|\([^)]*\)))?\s*\)")
REFERENCE = re.compile(r"^ {0,3}\[[^\]]+\]:\s*(<[^>\n]*>|\S+)", re.MULTILINE)
HTML = re.compile(r"""<[a-zA-Z][^>]*?\s(?:href|src)\s*=\s*(?:"([^"]*)"|'([^']*)')""")
HTML_ANCHOR = re.compile(r"""<a\s[^>]*?(?:id|name)\s*=\s*(?:"([^"]*)"|'([^']*)')""")
SCHEME = re.compile(r"^[a-zA-Z][a-zA-Z0-9+.-]*:")


LIST_ITEM = re.compile(r"^([-*+]|\d+[.)])\s")


def prose(text):
    """The text without its code: fenced blocks, indented blocks (after a blank line, outside a
    list) and code spans, each left as blank lines so that the lines keep their numbers."""
    kept, fence, code, previous_blank, in_list = [], None, False, True, False
    for line in text.split("\n"):
        blank = not line.strip()
        indented = line.startswith(("    ", "\t"))
        if fence is not None:
            if re.match(rf"^ {{0,3}}{re.escape(fence[0])}{{{len(fence)},}}\s*$", line):
                fence = None
            kept.append("")
            continue
        if code and (blank or indented):
            kept.append("")
            continue
        code = False
        opened = FENCE.match(line)
        if opened:
            fence = opened.group(1)
            kept.append("")
            continue
        if not blank and not line.startswith((" ", "\t")):
            in_list = bool(LIST_ITEM.match(line))
        if indented and not blank and previous_blank and not in_list:
            code = True
            kept.append("")
            continue
        kept.append(line)
        previous_blank = blank
    return CODE_SPAN.sub(lambda span: "\n" * span.group(0).count("\n"), "\n".join(kept))


def anchor(heading):
    """The anchor GitHub gives a heading: its text as shown (code spans as their content, emphasis
    and links as their text), lower case, with every character that is not a letter, a mark, a
    number, a space, a hyphen or an underscore dropped, and each space a hyphen."""
    shown = []
    for k, part in enumerate(re.split(r"(`+)(?!`)(.*?)(?<!`)\1(?!`)", heading)):
        if k % 3 == 2:
            shown.append(part)  # a code span's content, as it is
        elif k % 3 == 0:
            part = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", part)
            shown.append(re.sub(r"\*+|(?<!\w)_+|_+(?!\w)|<[^>]+>", "", part))
    kept = "".join(c for c in "".join(shown).lower()
                   if unicodedata.category(c)[0] in "LMN" or c in " -_")
    return kept.replace(" ", "-")


def anchors(text):
    """Every anchor of a document: its headings', numbered as GitHub numbers repeats (-1, -2, ...),
    and those of its HTML anchors."""
    found, seen = set(), {}
    for line in prose(text).split("\n"):
        heading = HEADING.match(line)
        if heading:
            name = anchor(heading.group(2))
            count = seen.get(name, 0)
            seen[name] = count + 1
            found.add(name if count == 0 else f"{name}-{count}")
    for match in HTML_ANCHOR.finditer(text):
        found.add(match.group(1) if match.group(1) is not None else match.group(2))
    return found


def targets(text):
    """(line number, destination) of every link, image, reference definition and HTML href or src
    of a document."""
    text = prose(text)
    for pattern in (INLINE, REFERENCE, HTML):
        for match in pattern.finditer(text):
            destination = next(group for group in match.groups() if group is not None)
            if destination.startswith("<") and destination.endswith(">"):
                destination = destination[1:-1]
            yield text.count("\n", 0, match.start()) + 1, destination


def broken(root, documents):
    """Every link of the documents (paths relative to root) that leads nowhere, as
    `document:line: destination: why`, in the documents' order."""
    read = {}

    def text_of(path):
        if path not in read:
            with open(path, encoding="utf-8") as file:
                read[path] = file.read()
        return read[path]

    found = []
    for document in documents:
        path = os.path.join(root, document)
        for line, destination in targets(text_of(path)):
            if SCHEME.match(destination) or destination.startswith("//"):
                continue  # a URL: not this tree's to check
            where, _, fragment = destination.partition("#")
            where = urllib.parse.unquote(where)
            target = os.path.normpath(os.path.join(os.path.dirname(path), where)) if where else path
            why = None
            if not os.path.exists(target):
                why = "no such file"
            elif os.path.relpath(target, root).startswith(os.pardir):
                why = "outside the tree"
            elif fragment and target.endswith(".md") and \
                    urllib.parse.unquote(fragment) not in anchors(text_of(target)):
                why = f"no heading or anchor #{fragment} in {os.path.relpath(target, root)}"
            if why is not None:
                found.append(f"{document}:{line}: {destination}: {why}")
    return found


def documents_of(root):
    """README.md and docs/*.md of a tree, where it has them, relative to it."""
    names = ["README.md"] if os.path.exists(os.path.join(root, "README.md")) else []
    docs = os.path.join(root, "docs")
    if os.path.isdir(docs):
        names += sorted("docs/" + name for name in os.listdir(docs) if name.endswith(".md"))
    return names
