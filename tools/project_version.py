"""The project's version, as the tools answer --version: the VERSION of project() in the top
CMakeLists.txt, the one the programs and packages are built with."""

import os
import re

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
_PROJECT = re.compile(r"^\s*project\s*\(\s*\w+\b[^)]*?\bVERSION\s+(\d+(?:\.\d+)*)", re.MULTILINE | re.IGNORECASE)


def project_version(root=ROOT):
    """The version text, or 'unknown' when the file cannot be read or holds none."""
    try:
        with open(os.path.join(root, "CMakeLists.txt"), errors="replace") as file:
            found = _PROJECT.search(file.read())
    except OSError:
        return "unknown"
    return found.group(1) if found else "unknown"
