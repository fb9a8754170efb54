"""The first run in a real window. Usage: window_test.py BUILD_FOLDER"""

import json
import time
import unittest

from programs import PATIENCE, QUORVEL, WindowCase

# In pixels from the top left.
NEXT, CONSENT, GO = (130, 895), (72, 733), (270, 842)

IN_MAIN_SCENE = "im init time"
CRASH_NOTICED = "Crash Logging during start"


class FirstRun(WindowCase):
    def click_until(self, place, text):
        """Clicks until the log has the text: what is there may still be fading or sliding in."""
        def is_logged():
            self.xdotool(self.at(*place) + "click 1")
            time.sleep(1)
            return any(text in self.log.get() for _ in range(self.log.qsize()))
        self.wait_until(is_logged)

    def preference(self, key):
        return json.loads((self.folder / "preferences.json").read_text()).get(key)

    def log_packages(self):
        return [path for path in self.folder.glob("backend/**/velvane-logs/**/*") if path.is_file()]

    def close_window(self):
        self.xdotool(f"windowactivate --sync {self.window} key alt+F4")
        self.assert_exits_cleanly()

    def test_closing_is_no_crash_and_a_kill_is_one(self):
        self.open_app(QUORVEL, "Quorvel")
        self.click_until(NEXT, "User not found")
        self.assertEqual(self.preference("crashVal"), "crashed", "the first run is watched too")
        self.click_until(CONSENT, "clicked: GDPRConsentSliderUsername")
        self.xdotool(self.at(*GO) + "click 1")
        self.expect(IN_MAIN_SCENE)

        # A second start shows the running window and leaves it the data.
        second = self.run_program(QUORVEL, "--data", self.folder, "quorvel://s/abc12",
                                  timeout=PATIENCE)
        self.assertEqual((second.returncode, second.stderr), (0, ""))
        self.expect("Opened by a link while running")
        self.close_window()

        self.open_app(QUORVEL, "Quorvel")
        self.assertNotIn("crash test passed", self.expect(IN_MAIN_SCENE))
        self.assertEqual(self.log_packages(), [])
        self.app.kill()
        self.app.wait()

        self.open_app(QUORVEL, "Quorvel")
        self.expect(CRASH_NOTICED)
        self.assertEqual(len(self.log_packages()), 1)
        self.close_window()
        self.assertEqual(self.preference("DeviceSessions"), 3)


if __name__ == "__main__":
    unittest.main()
