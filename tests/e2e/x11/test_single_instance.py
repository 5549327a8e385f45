"""One instance per user: later starts hand their request to the running one."""

import os
import signal
import subprocess
import unittest

from harness.pictures import crop, pixels_equal
from harness.toolbar_geometry import button_center
from harness.xsession import X11TestCase
from harness.titles import MAIN_TITLE, title_pattern


class SingleInstanceTest(X11TestCase):
    def start_again(self, *options, env=None):
        """Runs a later start to its end; returns its exit status."""
        return subprocess.run(
            [os.environ["ZELCAP_BIN"], *options],
            env=env or self.x.env,
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
            timeout=20,
        ).returncode

    def test_second_start_brings_the_hidden_main_window_back_and_exits(self):
        window = self.x.main_window()
        self.x.run("xdotool", "windowminimize", "--sync", str(window))
        self.x.wait_for(
            lambda: not self.x.window_ids(title_pattern(MAIN_TITLE)), what="main window hidden"
        )
        self.assertEqual(self.start_again(), 0)
        self.x.wait_for(
            lambda: self.x.window_ids(title_pattern(MAIN_TITLE)), what="main window back"
        )
        self.assertEqual(self.x.window_ids(title_pattern(MAIN_TITLE)), [window])
        self.assertIsNone(self.x.program.poll())

    def test_capture_option_opens_the_frozen_screen_while_disarmed(self):
        # The pointer in a corner keeps the comparison about pixels only.
        self.x.move(self.WIDTH - 1, self.HEIGHT - 1)
        expected = self.x.capture("root")
        self.assertEqual(self.start_again("--capture"), 0)
        overlay = self.x.wait_for(self.overlays, what="overlay")[0]
        self.assertEqual(overlay.frame, (0, 0, self.WIDTH, self.HEIGHT))
        self.assertTrue(
            pixels_equal(self.x.capture(overlay.id), expected), "overlay differs from the screen"
        )
        # It is an ordinary overlay: "复制退出" puts the region on the
        # clipboard.
        self.x.drag((100, 120), (300, 250))
        self.x.click(*button_center((100, 120, 300, 250), "copy_exit", self.HEIGHT))
        self.x.wait_for(lambda: not self.overlays(), what="overlay to close")
        png = self.x.wait_for(self.x.clipboard, what="region on the clipboard")
        region = os.path.join(self.x.tmp, "region.png")
        with open(region, "wb") as f:
            f.write(png)
        cropped = crop(expected, 100, 120, 200, 130, os.path.join(self.x.tmp, "cropped.png"))
        self.assertTrue(pixels_equal(region, cropped), "copied region differs")

    def test_capture_option_with_none_running_starts_one_that_opens_the_overlay(self):
        self.x.program.terminate()
        self.x.program.wait()
        self.x.wait_for(
            lambda: not self.x.window_ids(title_pattern(MAIN_TITLE)), what="first program gone"
        )
        first = subprocess.Popen(
            [os.environ["ZELCAP_BIN"], "--capture"],
            env=self.x.env,
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
        )
        try:
            self.x.wait_for(self.overlays, timeout=20, what="overlay")
            self.assertTrue(self.x.window_ids(title_pattern(MAIN_TITLE)))
            self.x.key("Escape")
            self.x.wait_for(lambda: not self.overlays(), what="overlay closed")
            self.assertIsNone(first.poll())
        finally:
            first.terminate()
            first.wait()

    def test_instance_killed_outright_is_replaced_by_the_next_start(self):
        self.x.program.send_signal(signal.SIGKILL)
        self.x.program.wait()
        self.x.wait_for(
            lambda: not self.x.window_ids(title_pattern(MAIN_TITLE)), what="main window gone"
        )
        self.x.start_zelcap()
        self.assertEqual(self.start_again("--capture"), 0)
        self.x.wait_for(self.overlays, what="overlay from the new instance")


if __name__ == "__main__":
    unittest.main(verbosity=2)
