"""What a sweep leaves: the table on standard output, the same rows as CSV, the record of the
conditions it ran in, and the speed-up plot."""

import csv
import math
import re

from ..plotting import pyplot_or_reason
from .plan import counted, workers
from .summary import Row


def _msec(value):
    # a median or a quartile may fall between two whole milliseconds
    return f"{value:.0f}" if value == int(value) else f"{value:.1f}"


def _ratio(value):
    return "-" if value is None else f"{value:.2f}"


def _cv(value):
    return "-" if value is None else f"{value * 100:.1f}%"


def columns(dimensions):
    return ("program", *dimensions, "median ms", "q1-q3 ms", "min-max ms", "cv", "speed-up", "efficiency")


def format_table(rows, dimensions):
    """The rows as aligned columns, one column for each dimension of the sweep."""
    cells = [columns(dimensions)] + [
        (row.program, *(str(row.value(name)) for name in dimensions), _msec(row.median),
         f"{_msec(row.q1)}-{_msec(row.q3)}", f"{row.low}-{row.high}", _cv(row.cv), _ratio(row.speedup),
         _ratio(row.efficiency))
        for row in rows]
    widths = [max(len(line[column]) for line in cells) for column in range(len(cells[0]))]
    # the program name reads left-aligned, the numbers right-aligned
    return "".join("  ".join([line[0].ljust(widths[0])] + [cell.rjust(width) for cell, width in
                                                            zip(line[1:], widths[1:])]) + "\n"
                   for line in cells)


def write_csv(rows, dimensions, path):
    # plain "\n" line ends, as every other file the sweep writes (the csv module's default is "\r\n")
    with open(path, "w", newline="") as file:
        writer = csv.writer(file, lineterminator="\n")
        writer.writerow(("program", *dimensions, "runs", "median_ms", "q1_ms", "q3_ms", "min_ms", "max_ms", "cv",
                         "speedup", "efficiency"))
        for row in rows:
            writer.writerow((row.program, *(row.value(name) for name in dimensions), row.runs,
                             _msec(row.median), _msec(row.q1), _msec(row.q3), row.low, row.high,
                             "" if row.cv is None else f"{row.cv:.4f}",
                             "" if row.speedup is None else f"{row.speedup:.4f}",
                             "" if row.efficiency is None else f"{row.efficiency:.4f}"))


def write_text(text, path):
    with open(path, "w") as file:
        file.write(text)


def lines_of(rows, dimensions):
    """The parallel rows grouped into the plot's lines: one line per value of every dimension but the
    last (a line per rank count, its points the team sizes), as [(label, rows)] in the rows' order;
    one line, labelled None, with a single dimension."""
    lines = {}
    for row in rows:
        key = tuple((name, row.value(name)) for name in dimensions[:-1])
        lines.setdefault(key, []).append(row)
    return [(", ".join(counted(value, name) for name, value in key) or None, members)
            for key, members in lines.items()]


# Each line has a marker and a dash of its own as well as a colour, so that lines that meet (rank
# counts at equal cores) stay apart, in grey print too.
MARKERS = ("o", "s", "^", "D", "v", "P", "X", "<", ">")
DASHES = ("-", "--", "-.", ":")
DODGE = 0.06  # octaves between the points of neighbouring lines at equal cores (the axes are logarithmic)


def line_style(index):
    """The matplotlib style of the plot's index-th line: its own marker shape and dash; the first marker
    filled, every later one hollow and a little smaller, so that points drawn on one another all show."""
    return {"marker": MARKERS[index % len(MARKERS)], "markersize": max(8.0 - 1.0 * index, 5.0),
            "linestyle": DASHES[index % len(DASHES)], **({} if index == 0 else {"markerfacecolor": "none"})}


def caption(record, when):
    """The lines under the plot that say where and when it was measured: the processor and the load
    when the sweep began, the date and the commit, from the record of the sweep."""
    facts = dict(record)
    return (f"{facts['processor']}; load average {facts['load average']}\n"
            f"{when}; commit {facts['commit']}")


def quartile_speedups(baseline_msec, row):
    """The speed-ups of a row's quartile times against the baseline median, (low, high): the middle
    half of its runs. A quartile of 0 ms (runs within one tick) leaves that end at the median's."""
    def over(msec):
        return baseline_msec / msec if msec else row.speedup
    return over(row.q3), over(row.q1)


