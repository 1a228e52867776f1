"""Processor time of a process and all its descendants (the program's web and network processes
included), read from /proc, in seconds."""
import os

_TICK = os.sysconf("SC_CLK_TCK")


def _children():
    parents = {}
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open(f"/proc/{name}/stat", "rb") as stat:
                fields = stat.read().rsplit(b")", 1)[1].split()
        except OSError:
            continue
        parents.setdefault(int(fields[1]), []).append(int(name))
    return parents


def _own_time(pid):
    try:
        with open(f"/proc/{pid}/stat", "rb") as stat:
            fields = stat.read().rsplit(b")", 1)[1].split()
    except OSError:
        return 0.0
    # Fields 14 and 15 (utime, stime), counted from the state field as index 0 here.
    return (int(fields[11]) + int(fields[12])) / _TICK


def tree_time(pid):
    """User and system time of pid and every live descendant."""
    parents = _children()
    total, todo = 0.0, [pid]
    while todo:
        current = todo.pop()
        total += _own_time(current)
        todo.extend(parents.get(current, []))
    return total
