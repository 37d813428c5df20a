"""What a sweep leaves: the table on standard output, the same rows as CSV, and the speed-up plot."""

import csv
import sys

COLUMNS = ("program", "threads", "median ms", "min-max ms", "speed-up", "efficiency")


def _msec(value):
    # a median of an even number of runs may fall between two whole milliseconds
    return f"{value:.0f}" if value == int(value) else f"{value:.1f}"


def _ratio(value):
    return "-" if value is None else f"{value:.2f}"


def format_table(rows):
    cells = [COLUMNS] + [(row.program, str(row.threads), _msec(row.median), f"{row.low}-{row.high}",
                          _ratio(row.speedup), _ratio(row.efficiency)) for row in rows]
    widths = [max(len(line[column]) for line in cells) for column in range(len(COLUMNS))]
    # the program name reads left-aligned, the numbers right-aligned
    return "".join("  ".join([line[0].ljust(widths[0])] + [cell.rjust(width) for cell, width in
                                                            zip(line[1:], widths[1:])]) + "\n"
                   for line in cells)


def write_csv(rows, path):
    with open(path, "w", newline="") as file:
        writer = csv.writer(file)
        writer.writerow(("program", "threads", "runs", "median_ms", "min_ms", "max_ms", "speedup",
                         "efficiency"))
        for row in rows:
            writer.writerow((row.program, row.threads, row.runs, _msec(row.median), row.low, row.high,
                             "" if row.speedup is None else f"{row.speedup:.4f}",
                             "" if row.efficiency is None else f"{row.efficiency:.4f}"))


def plot_speedup(rows, path, title):
    """Draws the parallel rows' speed-up against team size with the ideal line, into a PNG at `path`.
    Returns None when drawn, or the one line that says why not (matplotlib is optional)."""
    try:
        import matplotlib
        matplotlib.use("Agg")  # a file, never a window: the sweep also runs on machines without a display
        import matplotlib.pyplot as pyplot
    except ImportError:
        return (f"matplotlib is not installed for {sys.executable}, so no plot was drawn "
                f"(Debian: apt-get install python3-matplotlib, and run this with /usr/bin/python3)")

    sized = [row for row in rows[1:] if row.speedup is not None]
    threads = [row.threads for row in sized]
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
    axes.set_xlabel("threads (OMP_NUM_THREADS)")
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
