"""The program's start, its window, its input and the ways it ends, in a real X server."""

import os
import shlex
import subprocess
import tempfile
import time
import unittest

import harness
from harness import BETWEEN_BUTTONS, QUIT_BUTTON, TEXT_AREA, TITLE, WINDOW, center

LAYOUT_MISSING = ("Form resource TForm1 not found. For resourceless forms CreateNew constructor must be "
                  "used. See the global variable RequireDerivedFormResource.")

# A point on the root window outside the program's window.
OFF_WINDOW = (100, 100)


def on_quit(program):
    program.move(*center(QUIT_BUTTON))


class TestStartup(harness.WindowTestCase):
    def start(self, variable="VESPARIN_PROGRAM", arguments=()):
        return self.launch(variable, arguments, name="startup")

    def open(self, variable="VESPARIN_PROGRAM", arguments=()):
        program = self.start(variable, arguments)
        program.wait_for_window()
        return program

    def assert_ends_with_success(self, program):
        status, stderr = program.wait_exit()
        self.assertEqual(status, 0, f"stderr: {stderr!r}")

    def assert_window_as_laid_out(self, program):
        self.assertEqual(program.window.get_wm_name(), TITLE)
        self.assertEqual(program.geometry(), WINDOW)

    def test_window_has_its_title_place_and_size(self):
        program = self.open()
        self.assert_window_as_laid_out(program)
        program.settled_screenshot("window")

    def test_icon_carries_six_sizes(self):
        program = self.open()
        self.assertEqual(sorted(program.wait_for_icon(), reverse=True),
                         [(size, size) for size in (256, 128, 64, 48, 32, 16)])
        # The pictures alone: no old-style pixmap is drawn from the largest of them.
        self.assertFalse(program.has_icon_pixmap())

    def test_beenden_and_the_close_request_end_with_success(self):
        ways = [
            ("click on Beenden", lambda program: program.click(*center(QUIT_BUTTON))),
            ("WM_DELETE_WINDOW", lambda program: program.request_close()),
        ]
        for description, end in ways:
            with self.subTest(description):
                with self.open() as program:
                    end(program)
                    self.assert_ends_with_success(program)

    def test_gestures_that_are_no_click_on_beenden_end_nothing(self):
        def press_on_quit_release_between(program):
            on_quit(program)
            program.press()
            program.move(*BETWEEN_BUTTONS)
            program.release()

        def press_on_quit_release_off_window(program):
            on_quit(program)
            program.press()
            program.move_on_root(*OFF_WINDOW)
            program.release()

        def press_between_release_on_quit(program):
            program.move(*BETWEEN_BUTTONS)
            program.press()
            on_quit(program)
            program.release()

        def press_off_window_release_on_quit(program):
            program.move_on_root(*OFF_WINDOW)
            program.press()
            on_quit(program)
            program.release()

        gestures = [
            ("left press on Beenden, release between the buttons", press_on_quit_release_between),
            ("left press on Beenden, release off the window", press_on_quit_release_off_window),
            ("left press between the buttons, release on Beenden", press_between_release_on_quit),
            ("left press off the window, release on Beenden", press_off_window_release_on_quit),
            ("middle click on Beenden", lambda program: program.click(*center(QUIT_BUTTON), button=2)),
            ("right click on Beenden", lambda program: program.click(*center(QUIT_BUTTON), button=3)),
        ]
        for description, gesture in gestures:
            with self.subTest(description):
                with self.open() as program:
                    gesture(program)
                    program.sync()
                    time.sleep(harness.SETTLE)
                    self.assertTrue(program.running(), f"the program ended; stderr: {program.stderr()!r}")
                    self.assertTrue(self.server.windows_named(TITLE), "the window went away")
                    # The button still works after the gesture.
                    program.click(*center(QUIT_BUTTON))
                    self.assert_ends_with_success(program)

    def test_unknown_arguments_change_nothing(self):
        program = self.open(arguments=["--frobnicate", "foo"])
        self.assert_window_as_laid_out(program)
        program.click(*center(QUIT_BUTTON))
        self.assert_ends_with_success(program)

    def test_without_layout_no_window_appears_and_it_fails(self):
        program = self.start("VESPARIN_WITHOUT_LAYOUT")
        deadline = time.monotonic() + 2
        while time.monotonic() < deadline:
            self.assertEqual(self.server.mapped_windows(), [], "a window appeared")
            time.sleep(0.05)
        status, stderr = program.wait_exit()
        self.assertEqual(status, 1)
        self.assertIn(LAYOUT_MISSING, stderr)

    def test_without_icon_starts_normally_without_icon(self):
        program = self.open("VESPARIN_WITHOUT_ICON")
        self.assert_window_as_laid_out(program)
        # The icon comes in idle time after the map; by the time the program has answered and
        # then had a while to itself, one would be there.
        program.sync()
        time.sleep(harness.SETTLE)
        program.sync()
        self.assertEqual(program.icon_sizes(), [])
        program.click(*center(QUIT_BUTTON))
        status, stderr = program.wait_exit()
        self.assertEqual(status, 0)
        self.assertEqual(stderr, "")

    def test_display_that_cannot_be_opened_is_named_however_it_was_given(self):
        missing = ":59999"
        command = [*shlex.split(os.environ.get("VESPARIN_EMULATOR", "")), harness.build_path("VESPARIN_PROGRAM")]
        without_display = {name: value for name, value in os.environ.items() if name != "DISPLAY"}
        cases = [
            ("--display", harness.program_environment(without_display), ["--display", missing]),
            ("DISPLAY", harness.program_environment(without_display, DISPLAY=missing), []),
        ]
        for description, environment, arguments in cases:
            with self.subTest(description):
                result = subprocess.run([*command, *arguments], env=environment, stdin=subprocess.DEVNULL,
                                        capture_output=True, timeout=harness.EXIT_TIMEOUT)
                self.assertEqual(result.returncode, 1)
                self.assertIn(f"cannot open display {missing}", result.stderr.decode(errors="replace"))

    def test_starts_and_works_with_standard_error_closed_and_a_broken_style_file(self):
        # The toolkit warns about the style file as it starts; that warning must not go into the
        # X connection, which would otherwise be the first descriptor opened, 2.
        folder = tempfile.mkdtemp(prefix="vesparin-style-")
        self.addCleanup(os.rmdir, folder)
        style = os.path.join(folder, "gtkrc")
        with open(style, "w", encoding="utf-8") as file:
            file.write('style "broken" {\n  bg[NORMAL] =\n')
        self.addCleanup(os.remove, style)
        program = self.launch("VESPARIN_PROGRAM", name="startup", environment={"GTK2_RC_FILES": style},
                              stderr_closed=True)
        program.wait_for_window()
        self.assert_window_as_laid_out(program)
        program.type("hallo")
        self.assertEqual(program.text(), "hallo")
        program.click(*center(QUIT_BUTTON))
        self.assert_ends_with_success(program)

    def test_resizing_moves_and_resizes_no_control(self):
        program = self.open()
        buttons = (0, 0, WINDOW[2], TEXT_AREA[1])
        before = program.look(buttons, "before-resizing")
        program.window.configure(width=WINDOW[2] + 200, height=WINDOW[3] + 150)
        program.sync()
        self.assertEqual(program.geometry()[2:], (WINDOW[2] + 200, WINDOW[3] + 150))
        self.assertEqual(program.look(buttons, "resized"), before)
        # Right of the text area and below it lies the bare surface, as between the buttons.
        surface = program.look((*BETWEEN_BUTTONS, 1, 1), "resized")
        left, top, width, height = TEXT_AREA
        for rect in [(left + width + 10, top, 150, height), (left, top + height + 20, width, 100)]:
            with self.subTest(rect):
                self.assertEqual(program.look(rect, "resized"), surface * (rect[2] * rect[3]))
        # The buttons answer where they were laid out.
        program.click(*center(QUIT_BUTTON))
        self.assert_ends_with_success(program)

    def test_typing_lands_in_the_text_area(self):
        program = self.open()
        # No click first: the text area has the keyboard focus from the start.
        program.type("hallo")
        self.assertEqual(program.text(), "hallo")


if __name__ == "__main__":
    unittest.main()
