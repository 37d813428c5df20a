"""The folder a sweep writes its files into, checked before the first run: a sweep that has run for
an hour must not end on a name that was never a folder, or a file it may not replace."""

import os

from . import results


def check(folder, names):
    """Why the files `names` could not be written into `folder`, which is made where it is missing,
    or None when they can."""
    if os.path.lexists(folder) and not os.path.isdir(folder):
        return f"{folder} is not a folder"
    existing = os.path.abspath(folder)
    while not os.path.lexists(existing):
        existing = os.path.dirname(existing)
    if not os.path.isdir(existing):
        return f"{existing} is not a folder, so {folder} cannot be made in it"
    if not os.access(existing, os.W_OK | os.X_OK):
        return f"{existing}: no permission to write in this folder"
    if existing == os.path.abspath(folder):
        for name in names:
            refusal = results.check(os.path.join(folder, name))
            if refusal is not None:
                return refusal
    return None


def check_file(path):
    """Why a file could not be written at `path`, its folder made where it is missing, or None."""
    return check(os.path.dirname(os.path.abspath(path)), [os.path.basename(path)])
