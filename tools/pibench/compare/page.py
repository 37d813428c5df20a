"""The comparison as one self-contained HTML page: the legend, the table and a chart of every
result's median with its q1-q3, a panel a program (their times differ by a factor of ten or more),
drawn as inline SVG. The page loads nothing (no script, no font, no image, no style sheet of its
own), so that it shows the same offline, mailed, or years later."""

import html
import math

from . import interval
from .comparison import describe, letter
from .tables import HEADER, cells

# One colour a result, in the order of the results; dark enough for text on white.
COLOURS = ["#1f5fa8", "#c0560f", "#2e7d32", "#8e2c8a", "#6d5c00", "#00707a", "#a3243b", "#4b4b4b"]
WIDTH = 760
LEFT, RIGHT = 150, 70  # room for the result's letter and label, and for the median's number
ROW, TOP, BOTTOM = 26, 30, 34  # a result's row; a panel's title; its axis
STYLE = """
body { font-family: sans-serif; margin: 2em; color: #222; max-width: 60em; }
table { border-collapse: collapse; margin: 1em 0; }
th, td { padding: 0.25em 0.7em; border-bottom: 1px solid #ccc; text-align: left; white-space: nowrap; }
#results td { white-space: normal; }
td.number { text-align: right; font-variant-numeric: tabular-nums; }
.flag { color: #b00020; font-weight: bold; }
svg text { font-family: sans-serif; font-size: 12px; fill: #222; }
"""


def nice_step(span, ticks=5):
    """A step of 1, 2 or 5 times a power of ten giving about `ticks` ticks over `span`."""
    raw = span / ticks
    power = 10 ** math.floor(math.log10(raw))
    return next(step * power for step in (1, 2, 5, 10) if step * power >= raw)


def tick_text(value, step):
    digits = max(0, -math.floor(math.log10(step)))
    return f"{value:.{digits}f}"


def panel(program, rows, labels, top):
    """The SVG elements of one program's panel, its top at `top`; returns (elements, height)."""
    highest = max(max(row.spread.q3, row.spread.median) for row in rows)
    step = nice_step(highest * 1.05)
    end = step * math.ceil(highest * 1.05 / step)
    inner = WIDTH - LEFT - RIGHT

    def x(value):
        return LEFT + inner * value / end

    parts = [f'<text x="0" y="{top + 16}" font-weight="bold">{html.escape(program)} (ms)</text>']
    axis = top + TOP + ROW * len(rows)
    count = round(end / step)
    for i in range(count + 1):
        value = i * step
        parts.append(f'<line x1="{x(value):.1f}" y1="{top + TOP - 4}" x2="{x(value):.1f}" y2="{axis}" '
                     f'stroke="#ddd"/>')
        parts.append(f'<text x="{x(value):.1f}" y="{axis + 16}" text-anchor="middle">'
                     f'{tick_text(value, step)}</text>')
    for row in rows:
        y = top + TOP + ROW * row.index + ROW / 2
        colour = COLOURS[row.index % len(COLOURS)]
        median, quartiles = cells(row)[2:4]
        name = f"{letter(row.index)}: {labels[row.index]}"
        shown = name if len(name) <= 20 else name[:19] + "…"
        parts.append(f'<text x="0" y="{y + 4:.1f}"><title>{html.escape(name)}</title>{html.escape(shown)}</text>')
        parts.append(f'<rect x="{x(row.spread.q1):.1f}" y="{y - 7:.1f}" '
                     f'width="{max(1.0, x(row.spread.q3) - x(row.spread.q1)):.1f}" height="14" fill="{colour}" '
                     f'fill-opacity="0.35" stroke="{colour}"><title>q1-q3 {quartiles} ms</title></rect>')
        parts.append(f'<line x1="{x(row.spread.median):.1f}" y1="{y - 10:.1f}" x2="{x(row.spread.median):.1f}" '
                     f'y2="{y + 10:.1f}" stroke="{colour}" stroke-width="3"/>')
        parts.append(f'<text x="{WIDTH - RIGHT + 8}" y="{y + 4:.1f}">{median}</text>')
    parts.append(f'<line x1="{LEFT}" y1="{axis}" x2="{WIDTH - RIGHT}" y2="{axis}" stroke="#888"/>')
    return parts, TOP + ROW * len(rows) + BOTTOM


def chart(results, table):
    """The whole chart: a panel per program, one above the other."""
    labels = [result.label for result in results]
    parts, top = [], 0
    for program in dict.fromkeys(row.program for row in table):
        elements, height = panel(program, [row for row in table if row.program == program], labels, top)
        parts += elements
        top += height + 12
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{WIDTH}" height="{top}" viewBox="0 0 {WIDTH} {top}" '
            f'role="img" aria-label="median and q1-q3 of each program in each result">' + "".join(parts) + "</svg>")


def page(results, table, summary):
    """The whole page's text."""
    legend = "".join(f"<tr><td>{letter(i)}</td><td>{html.escape(result.label)}</td>"
                     f"<td>{html.escape(describe(result))}</td></tr>" for i, result in enumerate(results))
    body = []
    for row in table:
        values = cells(row)
        flag = ' class="flag"' if row.flags else ""
        body.append("<tr>" + "".join(f'<td class="number">{html.escape(value)}</td>' if 2 <= i <= 5 else
                                     f"<td{flag if i == 7 else ''}>{html.escape(value)}</td>"
                                     for i, value in enumerate(values)) + "</tr>")
    head = "".join(f"<th>{html.escape(name)}</th>" for name in HEADER)
    return f"""<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>pibench: results compared</title>
<style>{STYLE}</style>
</head>
<body>
<h1>pibench: results compared</h1>
<p>Each program's whole-process wall time at {results[0].intervals:,} intervals: the median of the rounds and
their middle half (q1-q3); the ratio of each result's times to A's, the median over every pairing of
their runs, with its {HEADER[5]} by ranks; faster or slower where the whole interval lies on one side
of 1 and the ratio is {interval.SMALLEST:.0%} or more from it.</p>
<table id="results"><tr><th>result</th><th>label</th><th>measured on</th></tr>{legend}</table>
<table id="comparison"><tr>{head}</tr>{"".join(body)}</table>
<p id="summary">{html.escape(summary)}</p>
<h2>Medians with q1-q3</h2>
{chart(results, table)}
</body>
</html>
"""
