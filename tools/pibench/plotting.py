"""matplotlib where it is installed: the plots of tools/scaling and tools/accuracy are optional, and a
tool without it says why it drew none."""

import sys


def pyplot_or_reason():
    """(matplotlib's pyplot, drawing into files, None), or (None, the one line that says why no plot
    can be drawn): matplotlib is optional for every tool that plots."""
    try:
        import matplotlib
        matplotlib.use("Agg")  # a file, never a window: the tools also run on machines without a display
        import matplotlib.pyplot as pyplot
    except ImportError:
        return None, (f"matplotlib is not installed for {sys.executable}, so no plot was drawn "
                      f"(Debian: apt-get install python3-matplotlib, and run this with /usr/bin/python3)")
    return pyplot, None
