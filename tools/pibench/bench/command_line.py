"""What the benchmark scripts' command lines share: a wrong one is refused with one line that names
the script and points to its --help, and status 2; --version prints the project's version. A script
that bench/build-and-measure starts after building is asked first, with --check-options, whether its
command line is good, so that a typing error (a --json FILE that could not be written among them) is
refused before the build."""

import argparse
import os

from .. import ROOT, results, version

COMMAND_LINE = 2


def project_version():
    """The VERSION of the project() call in CMakeLists.txt, the project's one statement of it."""
    return version.read_version(ROOT)


def version_line(prog):
    return f"{prog} (pibench) {project_version()}"


class Parser(argparse.ArgumentParser):
    def __init__(self, **kwargs):
        super().__init__(allow_abbrev=False, formatter_class=argparse.RawDescriptionHelpFormatter,
                         **kwargs)
        self.add_argument("--version", action="version", version=version_line(self.prog),
                          help="print the version and exit")
        self.add_argument("--check-options", action="store_true", help=argparse.SUPPRESS)

    def error(self, message):
        self.exit(COMMAND_LINE, f"{self.prog}: {message} (see {self.prog} --help)\n")

    # A check of the options together (one that needs another, a value too small for a mode), made
    # before --check-options answers, so that it too refuses before the build.
    together = None

    def parse_args(self, args=None, namespace=None):
        parsed = super().parse_args(args, namespace)
        if self.together is not None:
            self.together(self, parsed)
        if parsed.check_options:
            self.exit(0)
        return parsed


def caller_folder():
    """The folder tools/benchmark was started in (it changes to the project's folder before it
    starts a script)."""
    return os.environ.get("PIBENCH_CALLER_FOLDER", os.getcwd())


def caller_path(text):
    """A file named on the command line, taken from the caller's folder."""
    return os.path.join(caller_folder(), text)


def whole_number(low, high, name):
    """An argparse type: a whole number from low to high, named in the refusal (say '2^52')."""
    def parse(text):
        if not (text.isascii() and text.isdigit() and low <= int(text) <= high):
            raise argparse.ArgumentTypeError(
                f"must be a whole number from {low} to {name}, not {text!r}")
        return int(text)
    return parse


def json_file(text):
    """An argparse type: the FILE of --json, refused at once where the results could not be written
    to it, rather than after the whole benchmark."""
    refusal = results.check(text)
    if refusal is not None:
        raise argparse.ArgumentTypeError(refusal)
    return text


def written_file(text):
    """An argparse type: a FILE the script writes (a result file, a page), taken from the caller's
    folder and refused at once where it could not be written there."""
    path = caller_path(text) if text else text
    refusal = results.check(path) if text else "needs a file name"
    if refusal is not None:
        raise argparse.ArgumentTypeError(refusal)
    return path
