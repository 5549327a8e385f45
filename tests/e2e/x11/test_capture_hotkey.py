"""Arming, the Home hotkey and the frozen-screen overlay, seen from outside."""

import os
import subprocess
import time
import unittest

from harness.pictures import pixels_equal
from harness.titles import MAIN_TITLE, NOTICE_TITLE, title_pattern
from harness.xsession import X11TestCase

WIDTH, HEIGHT = 1024, 768


class KeyLogger:
    """An xev window that records the keys it receives."""

    def __init__(self, x):
        self.x = x
        self.log = open(os.path.join(x.tmp, "xev.log"), "w+")
        self.proc = subprocess.Popen(
            ["xev", "-name", "keylogger", "-event", "keyboard"],
            env=x.env,
            stdout=self.log,
            stderr=subprocess.DEVNULL,
        )
        self.window = x.wait_for(
            lambda: x.window_ids("^keylogger$"), timeout=10, what="key logger"
        )[0]

    def focus(self):
        self.x.activate(self.window)

    def saw(self, keysym_name):
        """True once the window has received a press of that key."""
        self.log.flush()
        with open(self.log.name) as f:
            text = f.read()
        return f"{keysym_name})" in text and "KeyPress" in text

    def close(self):
        self.proc.terminate()
        self.proc.wait()
        self.log.close()


class CaptureHotkeyTest(X11TestCase):
    def test_home_while_disarmed_opens_nothing_and_reaches_focused_window(self):
        logger = KeyLogger(self.x)
        logger.focus()
        self.x.key("Home")
        self.x.wait_for(lambda: logger.saw("Home"), what="Home at the focused window")
        time.sleep(0.3)
        self.assertEqual(self.overlays(), [])
        logger.close()

    def test_armed_home_opens_full_screen_overlay_with_the_frozen_screen(self):
        self.x.arm()
        # Park the pointer in a corner so the comparison is about pixels only.
        self.x.move(WIDTH - 1, HEIGHT - 1)
        self.x.key("Home")
        overlay = self.x.wait_for(self.overlays, what="overlay")[0]
        self.assertEqual(overlay.frame, (0, 0, WIDTH, HEIGHT))
        self.assertIn("_NET_WM_STATE_SKIP_TASKBAR", self.x.window_state(overlay.id))
        # The main window was on screen when the hotkey fired: compare the
        # overlay against the root as it was, main window included.
        time.sleep(0.3)
        shot = self.x.capture(overlay.id)
        expected = os.path.join(self.x.tmp, "expected.png")
        # What the overlay shows is what the screen showed: close it and
        # compare with the screen as it is again.
        self.x.key("Escape")
        self.x.wait_for(lambda: not self.overlays(), what="overlay to close")
        time.sleep(0.2)
        self.x.capture("root", expected)
        self.assertTrue(pixels_equal(shot, expected), "overlay differs from the screen")

    def test_home_again_brings_the_open_overlay_forward_and_opens_no_other(self):
        logger = KeyLogger(self.x)
        self.x.arm()
        self.x.key("Home")
        overlay = self.x.wait_for(self.overlays, what="overlay")[0].id
        # Another window takes the focus over the overlay; Home gives it back.
        logger.focus()
        self.x.wait_for(lambda: self.active_window() == logger.window, what="key logger active")
        self.x.key("Home")
        self.x.wait_for(lambda: self.active_window() == overlay, what="overlay active again")
        time.sleep(0.3)
        self.assertEqual([w.id for w in self.overlays()], [overlay])
        self.x.key("Escape")
        self.x.wait_for(lambda: not self.overlays(), what="overlay closed")
        logger.close()

    def test_holding_home_opens_one_overlay(self):
        self.x.arm()
        # Held past the auto-repeat delay, the key repeats about 25 times a second.
        self.x.run("xdotool", "keydown", "Home")
        time.sleep(1.2)
        self.x.run("xdotool", "keyup", "Home")
        self.x.wait_for(self.overlays, what="overlay")
        # A second press after it: every press the held key made is handled
        # by the time this one is.
        self.x.key("Home")
        time.sleep(0.5)
        self.assertEqual(len(self.overlays()), 1)

    def active_window(self):
        out = self.x.run("xdotool", "getactivewindow", check=False).strip()
        return int(out) if out else None

    def test_home_with_numlock_on_still_opens_the_overlay(self):
        self.x.arm()
        self.x.key("Num_Lock")
        try:
            self.x.key("Home")
            self.x.wait_for(self.overlays, what="overlay with NumLock on")
            self.x.key("Escape")
            self.x.wait_for(lambda: not self.overlays(), what="overlay to close")
        finally:
            self.x.key("Num_Lock")

    def test_modified_home_is_not_taken_while_armed(self):
        self.x.arm()
        logger = KeyLogger(self.x)
        logger.focus()
        for combination in ("ctrl+Home", "shift+Home", "alt+Home"):
            self.x.key(combination)
        self.x.wait_for(lambda: logger.saw("Home"), what="modified Home at the focused window")
        time.sleep(0.3)
        self.assertEqual(self.overlays(), [])
        logger.close()

    def test_disarming_gives_home_back_to_other_programs(self):
        self.x.arm()
        self.x.disarm()
        logger = KeyLogger(self.x)
        logger.focus()
        self.x.key("Home")
        self.x.wait_for(lambda: logger.saw("Home"), what="Home at the focused window")
        self.assertEqual(self.overlays(), [])
        logger.close()

    def test_arming_while_another_program_holds_home_stays_disarmed_and_says_so(self):
        self.x.arm()
        first = self.x.main_window()
        # A copy with a runtime folder of its own is not the same instance:
        # it starts beside the first, as another program would.
        other_runtime = os.path.join(self.x.tmp, "other-runtime")
        os.makedirs(other_runtime, mode=0o700)
        said = os.path.join(self.x.tmp, "other-zelcap.log")
        with open(said, "w") as output:
            other = subprocess.Popen(
                [os.environ["ZELCAP_BIN"]],
                env={**self.x.env, "XDG_RUNTIME_DIR": other_runtime},
                stdout=output,
                stderr=subprocess.STDOUT,
            )
        try:
            try:
                second = self.x.wait_for(
                    lambda: [w for w in self.x.window_ids(title_pattern(MAIN_TITLE)) if w != first],
                    timeout=30,
                    what="second main window",
                    alive=other,
                )[0]
            except AssertionError as error:
                with open(said, errors="replace") as f:
                    raise AssertionError(f"{error}; it said: {f.read()[-2000:]}") from None
            self.x.activate(second)
            self.x.key("alt+r")
            box = self.x.wait_for(
                lambda: self.x.window_ids(title_pattern(NOTICE_TITLE)), what="notice"
            )[0]
            self.x.activate(box)
            self.x.key("Return")
            self.x.wait_for(
                lambda: not self.x.window_ids(title_pattern(NOTICE_TITLE)), what="notice closed"
            )
            # Home still belongs to the first program.
            self.x.key("Home")
            self.x.wait_for(lambda: len(self.overlays()) == 1, what="one overlay")
        finally:
            other.terminate()
            other.wait()


if __name__ == "__main__":
    unittest.main(verbosity=2)
