"""Soak test of the real program: thousands of clicks on the two query buttons, then "Beenden".

The program runs on an X server of its own, in a mount namespace whose /sbin holds an ifconfig
that prints a German two-interface listing. Every click is followed by a ping, so that the next
one starts only after the program has run the command and shown its output. The figures come
from /proc/<pid> of the program itself, whose pid its window names in _NET_WM_PID.

Usage: soak.py PROGRAM. SOAK_CLICKS sets the number of query clicks (default 2000). Needs root,
for the namespace and the mount. Exits with 1 when a criterion fails or the run breaks off.
"""

import os
import sys
import time

# The harness lives in the source tree, which is to stay free of compiled bytecode.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "gui"))

import harness  # noqa: E402
import process_figures  # noqa: E402
from harness import COMPLETE_BUTTON, MY_IP_BUTTON, QUIT_BUTTON  # noqa: E402
from Xlib import Xatom  # noqa: E402

# What older German net-tools print for a board with its wired card up and the loopback.
LISTING = harness.fixture("german-two-interfaces.txt")
ADDRESSES = "192.168.178.34  127.0.0.1  \n"

DEFAULT_CLICKS = 2000
# Clicks before the first memory figure: caches of GTK, Pango and the fonts fill on first use.
WARM_UP = 200
SAMPLE_EVERY = 200
GROWTH_LIMIT_KIB = 2 * 1024


def wanted_clicks():
    text = os.environ.get("SOAK_CLICKS", str(DEFAULT_CLICKS))
    if not text.isdigit() or int(text) < 1:
        raise SystemExit(f"SOAK_CLICKS must be a positive whole number, not {text!r}")
    return int(text)


def program_pid(server, program, executable):
    """The pid in the window's _NET_WM_PID, checked to be a process of our executable: the one
    that sh exec'ed inside the namespace."""
    prop = program.window.get_full_property(server.atom("_NET_WM_PID"), Xatom.CARDINAL)
    if prop is None or len(prop.value) != 1:
        raise AssertionError("the window has no _NET_WM_PID")
    pid = int(prop.value[0])
    running = process_figures.executable(pid)
    if running != os.path.realpath(executable):
        raise AssertionError(f"process {pid} of the window runs {running}, not {executable}")
    return pid


class Soak:
    """One soak run and its figures."""

    def __init__(self, program, pid, clicks):
        self.program = program
        self.pid = pid
        self.clicks = clicks
        self.warm_up = min(WARM_UP, clicks)
        self.descriptors = {}
        self.resident = {}
        # (click, [(pid, state, name)]) for every click after which a child was left.
        self.leftovers = []
        self.seconds = 0.0
        self.done = 0
        self.last_button = None
        self.text = None
        self.status = None
        self.stderr = ""

    def sample(self, click):
        self.descriptors[click] = process_figures.descriptor_count(self.pid)
        self.resident[click] = process_figures.resident_kib(self.pid)
        print(f"  click {click:6d}  {self.seconds:7.1f} s  RSS {self.resident[click]:7d} KiB  "
              f"descriptors {self.descriptors[click]}", flush=True)

    def run(self):
        self.sample(0)
        buttons = (MY_IP_BUTTON, COMPLETE_BUTTON)
        start = time.monotonic()
        for click in range(1, self.clicks + 1):
            self.last_button = buttons[(click - 1) % len(buttons)]
            self.program.click_button(self.last_button)
            self.done = click
            left = process_figures.children(self.pid)
            if left:
                self.leftovers.append((click, left))
            self.seconds = time.monotonic() - start
            if click == self.warm_up or click % SAMPLE_EVERY == 0 or click == self.clicks:
                self.sample(click)
        # The figures stand; the text check and the end come after them, so that neither counts.
        self.text = self.program.text()
        self.program.click(*harness.center(QUIT_BUTTON))
        try:
            self.status, self.stderr = self.program.wait_exit()
        except AssertionError as error:
            self.stderr = f"{error}; stderr: {self.program.stderr()!r}"

    def expected_text(self):
        return ADDRESSES if self.last_button == MY_IP_BUTTON else LISTING

    def report(self):
        """Prints the figures and a verdict per criterion; True when every one passed."""
        start_rss, end_rss = self.resident[self.warm_up], self.resident[self.clicks]
        growth = end_rss - start_rss
        counted = {click: count for click, count in self.descriptors.items() if click >= self.warm_up}
        print()
        print(f"clicks:        {self.clicks} in {self.seconds:.1f} s "
              f"({1000 * self.seconds / self.clicks:.1f} ms a click)")
        print(f"resident:      {start_rss} KiB after {self.warm_up} clicks, {end_rss} KiB at the end, "
              f"growth {growth} KiB")
        print(f"descriptors:   {self.descriptors[0]} before the first click; "
              + ", ".join(f"{count} after {click}" for click, count in sorted(counted.items())))
        print(f"children left: after {len(self.leftovers)} of {self.clicks} clicks")
        for click, left in self.leftovers[:5]:
            listed = ", ".join(f"{pid} {name} ({state})" for pid, state, name in left)
            print(f"               after click {click}: {listed}")
        print(f"exit status:   {self.status if self.status is not None else 'none, it did not end'}")
        if self.stderr:
            print(f"stderr:        {self.stderr!r}")
        print()

        verdicts = [
            (growth < GROWTH_LIMIT_KIB, f"resident memory grew by less than {GROWTH_LIMIT_KIB // 1024} MiB "
                                        f"from click {self.warm_up} to the end ({growth} KiB)"),
            (len(set(counted.values())) == 1,
             f"descriptor count constant from click {self.warm_up} on ({sorted(set(counted.values()))})"),
            (not self.leftovers, "no child left after any click, running or zombie"),
            (self.text == self.expected_text(), "the text area holds the expected text after the last click"),
            (self.status == 0, "exit status 0"),
        ]
        for passed, criterion in verdicts:
            print(f"{'PASS' if passed else 'FAIL'}  {criterion}")
        if self.text != self.expected_text():
            print(f"      expected {self.expected_text()!r}\n      got      {self.text!r}")
        return all(passed for passed, _ in verdicts)


def main():
    if len(sys.argv) != 2:
        raise SystemExit(f"usage: {sys.argv[0]} PROGRAM")
    executable = sys.argv[1]
    clicks = wanted_clicks()
    server = harness.XServer()
    sbin = harness.FakeSbin()
    try:
        sbin.prints(LISTING.encode())
        with harness.Program(server, executable, sbin=sbin, name="soak") as program:
            try:
                program.wait_for_window()
                pid = program_pid(server, program, executable)
            except AssertionError as error:
                print(f"FAIL  the program did not start: {error}")
                return 1
            print(f"soak: {clicks} clicks on {executable}, process {pid}", flush=True)
            soak = Soak(program, pid, clicks)
            try:
                soak.run()
            except AssertionError as error:
                print(f"FAIL  the run broke off after {soak.done} clicks: {error}")
                return 1
            return 0 if soak.report() else 1
    finally:
        sbin.close()
        server.close()


if __name__ == "__main__":
    sys.exit(main())
