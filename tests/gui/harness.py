"""Runs the program in an X server of its own and drives it as a person would.

XServer starts Xvfb and holds one connection to it. Program starts the built program on that
server, optionally inside a private mount namespace whose /sbin is a FakeSbin and whose /dev may be
empty, or with its standard error closed, and offers what a test needs: the window, its geometry
and icon, pointer clicks and keys through XTest, the text area's text (read through the
clipboard), screenshots and crops of them, and the exit status.
"""

import os
import re
import select
import shlex
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

from Xlib import X, XK, Xatom, Xutil
from Xlib import error as xerror
from Xlib import display as xdisplay
from Xlib.ext import xtest
from Xlib.protocol import event as xevent

TITLE = "Form1"

LEAK_SUPPRESSIONS = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "lsan.supp")
FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures")


def fixture(name):
    """The text of a fixture file beside the tests."""
    with open(os.path.join(FIXTURES, name), encoding="utf-8") as file:
        return file.read()


def build_path(variable):
    """A path that the build passes in: a built program, the program's layout or the
    screenshot folder."""
    path = os.environ.get(variable)
    if not path:
        raise RuntimeError(f"{variable} is not set; run the tests through ctest")
    return path


def read_layout(path):
    """The integer properties of every component of a layout description, by component name.
    Reads the description as the program's is written, one statement a line: `Name: Class {`,
    `Property = value` and `}`, with comments from '#'."""
    components = {}
    open_names = []
    with open(path, encoding="utf-8") as file:
        for number, line in enumerate(file, 1):
            statement = line.strip()
            if not statement or statement.startswith("#"):
                continue
            component = re.fullmatch(r"(\w+)\s*:\s*\w+\s*\{", statement)
            assignment = re.fullmatch(r"(\w+)\s*=\s*(.*)", statement)
            if component:
                open_names.append(component.group(1))
                components[open_names[-1]] = {}
            elif assignment and open_names:
                integer = re.fullmatch(r"(-?\d+)\s*(#.*)?", assignment.group(2))
                if integer:
                    components[open_names[-1]][assignment.group(1)] = int(integer.group(1))
            elif statement == "}" and open_names:
                open_names.pop()
            else:
                raise ValueError(f"{path}:{number}: not a statement of a layout description: {statement!r}")
    return components


def layout_rect(name, width="Width", height="Height"):
    """A component's rectangle (x, y, width, height) in the program's layout."""
    properties = MAIN_LAYOUT[name]
    return properties["Left"], properties["Top"], properties[width], properties[height]


