"""What /proc tells about a running process: its resident memory, its open descriptors and the
children it has not reaped. The GUI harness drives the program; these readings are what a soak
needs on top of it."""

import os


def _proc(pid, *parts):
    return os.path.join("/proc", str(pid), *parts)


def resident_kib(pid):
    """VmRSS in KiB."""
    with open(_proc(pid, "status")) as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise RuntimeError(f"/proc/{pid}/status has no VmRSS line")


def descriptor_count(pid):
    return len(os.listdir(_proc(pid, "fd")))


def executable(pid):
    return os.readlink(_proc(pid, "exe"))


def _state(pid):
    """The one-letter state and the command name of a process, or None once it is gone."""
    try:
        with open(_proc(pid, "stat")) as stat:
            text = stat.read()
    except FileNotFoundError:
        return None
    # The name stands in parentheses and may itself hold blanks and parentheses.
    name = text[text.index("(") + 1:text.rindex(")")]
    state = text[text.rindex(")") + 2]
    return state, name


def children(pid):
    """Every child of every thread of the process as (pid, state, name); a zombie has state Z.

    A child that is reaped between the two reads is left out: it is not left over."""
    if not os.path.exists(_proc(pid, "task", str(pid), "children")):
        raise RuntimeError(f"/proc/{pid}/task/{pid}/children is missing: this kernel does not list children")
    found = []
    for task in os.listdir(_proc(pid, "task")):
        try:
            with open(_proc(pid, "task", task, "children")) as listing:
                child_pids = [int(word) for word in listing.read().split()]
        except FileNotFoundError:
            # The thread ended while we looked.
            continue
        for child in child_pids:
            state = _state(child)
            if state is not None:
                found.append((child, *state))
    return found
