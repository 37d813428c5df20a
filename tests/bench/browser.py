"""A real browser for the tests of a page: Debian's Chromium, headless, started afresh for each look
with an empty profile of its own and no network of its own making (no background fetches, updates,
sync or QUIC). It runs without its sandbox only where the tests run as root, where Chromium refuses
to start with it. What a page wrote to its console (console.error, an uncaught exception) comes back
with the page's DOM or its screenshot; a screenshot is read by a small PNG reader, so that a test
can tell a blank one."""

import os
import shutil
import struct
import subprocess
import tempfile
import zlib

FLAGS = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
         "--disable-component-update", "--disable-sync", "--enable-logging=stderr", "--v=0"]
# Chromium starts slowly on a loaded machine; this is a bound on a hang, not a time judged.
TIMEOUT_S = 300


def chromium():
    """The browser's path, or None where it is not installed."""
    return shutil.which("chromium")


def console_lines(log):
    """The lines of Chromium's log that are the page's console: its messages and its errors."""
    return [line for line in log.splitlines() if ":CONSOLE" in line]


def look(page, *how):
    """Runs Chromium once on the file `page` with the options `how` (--dump-dom, --screenshot=FILE
    ...); returns (standard output, the page's console lines)."""
    with tempfile.TemporaryDirectory() as profile:
        command = [chromium(), *FLAGS, f"--user-data-dir={profile}", *how]
        if os.geteuid() == 0:
            command.append("--no-sandbox")
        done = subprocess.run(command + ["file://" + os.path.abspath(page)], capture_output=True, text=True,
                              timeout=TIMEOUT_S)
    if done.returncode != 0:
        raise RuntimeError(f"chromium ended with status {done.returncode}: {done.stderr[-2000:]}")
    return done.stdout, console_lines(done.stderr)


def pixels(path):
    """(width, height, rows) of an 8-bit RGB or RGBA PNG, each row a list of (r, g, b) tuples."""
    with open(path, "rb") as file:
        data = file.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path} is not a PNG")
    position, header, compressed = 8, None, b""
    while position < len(data):
        length, kind = struct.unpack(">I4s", data[position:position + 8])
        body = data[position + 8:position + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            compressed += body
        position += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError(f"{path}: a PNG of depth {depth}, colour type {colour}, interlace {interlace}")
    size = 3 if colour == 2 else 4
    raw, stride = zlib.decompress(compressed), width * size
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - size] if i >= size else 0
            up, corner = previous[i], previous[i - size] if i >= size else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                nearest = min((abs(p - left), 0, left), (abs(p - up), 1, up), (abs(p - corner), 2, corner))[2]
                line[i] = (line[i] + nearest) & 0xFF
        rows.append([tuple(line[i:i + 3]) for i in range(0, stride, size)])
        previous = line
    return width, height, rows
