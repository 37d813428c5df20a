"""The result file of a run: everything the table shows, round by round, with the machine it was
measured on (docs/results.md describes every field), and where it goes by default."""

import os
import re
import time

from .. import ROOT, busy, noise
from .. import results as results_file
from .programs import INTERVALS, REFERENCE_SUM, REFERENCE_VALUE

BENCHMARK = "machine"
FOLDER = os.path.join(ROOT, "results")


def default_path(host, when, folder=FOLDER):
    """results/<host>-<date>-<time>.json, the host's name made safe for a file name, in UTC; a run
    within the same second as an earlier one gets -2, -3, ... rather than replacing it."""
    safe = re.sub(r"[^A-Za-z0-9._-]+", "_", host or "") or "machine"
    stem = os.path.join(folder, f"{safe}-{time.strftime('%Y-%m-%d-%H%M%S', time.gmtime(when))}")
    path, number = stem + ".json", 1
    while os.path.lexists(path):
        number += 1
        path = f"{stem}-{number}.json"
    return path


def program_entry(program, runs, cpu, allowed):
    ms = [seconds * 1000 for seconds in runs.seconds]
    wrong = [{"round": index, "status": status, "output": o.value}
             for index, (o, status) in enumerate(zip(runs.outcomes, runs.statuses)) if not o.right]
    return {
        "name": program.name,
        "command": list(program.command),
        "pinned": program.pinned,
        "processors": [cpu] if program.pinned else sorted(allowed),
        "ms": ms,
        "spread": results_file.spread(noise.spread(ms)),
        "reported ms": [o.reported_ms for o in runs.outcomes],
        "values": [o.value for o in runs.outcomes],
        "sums": [o.sum for o in runs.outcomes] if program.details else None,
        "wrong": wrong,
        "others share": busy.others_share(runs.busy, runs.own, runs.capacity),
    }


def content(programs, measured, cpu, allowed, *, label, rounds, chosen, warm_up, load, shown, busy_share,
            status, summary):
    """The document's own fields, for results.document()."""
    return {
        "label": label,
        "intervals": INTERVALS,
        "reference": {"value": REFERENCE_VALUE, "sum": REFERENCE_SUM},
        "unit": "ms of whole-process wall time",
        "rounds": rounds,
        "rounds chosen": chosen,
        "warm-up ms": {name: seconds * 1000 for name, seconds in warm_up.items()},
        "load average": load,
        "busy share limit": busy.BUSY_SHARE,
        "busy": busy.is_busy(busy_share),
        "shown": shown,
        "programs": [program_entry(p, measured[p.name], cpu, allowed) for p in programs],
        "summary": summary,
        "exit status": status,
    }


def with_details(document, measured):
    """The vector path and pi_exact's team, from the first right run of pi_exact, into the machine."""
    right = next((o for o in measured["pi_exact"].outcomes if o.right), None)
    details = right.details if right is not None else {}
    threads = details.get("threads", "")
    document["machine"]["vector path"] = details.get("path")
    document["machine"]["pi_exact threads"] = int(threads) if threads.isdigit() else None
    return document
