"""For tests that run our programs as a person does. Their first argument is the build folder."""

import os
import queue
import subprocess
import sys
import tempfile
import threading
import time
import unittest
from pathlib import Path

BUILD = Path(sys.argv.pop(1))
QUORVEL = BUILD / "bin/quorvel"
PATIENCE = 60


class Case(unittest.TestCase):
    def setUp(self):
        self.folder = Path(self.enterContext(tempfile.TemporaryDirectory()))
        self.env = dict(os.environ)

    def run_program(self, *words, **options):
        return subprocess.run(words, env=self.env, capture_output=True, text=True, **options)

    def start(self, *words, **options):
        process = self.enterContext(subprocess.Popen(words, env=self.env, text=True, **options))
        self.addCleanup(process.terminate)
        return process

    def start_display(self):
        """An X server, whose screen is the file Xvfb_screen0 in the test's folder."""
        server = self.start("Xvfb", "-displayfd", "1", "-screen", "0", "1280x1080x24", "-noreset",
                            "-fbdir", self.folder, stdout=subprocess.PIPE)
        self.env["DISPLAY"] = ":" + server.stdout.readline().strip()


class WindowCase(Case):
    """Real mouse and key events, under a real window manager. A window is 540 x 960."""

    def setUp(self):
        super().setUp()
        self.start_display()
        self.start("openbox", "--sm-disable", stderr=subprocess.DEVNULL)
        self.wait_until(lambda: self.run_program("xdotool", "get_desktop").returncode == 0)

    def open_app(self, program, title):
        app = self.app = self.start(program, "--data", self.folder, "--set", "log.verbose=true",
                                    stderr=subprocess.PIPE)
        log = self.log = queue.Queue()

        def read_log():
            try:
                for line in app.stderr:
                    log.put(line)
            except ValueError:  # The test has ended and closed the stream.
                pass

        self.reader = threading.Thread(target=read_log, daemon=True)
        self.reader.start()
        self.window = self.xdotool(f"search --sync --all --onlyvisible --pid {app.pid} "
                                   f"--name ^{title}$").strip()

    def xdotool(self, command):
        return self.run_program("xdotool", *command.split(), check=True, timeout=PATIENCE).stdout

    def at(self, x, y):
        return f"mousemove --window {self.window} {x} {y} "

    def wait_until(self, condition):
        deadline = time.monotonic() + PATIENCE
        while not condition():
            self.assertLess(time.monotonic(), deadline)
            time.sleep(0.05)

    def expect(self, text):
        """Reads the log up to a line with this text, and answers what it read."""
        lines = [self.log.get(timeout=PATIENCE)]
        while text not in lines[-1]:
            lines.append(self.log.get(timeout=PATIENCE))
        return "".join(lines)

    def assert_exits_cleanly(self):
        """Waits for the app to end, and shows the rest of its log when it fails or hangs."""
        try:
            code = self.app.wait(PATIENCE)
            self.reader.join(PATIENCE)
        except subprocess.TimeoutExpired:
            code = "still running"
        rest = []
        while not self.log.empty():
            rest.append(self.log.get())
        self.assertEqual(code, 0, "".join(rest[-40:]))