def plot_speedup(rows, dimensions, path, title, baseline_name, baseline_msec, note, source=None):
    """Draws the parallel rows' speed-up over `baseline_name` (whose median is `baseline_msec`)
    against their cores (the team size, or the product of the dimensions' sizes), on logarithmic
    axes, a line per rank count (drawn a little apart), with bars over the middle half of the runs,
    the ideal line and the serial row's level (rows[0], its middle half shaded and given in the
    legend), into a PNG at `path`, with `note` under it and in the file's Description.
    Returns None when drawn, or the one line that says why not (matplotlib is optional)."""
    pyplot, missing = pyplot_or_reason()
    if pyplot is None:
        return missing

    sized = [row for row in rows[1:] if row.speedup is not None]
    cores = sorted({workers(row.point) for row in sized})
    top = max(cores, default=1)
    unit = "threads" if dimensions == ["threads"] else "cores"
    figure, axes = pyplot.subplots(figsize=(7.2, 5.2), dpi=100)
    # Both axes logarithmic: a spread of the same share of the time is the same height at every core
    # count, so that pi_serial's band and the bars at one core show as plainly as those at many, and
    # the ideal line is still the diagonal.
    axes.set_xscale("log", base=2)
    axes.set_yscale("log", base=2)
    axes.plot([1, top], [1, top], linestyle="--", color="grey", label=f"ideal (speed-up = {unit})")
    highest, lowest = top, 1.0
    serial = rows[0]
    drawn_as = {}
    if serial.speedup is not None:
        # The serial program's level across the plot: where a parallel run only catches up with it.
        # Its middle half may be only a few pixels high, so the legend gives it in figures too.
        low, high = quartile_speedups(baseline_msec, serial)
        level = axes.axhline(serial.speedup, color="black", linestyle=":", linewidth=1,
                             label=f"{serial.program} ({serial.speedup:.2f}; q1-q3 {low:.2f}-{high:.2f}, shaded)")
        band = axes.axhspan(low, high, color="black", alpha=0.3, linewidth=0)
        lowest = min(lowest, low)
        # in the legend the line over its shading, as in the plot
        drawn_as = {level: (band, level)}
    lines = lines_of(sized, dimensions)
    for index, (label, line) in enumerate(lines):
        # several lines are drawn a little apart, so that their bars at equal cores do not hide each other
        shift = 2 ** ((index - (len(lines) - 1) / 2) * DODGE)
        x = [workers(row.point) * shift for row in line]
        speedup = [row.speedup for row in line]
        # The bars span the middle half of the runs, as speed-ups against the same baseline median:
        # on a shared machine the slowest and the fastest run of the wider layouts lie so far apart
        # that bars from one to the other cover every line (the table keeps them).
        spans = [quartile_speedups(baseline_msec, row) for row in line]
        below = [s - low for s, (low, _) in zip(speedup, spans)]
        above = [high - s for s, (_, high) in zip(speedup, spans)]
        highest = max([highest] + [high for _, high in spans])
        lowest = min([lowest] + [low for low, _ in spans])
        axes.errorbar(x, speedup, yerr=[below, above], capsize=3, label=label or f"{line[0].program}, median",
                      **line_style(index))
    axes.set_xlabel("threads (OMP_NUM_THREADS)" if unit == "threads"
                    else f"cores ({' × '.join(dimensions)})")
    axes.set_ylabel(f"speed-up over {baseline_name}")
    axes.set_title(title)
    # Every count a point stands at is labelled (12 is 4 × 3 and 14 is 2 × 7, not 16 or 15); where
    # two labels would touch, the later one goes on a second row.
    axes.set_xticks(cores, _tick_labels(cores))
    axes.set_xticks([], minor=True)
    axes.set_xlim(0.8, top * 1.15)
    axes.set_ylim(lowest / 1.3, highest * 1.3)
    levels = [2.0 ** k for k in range(-8, 12) if lowest / 1.3 <= 2.0 ** k <= highest * 1.3]
    axes.set_yticks(levels, [f"{level:g}" for level in levels])
    axes.set_yticks([], minor=True)
    axes.grid(True, which="both", alpha=0.3)
    handles, labels = axes.get_legend_handles_labels()
    axes.legend([drawn_as.get(handle, handle) for handle in handles], labels, loc="upper left")
    figure.text(0.01, 0.01, note, fontsize=7, color="dimgrey", ha="left", va="bottom")
    figure.tight_layout(rect=(0, 0.06, 1, 1))
    metadata = {"Title": title, "Description": note}
    if source:
        metadata["Source"] = source
    figure.savefig(path, format="png", metadata=metadata)
    pyplot.close(figure)
    return None


def _tick_labels(cores):
    """The labels of the counts on a logarithmic axis, a line break before one that stands within
    a sixth of an octave of the label before it on the same row."""
    labels, last_on_row = [], {}
    for n in cores:
        row = 0
        while row in last_on_row and math.log2(n) - math.log2(last_on_row[row]) < 1 / 6:
            row += 1
        last_on_row[row] = n
        labels.append("\n" * row + str(n))
    return labels


def read_csv(path):
    """A sweep's rows from the CSV it wrote (the serial row first)."""
    with open(path, newline="") as file:
        found = list(csv.reader(file))
    header, body = found[0], found[1:]
    dimensions = header[1:header.index("runs")]

    def number(text):
        return None if text == "" else float(text)

    rows = []
    for cells in body:
        values = dict(zip(header, cells))
        rows.append(Row(values["program"], tuple((name, int(values[name])) for name in dimensions),
                        int(values["runs"]), float(values["median_ms"]), int(values["min_ms"]),
                        int(values["max_ms"]), float(values["q1_ms"]), float(values["q3_ms"]),
                        number(values["cv"]), number(values["speedup"]), number(values["efficiency"])))
    return rows, dimensions


TITLE = re.compile(r"^(\S+) against (.+), median of (\d+ runs?) each, \d+ processors, (.+)$")


def replot(csv_path, text_path, png_path, source=None):
    """The plot of a sweep drawn again from the CSV and the record it wrote, as the sweep drew it."""
    rows, dimensions = read_csv(csv_path)
    with open(text_path) as file:
        text = file.read()
    program, against, runs_each, when = TITLE.match(text.split("\n", 1)[0]).groups()
    record = [tuple(part.strip() for part in line.split(":", 1)) for line in text.split("\n")
              if re.match(r"^[a-zA-Z][a-zA-Z ]*:\s", line)]
    baseline = rows[0] if against == rows[0].program else \
        next(row for row in rows[1:] if all(value == 1 for _, value in row.point))
    return plot_speedup(rows, dimensions, png_path, f"{program}: speed-up, median of {runs_each}, bars q1-q3",
                        against, baseline.median, caption(record, when), source=source)