# The places of the window and its controls, from the program's layout description.
MAIN_LAYOUT = read_layout(build_path("VESPARIN_MAIN_LAYOUT"))
# The window's client area on the screen.
WINDOW = layout_rect("Form1", "ClientWidth", "ClientHeight")
# Rectangles in the window's client coordinates.
MY_IP_BUTTON = layout_rect("SpeedButton1")
COMPLETE_BUTTON = layout_rect("SpeedButton2")
QUIT_BUTTON = layout_rect("SpeedButton3")
TEXT_AREA = layout_rect("Memo1")
# A point in client coordinates between two buttons, on neither.
BETWEEN_BUTTONS = ((COMPLETE_BUTTON[0] + COMPLETE_BUTTON[2] + QUIT_BUTTON[0]) // 2, QUIT_BUTTON[1] + QUIT_BUTTON[3] // 2)

# Sanitizer builds start and run several times slower than plain ones.
WINDOW_TIMEOUT = 30.0
ANSWER_TIMEOUT = 30.0
EXIT_TIMEOUT = 15.0
# Time for a redraw after the program has handled the events that cause it; nothing tells when
# a redraw is done.
SETTLE = 0.3


def screenshot_folder():
    folder = build_path("VESPARIN_SCREENSHOTS")
    os.makedirs(folder, exist_ok=True)
    return folder


def program_environment(base, **settings):
    """The environment for a run of the program: base with settings, and, which only matters
    for a build with sanitizers, the system libraries' caches, never freed, kept out of the leak
    report and so out of the exit status."""
    environment = dict(base, **settings)
    leak_options = [environment.get("LSAN_OPTIONS", ""), f"suppressions={LEAK_SUPPRESSIONS}",
                    "print_suppressions=0"]
    environment["LSAN_OPTIONS"] = ":".join(option for option in leak_options if option)
    return environment


def center(rect):
    x, y, width, height = rect
    return x + width // 2, y + height // 2


def end_process(process, timeout=5.0):
    """Ends a child and its process group, and reaps it."""
    if process.poll() is None:
        try:
            os.killpg(process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    process.wait(timeout)


class XServer:
    """An Xvfb of its own, with a connection for input, properties and events."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="vesparin-gui-")
        self.log = open(os.path.join(self.folder, "xvfb.log"), "w+b")
        read_end, write_end = os.pipe()
        try:
            self.process = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=self.log, stderr=self.log,
                start_new_session=True)
        finally:
            os.close(write_end)
        try:
            number = self._read_display_number(read_end)
        except Exception:
            self.close()
            raise
        finally:
            os.close(read_end)
        self.name = f":{number}"
        self.display = xdisplay.Display(self.name)
        self.root = self.display.screen().root
        # The program answers pings by sending them to the root window.
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.display.sync()

    def _read_display_number(self, read_end):
        text = b""
        deadline = time.monotonic() + 30
        while not text.endswith(b"\n"):
            remaining = deadline - time.monotonic()
            if remaining <= 0 or not select.select([read_end], [], [], remaining)[0]:
                raise RuntimeError("Xvfb did not report its display: " + self._log_text())
            chunk = os.read(read_end, 64)
            if not chunk:
                raise RuntimeError("Xvfb ended at start: " + self._log_text())
            text += chunk
        return int(text)

    def _log_text(self):
        self.log.seek(0)
        return self.log.read().decode(errors="replace")

    def atom(self, name):
        return self.display.intern_atom(name)

    def windows_named(self, title):
        found = []
        for child in self.root.query_tree().children:
            try:
                if child.get_wm_name() == title:
                    found.append(child)
            except xerror.XError:
                # The window went away while we looked.
                continue
        return found

    def mapped_windows(self):
        """Every top-level window that is shown, by name."""
        shown = []
        for child in self.root.query_tree().children:
            try:
                if child.get_attributes().map_state == X.IsViewable:
                    shown.append(child.get_wm_name())
            except xerror.XError:
                continue
        return shown

    def close(self):
        if getattr(self, "display", None) is not None:
            self.display.close()
            self.display = None
        end_process(self.process)
        self.log.close()
        shutil.rmtree(self.folder, ignore_errors=True)


class FakeSbin:
    """A folder mounted over /sbin in the program's mount namespace. The mount shows the folder
    itself, so changes made here are seen by the running program."""

    def __init__(self):
        self.path = tempfile.mkdtemp(prefix="vesparin-sbin-")
        self.command = os.path.join(self.path, "ifconfig")

    def _clear(self):
        if os.path.isdir(self.command):
            shutil.rmtree(self.command)
        elif os.path.lexists(self.command):
            os.remove(self.command)

    def _write_script(self, output, mode):
        self._clear()
        quoted = output.replace(b"'", b"'\\''")
        with open(self.command, "wb") as script:
            script.write(b"#!/bin/sh\nprintf '%s' '" + quoted + b"'\n")
        os.chmod(self.command, mode)

    def prints(self, output):
        """An ifconfig that prints output (bytes) exactly."""
        self._write_script(output, 0o755)

    def not_executable(self, output=b"eth0 inet Adresse:10.0.0.1  Maske:255.0.0.0\n"):
        """An ifconfig that would print output but may not be executed."""
        self._write_script(output, 0o644)

    def missing(self):
        self._clear()

    def directory(self):
        self._clear()
        os.mkdir(self.command)

    def close(self):
        shutil.rmtree(self.path, ignore_errors=True)


class Program:
    """One run of a built program on an XServer. environment adds variables to ours;
    stderr_closed starts it with descriptor 2 closed; empty_dev mounts an empty tmpfs on /dev in
    its private mount namespace."""

    def __init__(self, server, executable, arguments=(), sbin=None, name="program", environment=None,
                 stderr_closed=False, empty_dev=False):
        self.server = server
        self.display = server.display
        self.name = name
        self.window = None
        self.helper = None
        self._ping = 0
        self.stderr_file = tempfile.TemporaryFile(dir=server.folder)
        # A cross build's program runs through the emulator named by the build.
        command = [*shlex.split(os.environ.get("VESPARIN_EMULATOR", "")), executable, *arguments]
        if stderr_closed:
            command = ["sh", "-c", 'exec "$@" 2>&-', "sh", *command]
        if sbin is not None or empty_dev:
            # The mounts live as long as the namespace, that is as long as the program. An empty
            # /dev is mounted last: the program's standard descriptors are open by then.
            mounts = []
            if sbin is not None:
                mounts.append(f"mount --bind {shlex.quote(sbin.path)} /sbin")
            if empty_dev:
                mounts.append("mount -t tmpfs none /dev")
            command = ["unshare", "-m", "sh", "-c", " && ".join([*mounts, 'exec "$@"']), "sh", *command]
        environment = program_environment(os.environ, DISPLAY=server.name, **(environment or {}))
        try:
            self.process = subprocess.Popen(command, env=environment, stdin=subprocess.DEVNULL,
                                            stdout=subprocess.DEVNULL, stderr=self.stderr_file,
                                            start_new_session=True)
        except BaseException:
            self.stderr_file.close()
            raise

    # Start and end.

    def stderr(self):
        self.stderr_file.seek(0)
        return self.stderr_file.read().decode(errors="replace")

    def running(self):
        return self.process.poll() is None

    def _describe_end(self):
        return f"the program ended with status {self.process.returncode}; stderr: {self.stderr()!r}"

    def _is_ours(self, window):
        prop = window.get_full_property(self.server.atom("_NET_WM_PID"), Xatom.CARDINAL)
        return prop is not None and list(prop.value) == [self.process.pid]

    def wait_for_window(self, timeout=WINDOW_TIMEOUT):
        """Waits until this program's window named Form1 is mapped, gives it the keyboard as a
        window manager would, and returns it."""
        deadline = time.monotonic() + timeout
        while True:
            for window in self.server.windows_named(TITLE):
                try:
                    shown = window.get_attributes().map_state == X.IsViewable and self._is_ours(window)
                except xerror.XError:
                    continue
                if shown:
                    self.window = window
                    window.set_input_focus(X.RevertToParent, X.CurrentTime)
                    self.display.sync()
                    return window
            if not self.running():
                raise AssertionError("no window appeared: " + self._describe_end())
            if time.monotonic() > deadline:
                raise AssertionError(f"no window named {TITLE} was mapped within {timeout} s")
            time.sleep(0.05)

    def wait_exit(self, timeout=EXIT_TIMEOUT):
        """Returns the exit status and the text written to stderr."""
        try:
            status = self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"the program did not end within {timeout} s") from None
        return status, self.stderr()

    def _windows(self):
        mine = []
        for child in self.server.root.query_tree().children:
            try:
                if self._is_ours(child):
                    mine.append(child)
            except xerror.XError:
                continue
        return mine

    def close(self):
        """Ends the program if it still runs and waits until the server has removed its
        windows, so that the next program's test sees none of them."""
        end_process(self.process)
        self.stderr_file.close()
        if self.helper is not None:
            self.helper.destroy()
            self.display.sync()
            self.helper = None
        deadline = time.monotonic() + EXIT_TIMEOUT
        while self._windows():
            if time.monotonic() > deadline:
                raise AssertionError("the program's windows outlived it")
            time.sleep(0.05)

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.close()

    # What the window shows.

    def geometry(self):
        """The window's client area as (x, y, width, height) in root coordinates."""
        origin = self.server.root.translate_coords(self.window, 0, 0)
        size = self.window.get_geometry()
        return origin.x, origin.y, size.width, size.height

    def icon_sizes(self):
        """The (width, height) of every image in _NET_WM_ICON, in property order."""
        prop = self.window.get_full_property(self.server.atom("_NET_WM_ICON"), Xatom.CARDINAL)
        values = list(prop.value) if prop is not None else []
        sizes = []
        index = 0
        while index + 2 <= len(values):
            width, height = values[index], values[index + 1]
            sizes.append((width, height))
            index += 2 + width * height
        return sizes

    def wait_for_icon(self, timeout=WINDOW_TIMEOUT):
        """Waits until the window carries an icon in _NET_WM_ICON, which comes a moment after the
        map, and returns its sizes."""
        deadline = time.monotonic() + timeout
        while not (sizes := self.icon_sizes()):
            if not self.running():
                raise AssertionError("no icon came: " + self._describe_end())
            if time.monotonic() > deadline:
                raise AssertionError(f"no icon came within {timeout} s of the map")
            time.sleep(0.02)
        return sizes

    def has_icon_pixmap(self):
        """Whether the window's WM_HINTS name an old-style icon pixmap."""
        hints = self.window.get_wm_hints()
        return hints is not None and bool(hints.flags & Xutil.IconPixmapHint)

    def to_root(self, x, y):
        left, top, _, _ = self.geometry()
        return left + x, top + y

    # Input.

    def sync(self, timeout=ANSWER_TIMEOUT):
        """Returns once the program has handled every event sent before: it answers a
        _NET_WM_PING only after them."""
        self._ping += 1
        token = self._ping
        protocols = self.server.atom("WM_PROTOCOLS")
        ping = self.server.atom("_NET_WM_PING")
        message = xevent.ClientMessage(window=self.window, client_type=protocols,
                                       data=(32, [ping, token, self.window.id, 0, 0]))
        self.window.send_event(message, event_mask=0)
        self.display.flush()
        deadline = time.monotonic() + timeout
        while True:
            while self.display.pending_events():
                event = self.display.next_event()
                if (event.type == X.ClientMessage and event.client_type == protocols
                        and event.data[1][0] == ping and event.data[1][1] == token):
                    return
            if not self.running():
                raise AssertionError("the program did not answer: " + self._describe_end())
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                raise AssertionError(f"the program did not answer within {timeout} s")
            select.select([self.display], [], [], min(remaining, 0.1))

    def move(self, x, y):
        """Moves the pointer to client coordinates."""
        root_x, root_y = self.to_root(x, y)
        self.move_on_root(root_x, root_y)

    def move_on_root(self, x, y):
        xtest.fake_input(self.display, X.MotionNotify, x=x, y=y)
        self.display.sync()

    def press(self, button=1):
        xtest.fake_input(self.display, X.ButtonPress, button)
        self.display.sync()

    def release(self, button=1):
        xtest.fake_input(self.display, X.ButtonRelease, button)
        self.display.sync()

    def click(self, x, y, button=1):
        self.move(x, y)
        self.press(button)
        self.release(button)

    def click_button(self, rect):
        """Clicks in the middle of a button and waits until the program has handled it."""
        self.click(*center(rect))
        self.sync()

    def move_away(self):
        """Moves the pointer off the window, so that no button shows its hover look."""
        self.move_on_root(2, 2)

    def _keycode(self, keysym):
        keycode = self.display.keysym_to_keycode(keysym)
        if keycode == 0:
            raise ValueError(f"no key gives keysym {keysym:#x}")
        return keycode

    def key(self, combination):
        """Presses and releases a combination such as "ctrl+a"."""
        names = combination.split("+")
        aliases = {"ctrl": "Control_L", "shift": "Shift_L", "alt": "Alt_L"}
        keycodes = [self._keycode(XK.string_to_keysym(aliases.get(name, name))) for name in names]
        for keycode in keycodes:
            xtest.fake_input(self.display, X.KeyPress, keycode)
        for keycode in reversed(keycodes):
            xtest.fake_input(self.display, X.KeyRelease, keycode)
        self.display.sync()

    def type(self, text):
        """Types printable Latin-1 text key by key."""
        shift = self._keycode(XK.string_to_keysym("Shift_L"))
        for char in text:
            # Latin-1 keysyms are the characters' code points.
            keysym = ord(char)
            keycode = self._keycode(keysym)
            shifted = self.display.keycode_to_keysym(keycode, 0) != keysym
            if shifted:
                xtest.fake_input(self.display, X.KeyPress, shift)
            xtest.fake_input(self.display, X.KeyPress, keycode)
            xtest.fake_input(self.display, X.KeyRelease, keycode)
            if shifted:
                xtest.fake_input(self.display, X.KeyRelease, shift)
        self.display.sync()

    def request_close(self):
        """Asks the window to close, as a window manager's close button does."""
        protocols = self.server.atom("WM_PROTOCOLS")
        delete = self.server.atom("WM_DELETE_WINDOW")
        message = xevent.ClientMessage(window=self.window, client_type=protocols,
                                       data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        self.window.send_event(message, event_mask=0)
        self.display.flush()

    # The text area.

    def text(self):
        """The text area's whole text: selects all, copies and reads the clipboard.

        We own the clipboard first. When the program still does not own it after the copy,
        nothing was selected, so the text area is empty."""
        clipboard = self.server.atom("CLIPBOARD")
        if self.helper is None:
            self.helper = self.server.root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
        self.helper.set_selection_owner(clipboard, X.CurrentTime)
        self.display.sync()
        self.click(*center(TEXT_AREA))
        self.key("ctrl+a")
        self.key("ctrl+c")
        self.sync()
        if self.display.get_selection_owner(clipboard) == self.helper:
            return ""
        result = subprocess.run(["xclip", "-display", self.server.name, "-o", "-selection", "clipboard",
                                 "-target", "UTF8_STRING"], capture_output=True, timeout=ANSWER_TIMEOUT)
        if result.returncode != 0:
            raise AssertionError("reading the clipboard failed: " + result.stderr.decode(errors="replace"))
        return result.stdout.decode()

    # Pictures.

    def screenshot(self, state):
        """Saves the whole screen as <name>-<state>.png in the screenshot folder."""
        path = os.path.join(screenshot_folder(), f"{self.name}-{state}.png")
        subprocess.run(["import", "-display", self.server.name, "-window", "root", path], check=True,
                        timeout=60, stdout=subprocess.DEVNULL)
        return path

    def settled_screenshot(self, state):
        """A screenshot with the pointer off the window, once the program has drawn what its
        events asked for."""
        self.move_away()
        self.sync()
        time.sleep(SETTLE)
        return self.screenshot(state)

    def _crop(self, path, rect):
        x, y, width, height = rect
        root_x, root_y = self.to_root(x, y)
        result = subprocess.run(["convert", path, "-crop", f"{width}x{height}+{root_x}+{root_y}", "+repage",
                                 "-depth", "8", "rgb:-"], capture_output=True, check=True, timeout=60)
        if len(result.stdout) != width * height * 3:
            raise AssertionError(f"the crop of {path} has {len(result.stdout)} bytes")
        return result.stdout

    def look(self, rect, state, attempts=5, pointer_away=True):
        """The pixels of a client rectangle from a settled screenshot saved for the given state.
        On a busy machine a redraw may take longer than the settle time, so the look counts once
        two screenshots in a row agree. With pointer_away false the pointer stays where it is, for
        looks that depend on it."""
        if pointer_away:
            self.move_away()
        self.sync()
        time.sleep(SETTLE)
        previous = self._crop(self.screenshot(state), rect)
        for _ in range(attempts):
            time.sleep(SETTLE)
            current = self._crop(self.screenshot(state), rect)
            if current == previous:
                return current
            previous = current
        raise AssertionError(f"the window kept changing in state {state}")


class WindowTestCase(unittest.TestCase):
    """Tests that share one X server per class and end every program they started."""

    @classmethod
    def setUpClass(cls):
        cls.server = XServer()

    @classmethod
    def tearDownClass(cls):
        cls.server.close()

    def setUp(self):
        self.programs = []

    def tearDown(self):
        for program in self.programs:
            program.close()

    def launch(self, variable, arguments=(), sbin=None, name="program", **options):
        """Starts the built program that the build names in variable; tearDown ends it. The
        options are those of Program."""
        program = Program(self.server, build_path(variable), arguments, sbin=sbin,
                          name=f"{name}-{self._testMethodName}", **options)
        self.programs.append(program)
        return program
