"""Compares result files of bash tools/benchmark side by side, the first (A) against every other:
per program each result's median and q1-q3, the ratio of its times to A's with its 95 % interval by
ranks (the Hodges-Lehmann ratio and Moses' interval: the same files always give the same verdict,
and a few slow runs do not swing it), and the verdict, faster, slower or the same within noise.
Results whose runs printed anything but the reference, or that were taken on a busy machine, are
flagged. Files that are not results of this version, and results of different interval counts or
programs, are refused with one line. Builds and runs nothing."""

import sys

from .. import results as results_file
from ..bench.command_line import Parser, caller_path, written_file
from . import comparison, page, reading, tables

PROG = "tools/benchmark --compare"


def options(argv):
    parser = Parser(prog=PROG, description=__doc__, epilog=comparison.STATUSES)
    parser.add_argument("files", nargs="+", metavar="FILE",
                        help="result files (results/HOST-DATE-TIME.json, or --save's), the first the one "
                             "the others are compared with")
    parser.add_argument("--markdown", action="store_true",
                        help="print the comparison as markdown, to paste into an issue or a forum post")
    parser.add_argument("--html", type=written_file, metavar="FILE",
                        help="also write the comparison as one self-contained page, with a chart of the "
                             "medians and their q1-q3")
    args = parser.parse_args(argv)
    if len(args.files) < 2:
        parser.error("needs two result files or more: the first, and one or more to compare with it")
    return args


def main(argv):
    args = options(argv)
    try:
        results = []
        for name in args.files:
            try:
                results.append(reading.read(caller_path(name))._replace(path=name))
            except reading.Refused as refusal:
                raise reading.Refused(f"{name}: {refusal}") from None
        comparison.comparable(results)
    except (reading.Refused, comparison.Mismatch) as refusal:
        print(f"{PROG}: {refusal}", file=sys.stderr)
        return comparison.COMMAND_LINE
    table = comparison.rows(results)
    status, summary = comparison.conclusion(table)
    print((tables.markdown if args.markdown else tables.terminal)(results, table, summary), end="")
    if args.html:
        try:
            results_file.write_text(args.html, page.page(results, table, summary))
        except OSError as error:
            print(f"{PROG}: the page could not be written to {args.html}: {error}", file=sys.stderr)
            return comparison.UNWRITTEN
    return status
