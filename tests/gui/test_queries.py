"""The two queries of /sbin/ifconfig, run by real clicks against a fake /sbin of the program's own
mount namespace."""

import unittest

import harness
from harness import COMPLETE_BUTTON, MY_IP_BUTTON

# What older German net-tools print for a machine with one network card and the loopback.
GERMAN_TWO_INTERFACES = harness.fixture("german-two-interfaces.txt")
ADDRESSES = "192.168.178.34  127.0.0.1  \n"

# Current net-tools print the address without the German marker.
CURRENT_NET_TOOLS = """\
eth0: flags=4163<UP,BROADCAST,RUNNING,MULTICAST>  mtu 1500
        inet 192.168.178.34  netmask 255.255.255.0  broadcast 192.168.178.255
"""

GOOD_OUTPUT = b"eth0      inet Adresse:10.1.2.3  Maske:255.0.0.0\n"


class TestQueries(harness.WindowTestCase):
    def setUp(self):
        super().setUp()
        self.sbin = harness.FakeSbin()
        self.addCleanup(self.sbin.close)

    def open(self, name):
        program = self.launch("VESPARIN_PROGRAM", sbin=self.sbin, name=f"queries-{name}")
        program.wait_for_window()
        return program

    def test_outputs_shown_by_both_buttons(self):
        # (name, output of ifconfig, text after "Meine IP", text after the listing)
        cases = [
            ("german", GERMAN_TWO_INTERFACES.encode(), ADDRESSES, GERMAN_TWO_INTERFACES),
            ("crlf", GERMAN_TWO_INTERFACES.replace("\n", "\r\n").encode(), ADDRESSES, GERMAN_TWO_INTERFACES),
            ("cr", GERMAN_TWO_INTERFACES.replace("\n", "\r").encode(), ADDRESSES, GERMAN_TWO_INTERFACES),
            ("empty", b"", "\n", ""),
            ("no-final-line-end", b"eins\n\nzwei", "\n", "eins\n\nzwei\n"),
            ("current-net-tools", CURRENT_NET_TOOLS.encode(), "\n", CURRENT_NET_TOOLS),
        ]
        for name, output, addresses, listing in cases:
            with self.subTest(name):
                self.sbin.prints(output)
                with self.open(name) as program:
                    program.click_button(MY_IP_BUTTON)
                    self.assertEqual(program.text(), addresses)
                    program.click_button(COMPLETE_BUTTON)
                    if name == "german":
                        program.settled_screenshot("listing")
                    self.assertEqual(program.text(), listing)
                    # Each button clears the text area before it shows its own text.
                    program.click_button(MY_IP_BUTTON)
                    self.assertEqual(program.text(), addresses)

    def test_command_that_cannot_run_shows_fehler_for_good(self):
        # (name, how the command is missing, the button that runs it)
        cases = [
            ("missing", self.sbin.missing, MY_IP_BUTTON),
            ("directory", self.sbin.directory, COMPLETE_BUTTON),
        ]
        for name, break_command, button in cases:
            with self.subTest(name):
                self.sbin.prints(GOOD_OUTPUT)
                with self.open(name) as program:
                    initial = program.look(MY_IP_BUTTON, "initial")
                    break_command()
                    program.click_button(button)
                    failed = program.look(MY_IP_BUTTON, "failed")
                    self.assertTrue(failed != initial, "the first button's caption did not change")

                    self.sbin.prints(GOOD_OUTPUT)
                    program.click_button(MY_IP_BUTTON)
                    self.assertEqual(program.text(), "10.1.2.3  \n")
                    program.click_button(COMPLETE_BUTTON)
                    self.assertEqual(program.text(), GOOD_OUTPUT.decode())
                    self.assertTrue(program.look(MY_IP_BUTTON, "after-good-runs") == failed,
                                    "the first button lost its failure caption")

    def test_without_the_null_device_a_run_shows_fehler(self):
        # The command's standard input and error output cannot be connected: that is a failure to
        # start it, not a command that ran and printed nothing.
        self.sbin.prints(GOOD_OUTPUT)
        program = self.launch("VESPARIN_PROGRAM", sbin=self.sbin, name="queries-empty-dev", empty_dev=True)
        program.wait_for_window()
        initial = program.look(MY_IP_BUTTON, "initial")
        program.click_button(MY_IP_BUTTON)
        self.assertEqual(program.text(), "\n")
        self.assertTrue(program.look(MY_IP_BUTTON, "failed") != initial,
                        "the first button's caption did not change")

    def test_command_without_execute_bit_gives_empty_output_and_no_fehler(self):
        self.sbin.not_executable()
        program = self.open("not-executable")
        initial = program.look(MY_IP_BUTTON, "initial")
        program.click_button(MY_IP_BUTTON)
        self.assertEqual(program.text(), "\n")
        program.click_button(COMPLETE_BUTTON)
        self.assertEqual(program.text(), "")
        self.assertTrue(program.look(MY_IP_BUTTON, "after-runs") == initial,
                        "the first button's caption changed")

    def test_large_output_is_listed_completely(self):
        lines = [f"Zeile {number:05d}: RX packets:{number * 7} errors:0 dropped:0" for number in range(20000)]
        self.sbin.prints("".join(line + "\n" for line in lines).encode())
        program = self.open("large")
        program.click_button(COMPLETE_BUTTON)
        program.settled_screenshot("listed")
        text = program.text()
        self.assertEqual(text.count("\n"), len(lines))
        self.assertEqual(text.split("\n")[:-1], lines)


if __name__ == "__main__":
    unittest.main()
