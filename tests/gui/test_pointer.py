"""How the speed buttons follow the pointer in a real X server: highlighted while the pointer is
over one, drawn pressed while the left mouse button holds one with the pointer inside, also when
the pointer jumps in one motion between the text area and a button. The text area is a window of
its own inside the button surface, so such a jump reaches the surface as a crossing, not as a
motion over it."""

import unittest

import harness
from harness import BETWEEN_BUTTONS, MY_IP_BUTTON, QUIT_BUTTON, TEXT_AREA, center

BUTTON = center(MY_IP_BUTTON)
TEXT = center(TEXT_AREA)
# A point of the text area whose place within the text area's own window, taken as a place on the
# button surface, would lie on the first button: the button's centre, as far below the text area's
# top as the centre is below the window's.
TEXT_BELOW_BUTTON = (BUTTON[0], TEXT_AREA[1] + BUTTON[1])


class TestPointer(harness.WindowTestCase):
    def open(self, name):
        program = self.launch("VESPARIN_PROGRAM", name=f"pointer-{name}")
        program.wait_for_window()
        return program

    def reference_looks(self):
        """The first button normal, highlighted and pressed, each reached by moves within the
        button row, which the surface sees as motion."""
        with self.open("reference") as program:
            normal = program.look(MY_IP_BUTTON, "normal")
            program.move(*BETWEEN_BUTTONS)
            program.sync()
            program.move(*BUTTON)
            hot = program.look(MY_IP_BUTTON, "hot", pointer_away=False)
            program.press()
            down = program.look(MY_IP_BUTTON, "down", pointer_away=False)
            # Released off the button: no click.
            program.move(*BETWEEN_BUTTONS)
            program.release()
        self.assertTrue(len({normal, hot, down}) == 3, "the three looks of a button are not distinct")
        return {"normal": normal, "hot": hot, "down": down}

    def test_button_look_follows_a_jump_at_once(self):
        def step(program, action):
            if action == "press":
                program.press()
            elif action == "release":
                program.release()
            else:
                program.move(*action)
            # The program handles each step before the next one comes, so that a move is one jump.
            program.sync()

        # (what happens, the steps, the look of the first button right after the last step)
        cases = [
            ("from the text area onto the button", [TEXT, BUTTON], "hot"),
            ("from the button into the text area", [BUTTON, TEXT], "normal"),
            ("held button, pointer into the text area", [BUTTON, "press", TEXT], "down-left"),
            ("held button, into the text area and back", [BUTTON, "press", TEXT, BUTTON], "down"),
            ("moves within the text area below the button", [TEXT, TEXT_BELOW_BUTTON], "normal"),
            ("pressed in the text area, onto the button", [TEXT, "press", BUTTON], "normal"),
            ("held button released in the text area, back onto it", [BUTTON, "press", TEXT, "release", BUTTON],
             "hot"),
        ]
        looks = self.reference_looks()
        looks["down-left"] = looks["normal"]
        for description, steps, expected in cases:
            with self.subTest(description):
                with self.open(description.replace(" ", "-").replace(",", "")) as program:
                    for action in steps:
                        step(program, action)
                    seen = program.look(MY_IP_BUTTON, "after", pointer_away=False)
                    self.assertTrue(seen == looks[expected],
                                    f"the button does not look {expected}: "
                                    + ", ".join(name for name, look in looks.items() if look == seen))
                    program.release()

    def test_release_in_the_text_area_after_a_jump_clicks_nothing(self):
        with self.open("release-in-text") as program:
            program.move(*center(QUIT_BUTTON))
            program.sync()
            program.press()
            program.sync()
            program.move(*TEXT)
            program.sync()
            program.release()
            program.sync()
            self.assertTrue(program.running(), f"the program ended; stderr: {program.stderr()!r}")
            # The button took the release as the end of the press and clicks again.
            program.click(*center(QUIT_BUTTON))
            status, stderr = program.wait_exit()
            self.assertEqual(status, 0, f"stderr: {stderr!r}")


if __name__ == "__main__":
    unittest.main()
