"""The programs as a person meets them. Usage: runtime_test.py BUILD_FOLDER SUITE"""

import signal
import struct
import unittest
from pathlib import Path

from programs import BUILD, PATIENCE, QUORVEL, Case, WindowCase

WIDGETS = BUILD / "libexec/widgets"


class Driver(Case):
    def drive(self, *words, **options):
        return self.run_program(WIDGETS, "drive", "--data", self.folder, *words, **options)

    def test_every_widget_answers(self):
        result = self.drive("--shots", BUILD / "shots", Path(__file__).with_name("widgets.drive"))
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_a_failure_names_its_line(self):
        for script, complaint in [
            ("tap Nothing", '-:1: tap Nothing: "Nothing" is absent'),
            ("tap CameraTool", '"CameraTool" is off screen'),
            ("set widgets.covered true\nrestart\ntap Switch", '-:3: tap Switch: "Switch" is covered'),
            ("type NameField ##key", "a text has no translation: ##key"),
            ("type Switch text", '"Switch" takes no text'),
            ("# comment\n\nminimise\nrestart", "-:3: minimise: error logged: Minimised"),
            ("drag Pad 1 two 3", 'the form is "drag NAME DX DY SECONDS"'),
            ("until soon Pad", "the form is"),
            ("poke Pad", "unknown command"),
            ("pick $PHOTO", "no --photo was given"),
            ("include missing.drive", "-:1: include missing.drive: cannot read"),
        ]:
            with self.subTest(script):
                result = self.drive("-", input=script)
                self.assertEqual(result.returncode, 1)
                self.assertIn(complaint, result.stderr)


class Window(WindowCase):
    def setUp(self):
        super().setUp()
        self.open_app(WIDGETS, "Widgets")
        self.wait_until(lambda: self.shows_accent_at(*self.BUTTON))

    # In pixels from the top left of a window of 540 x 960.
    BUTTON, FIELD, PAD, LIST = (62, 160), (150, 372), (400, 500), (270, 760)

    def shows_accent_at(self, x, y):
        place = dict(line.split("=") for line in
                     self.xdotool(self.at(x, y) + "getmouselocation --shell").split())
        # The server draws the pointer into its screen: read the spot with the pointer elsewhere.
        self.xdotool("mousemove 0 0")
        dump = (self.folder / "Xvfb_screen0").read_bytes()
        header = struct.unpack(">20I", dump[:80])
        header_size, row_size, colours = header[0], header[12], header[19]
        offset = header_size + 12 * colours + int(place["Y"]) * row_size + 4 * int(place["X"])
        blue, green, red = dump[offset:offset + 3]
        return blue > 200 > red > green

    def test_mouse_and_keys_reach_the_app(self):
        for actions, logged in [
            (self.at(*self.BUTTON) + "click 1", "Clicks: 1"),
            (self.at(*self.PAD) + "mousedown 1 mousemove_relative -- -40 12 mouseup 1",
             "Dragged: -40, -12"),
            (self.at(370, 480) + "keydown ctrl mousedown 1 mousemove_relative 100 0 mouseup 1 "
             "keyup ctrl", "Pinch: 2.00"),
            (self.at(*self.LIST) + "click 5", "Scrolled: "),
            (self.at(*self.FIELD) + "click 1 type Adx", "Typed: Adx"),
            ("key BackSpace a", "Typed: Ada"),
            ("key Return", ""),
            ("key Escape", "Back: 1"),
            (f"windowminimize {self.window}", "Minimised"),
            (f"windowactivate --sync {self.window}", "Restored"),
        ]:
            self.xdotool(actions)
            if logged:
                self.expect(logged)

        # At half the size and too wide, the screen is scaled and centred.
        self.xdotool(f"windowsize --sync {self.window} 470 480")
        button = (100 + self.BUTTON[0] // 2, self.BUTTON[1] // 2)
        self.wait_until(lambda: self.shows_accent_at(*button))
        self.xdotool(self.at(*button) + "click 1")
        self.expect("Clicks: 2")

        self.xdotool("key alt+F4")
        self.expect("Quit")
        self.assert_exits_cleanly()

    def test_a_second_start_brings_the_running_window_back(self):
        # Without a task bar a minimised window is lost, and the user starts the app again.
        for link, heard in [([], "Started again: shown\n"),
                            (["quorvel://s/abc12"], "Started again: shown with a link")]:
            with self.subTest(link=link):
                self.xdotool(f"windowminimize --sync {self.window}")
                self.expect("Minimised")
                second = self.run_program(WIDGETS, "--data", self.folder, *link, timeout=PATIENCE)
                self.assertEqual((second.returncode, second.stderr), (0, ""))
                self.expect(heard)
                self.expect("Restored")
                self.wait_until(lambda: self.xdotool("getactivewindow").strip() == self.window)
                self.assertIn(self.window, self.xdotool(
                    f"search --all --onlyvisible --pid {self.app.pid} --name ^Widgets$"))

    def test_being_terminated_is_a_clean_exit(self):
        self.app.send_signal(signal.SIGTERM)
        self.expect("Quit")
        self.assert_exits_cleanly()


class CommandLine(Case):
    def assert_refused(self, complaint, *options):
        result = self.run_program(QUORVEL, "--data", self.folder, *options, timeout=PATIENCE)
        self.assertGreater(result.returncode, 0)
        self.assertRegex(result.stderr, rf"\Aquorvel: .*{complaint}.*\n\Z")

    def test_help_and_version_need_no_display(self):
        self.assertIn("--data", self.run_program(QUORVEL, "--help", check=True).stdout)
        self.assertRegex(self.run_program(QUORVEL, "--version", check=True).stdout, r"\d+\.\d+\.\d+")

    def test_what_keeps_it_from_starting_is_told_in_one_line(self):
        self.assert_refused("--colour", "--colour")
        self.assert_refused("nonsense", "--set", "nonsense")
        self.assert_refused("no display")
        self.env["DISPLAY"] = ":9999"
        self.assert_refused("display cannot be opened")

        self.start_display()
        self.env["__EGL_VENDOR_LIBRARY_FILENAMES"] = "/nowhere"
        self.assert_refused("OpenGL")

        (self.folder / "settings.toml").write_text("[unclosed")
        self.assert_refused("settings.toml")


if __name__ == "__main__":
    unittest.main()
