"""What a sweep leaves: the table on standard output, the same rows as CSV, the record of the
conditions it ran in, and the speed-up plot."""

import csv
import sys

from .plan import workers


def _msec(value):
    # a median of an even number of runs may fall between two whole milliseconds
    return f"{value:.0f}" if value == int(value) else f"{value:.1f}"


def _ratio(value):
    return "-" if value is None else f"{value:.2f}"


def _cv(value):
    return "-" if value is None else f"{value * 100:.1f}%"


def columns(dimensions):
    return ("program", *dimensions, "median ms", "min-max ms", "cv", "speed-up", "efficiency")


def format_table(rows, dimensions):
    """The rows as aligned columns, one column for each dimension of the sweep."""
    cells = [columns(dimensions)] + [
        (row.program, *(str(row.value(name)) for name in dimensions), _msec(row.median),
         f"{row.low}-{row.high}", _cv(row.cv), _ratio(row.speedup), _ratio(row.efficiency))
        for row in rows]
    widths = [max(len(line[column]) for line in cells) for column in range(len(cells[0]))]
    # the program name reads left-aligned, the numbers right-aligned
    return "".join("  ".join([line[0].ljust(widths[0])] + [cell.rjust(width) for cell, width in
                                                            zip(line[1:], widths[1:])]) + "\n"
                   for line in cells)


def write_csv(rows, dimensions, path):
    with open(path, "w", newline="") as file:
        writer = csv.writer(file)
        writer.writerow(("program", *dimensions, "runs", "median_ms", "min_ms", "max_ms", "cv", "speedup",
                         "efficiency"))
        for row in rows:
            writer.writerow((row.program, *(row.value(name) for name in dimensions), row.runs,
                             _msec(row.median), row.low, row.high,
                             "" if row.cv is None else f"{row.cv:.4f}",
                             "" if row.speedup is None else f"{row.speedup:.4f}",
                             "" if row.efficiency is None else f"{row.efficiency:.4f}"))


def write_text(text, path):
    with open(path, "w") as file:
        file.write(text)


def plot_speedup(rows, dimensions, path, title):
    """Draws the parallel rows' speed-up against their workers (the team size, or the product of the
    dimensions' sizes) with the ideal line, into a PNG at `path`.
    Returns None when drawn, or the one line that says why not (matplotlib is optional)."""
    try:
        import matplotlib
        matplotlib.use("Agg")  # a file, never a window: the sweep also runs on machines without a display
        import matplotlib.pyplot as pyplot
    except ImportError:
        return (f"matplotlib is not installed for {sys.executable}, so no plot was drawn "
                f"(Debian: apt-get install python3-matplotlib, and run this with /usr/bin/python3)")

    sized = [row for row in rows[1:] if row.speedup is not None]
    threads = [workers(row.point) for row in sized]
    speedup = [row.speedup for row in sized]
    # the bars span the speed-ups of the slowest and the fastest run against the same serial median
    baseline = rows[0].median
    below = [s - baseline / row.high for s, row in zip(speedup, sized)]
    above = [(baseline / row.low if row.low else s) - s for s, row in zip(speedup, sized)]

    figure, axes = pyplot.subplots(figsize=(6.4, 4.4), dpi=100)
    top = max(threads, default=1)
    axes.plot([0, top], [0, top], linestyle="--", color="grey", label="ideal (speed-up = threads)")
    axes.errorbar(threads, speedup, yerr=[below, above], marker="o", capsize=3,
                  label="median, bars min-max")
    axes.set_xlabel("threads (OMP_NUM_THREADS)" if dimensions == ["threads"] else " × ".join(dimensions))
    axes.set_ylabel(f"speed-up over {rows[0].program}")
    axes.set_title(title)
    axes.set_xticks(threads)
    axes.set_xlim(0, top + 0.5)
    axes.set_ylim(0, max([top] + [s + a for s, a in zip(speedup, above)]) + 0.5)
    axes.grid(True, alpha=0.3)
    axes.legend(loc="upper left")
    figure.tight_layout()
    figure.savefig(path, format="png")
    pyplot.close(figure)
    return None
