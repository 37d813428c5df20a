"""What the tests read of a process in /proc: whether it is there, its parent, its command and the
processor time it has spent. A process can end between the open and the read, so each reader takes
any OSError as the process being gone."""

import os


def stat_fields(pid):
    """The fields of /proc/PID/stat after the command's name (which may hold spaces and brackets)."""
    with open(f"/proc/{pid}/stat") as stat:
        return stat.read().rsplit(")", 1)[1].split()


def running(pid):
    """Whether the process is there and not a zombie waiting for its parent."""
    try:
        return stat_fields(pid)[0] != "Z"
    except OSError:
        return False


def parent_of(pid):
    try:
        return int(stat_fields(pid)[1])
    except OSError:
        return None


def command_of(pid):
    try:
        with open(f"/proc/{pid}/comm") as comm:
            return comm.read().strip()
    except OSError:
        return None


def user_seconds(pid):
    """The processor time a process has spent in user code, 0 once it is gone."""
    try:
        return int(stat_fields(pid)[11]) / os.sysconf("SC_CLK_TCK")
    except (OSError, IndexError, ValueError):
        return 0.0


def processor_seconds(pid):
    """The processor time a process has spent, user and system, 0 once it is gone."""
    try:
        fields = stat_fields(pid)
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
    except (OSError, IndexError, ValueError):
        return 0.0
