"""tools/docs: checks that README.md and docs/*.md say what the code does, and, with --update,
writes again what the tools make for them.

The checks: every transcript (a block of `$ ` commands and what they print) is run and compared
(transcripts.py); the options, files, exit statuses and `--details` names that the pages show are
the code's (claims.py); every generated block and figure is what its tool makes of the results it
was made from (generated.py). A page's measurement history, and a block noted as a record, are
dated records of one machine: they are not run.

--update writes the transcripts whose output changed with what the commands print now, and every
generated block and figure from its results: the one way to change them, never by hand."""

import argparse
import os

from .. import ROOT, version
from . import claims, generated, markdown, transcripts

STATUSES = """exit status:
  0  every page agrees with the code (or, with --update, was written)
  1  a page says what the code does not: each finding on a line of its own
  2  a wrong command line"""


class Parser(argparse.ArgumentParser):
    def error(self, message):
        self.exit(2, f"{self.prog}: {message} (see {self.prog} --help)\n")


def options(argv):
    parser = Parser(prog="tools/docs", description=__doc__, epilog=STATUSES,
                    formatter_class=argparse.RawDescriptionHelpFormatter, allow_abbrev=False)
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "native"), metavar="FOLDER",
                        help="the build whose programs the transcripts run (default: build/native)")
    parser.add_argument("--only", choices=("transcripts", "claims", "generated"),
                        help="one kind of check only (default: all three)")
    parser.add_argument("--update", action="store_true",
                        help="write the changed transcripts, the generated blocks and the figures "
                             "into the pages, in place of checking them")
    parser.add_argument("--version", action="version",
                        version=f"tools/docs (pibench) {version.read_version(ROOT)}",
                        help="print the project's version and exit")
    parser.add_argument("--root", default=ROOT, help=argparse.SUPPRESS)
    parser.add_argument("pages", nargs="*", metavar="PAGE",
                        help="the pages, relative to the tree (default: README.md and docs/*.md)")
    return parser.parse_args(argv)


def main(argv):
    args = options(argv)
    root, build = args.root, args.build
    names = args.pages or markdown.pages_of(root)
    kinds = [args.only] if args.only else ["transcripts", "claims", "generated"]
    findings, ran, skipped = [], 0, []
    helps, details = claims.Helps(root, build), claims.details_of(build)
    for name in names:
        page = markdown.read(root, name)
        if "generated" in kinds:
            if args.update:
                text = generated.render_page(page, root)
                if text != page.text:
                    with open(os.path.join(root, name), "w", encoding="utf-8") as file:
                        file.write(text)
                    print(f"tools/docs: wrote the generated blocks of {name}")
                    page = markdown.parse(name, text)
            else:
                findings += generated.check(page, root)
        if "transcripts" in kinds:
            outcome = transcripts.check(page, build, root)
            ran += outcome.ran
            skipped += outcome.skipped
            if args.update and outcome.rewritten:
                text = transcripts.rewrite(page.text, {block.line: block for block in page.blocks},
                                           outcome.rewritten)
                with open(os.path.join(root, name), "w", encoding="utf-8") as file:
                    file.write(text)
                print(f"tools/docs: wrote {len(outcome.rewritten)} transcript(s) of {name} again")
                findings += outcome.unshown
            else:
                findings += outcome.failures
        if "claims" in kinds:
            findings += claims.check(page, root, build, helps, details)
    if "generated" in kinds and not args.pages:  # the figures are the tree's, not a page's
        if args.update:
            for figure in generated.draw_figures(root):
                print(f"tools/docs: drew {figure}")
        else:
            findings += generated.check_figures(root)
    for line in skipped:
        print(line)
    for finding in findings:
        print(finding)
    if "transcripts" in kinds:
        print(f"tools/docs: {ran} command(s) of the transcripts run, {len(skipped)} transcript(s) skipped")
    return 1 if findings else 0
