"""The project's version, the one its CMakeLists.txt gives in project(... VERSION ...), so that the
tools say the same version as the programs and packages built from the same tree."""

import os
import re

# project(NAME ...): the call, whatever its case and layout over lines; comments are removed first
_PROJECT = re.compile(r"\bproject\s*\(([^)]*)\)", re.IGNORECASE)
_COMMENT = re.compile(r"#.*$", re.MULTILINE)


def project_version(text):
    """The VERSION argument of the first project() call in the text of a CMakeLists.txt, or None."""
    for arguments in _PROJECT.findall(_COMMENT.sub("", text)):
        words = arguments.split()
        # the first word is the project's name, never the keyword
        if "VERSION" in words[1:-1]:
            return words[words.index("VERSION", 1) + 1]
    return None


def read_version(root):
    """The version of the source tree at `root`; raises OSError or ValueError, naming the file, where
    it cannot be read or declares none."""
    path = os.path.join(root, "CMakeLists.txt")
    with open(path, errors="replace") as file:
        version = project_version(file.read())
    if version is None:
        raise ValueError(f"{path} declares no project VERSION")
    return version
