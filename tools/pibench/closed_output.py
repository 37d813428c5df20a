"""Standard output that its reader closed before the run was over (`tools/benchmark | head -3`): the
rest of the lines go nowhere and the run goes on to its end, result file included, where Python would
stop at the next print with a traceback and the measurements would be lost."""
import os
import sys


class _Forgiving:
    """A text stream whose writes, once its reader is gone, are dropped."""

    def __init__(self, stream):
        self._stream = stream
        self.reader_gone = False

    def write(self, text):
        if not self.reader_gone:
            try:
                return self._stream.write(text)
            except BrokenPipeError:
                self._gone()
        return len(text)

    def flush(self):
        if not self.reader_gone:
            try:
                self._stream.flush()
            except BrokenPipeError:
                self._gone()

    def _gone(self):
        self.reader_gone = True
        # What the stream still holds would fail again when Python flushes it at exit.
        null = os.open(os.devnull, os.O_WRONLY)
        os.dup2(null, self._stream.fileno())
        os.close(null)

    def __getattr__(self, name):
        return getattr(self._stream, name)


def forgive_a_closed_stdout():
    sys.stdout = _Forgiving(sys.stdout)
