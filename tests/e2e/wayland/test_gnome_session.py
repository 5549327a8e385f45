"""The program on GNOME 43: headless gnome-shell with GNOME's portals. The
first capture's question ("Allow Applications to Take Screenshots?") is
answered beforehand in the permission store, as the user's earlier choice:
an allow gives the overlay, a denial a notice, and neither leaves GNOME's
file behind in the home folder. After a denial the notice offers to ask
again: the user takes it, arms, allows in GNOME's own question, and
captures."""

import os
import time
import unittest

from harness import gnomesession
from harness.titles import MAIN_TITLE, NOTICE_TITLE, OVERLAY_TITLE


class GnomeSessionTest(gnomesession.GnomeTestCase):
    def stray_files(self):
        # Where GNOME writes the picture it names in its answer.
        return [n for n in os.listdir(self.g.home) if n.lower().endswith(".png")]

    def capture(self):
        self.assertEqual(self.g.zelcap("--capture"), 0)

    def test_allowed_capture_opens_the_overlay_and_leaves_no_file(self):
        self.g.set_screenshot_permission("yes")
        self.capture()
        try:
            # Full screen; not focused: a capture command started from
            # outside the desktop carries no activation token, and GNOME
            # keeps the focus where it was.
            screen = (0, 0, gnomesession.WIDTH, gnomesession.HEIGHT)
            self.g.wait_for(
                lambda: [
                    w
                    for w in self.g.windows_titled(OVERLAY_TITLE)
                    if w.fullscreen and w.rect == screen
                ],
                timeout=20,
                what="full-screen overlay",
            )
        except AssertionError as error:
            raise AssertionError(
                f"{error}; windows: {self.g.windows()}; the program said: "
                f"{self.g.log().splitlines()[-5:]}"
            ) from None
        self.assertEqual(self.stray_files(), [])

    def test_denied_capture_says_so_and_leaves_no_file(self):
        self.g.set_screenshot_permission("no")
        self.capture()
        self.g.wait_for(lambda: self.g.windows_titled(NOTICE_TITLE), timeout=20, what="the notice")
        self.assertEqual(self.g.windows_titled(OVERLAY_TITLE), [])
        # GNOME answers a denial with 2; the program tells it from a
        # breakdown by the stored answer.
        self.assertIn("screenshots are denied to this program (response 2 )", self.g.log())
        self.assertEqual(self.stray_files(), [])

    def wait_focused(self, title, what):
        self.g.wait_for(
            lambda: [w for w in self.g.windows_titled(title) if w.focused], timeout=20, what=what
        )
        # GNOME marks the window focused before its keyboard focus reaches
        # the program: keys sent at once were lost.
        time.sleep(0.5)

    def focus_main_window(self, keyboard):
        """A click into it. A program started from outside the desktop, with
        no activation token, maps its window without the focus; the pointer
        rests in the middle of the monitor, where the window opens."""
        if not [w for w in self.g.windows_titled(MAIN_TITLE) if w.focused]:
            keyboard.click()
        self.wait_focused(MAIN_TITLE, "the main window focused")

    def test_denied_then_asked_again_and_allowed_captures(self):
        self.g.set_screenshot_permission("no")
        keyboard = self.g.keyboard()
        self.addCleanup(keyboard.close)
        self.focus_main_window(keyboard)
        self.capture()
        self.wait_focused(NOTICE_TITLE, "the notice focused")
        # "重新询问(&A)": the program forgets its own stored answer.
        # GNOME can report the notice focused before its keyboard focus has
        # reached the program (see wait_focused); a key lost then is pressed
        # again while the notice is still up, as a person would.
        for attempt in range(3):
            keyboard.press("Alt", "a")
            try:
                self.g.wait_for(
                    lambda: self.g.screenshot_permission() is None,
                    timeout=5,
                    what="the stored denial to go",
                )
                break
            except AssertionError:
                if attempt == 2 or not self.g.windows_titled(NOTICE_TITLE):
                    raise
        self.g.wait_for(lambda: not self.g.windows_titled(NOTICE_TITLE), what="the notice to close")
        # Arming: no global key on GNOME 43, so a notice says how to bind
        # the capture command, and GNOME asks its question once more.
        self.focus_main_window(keyboard)
        keyboard.press("Alt", "r")
        self.g.wait_for(self.g.shell_dialog_up, timeout=20, what="GNOME's question")
        # The focus starts on "Deny"; the next button is "Allow".
        keyboard.press("Tab")
        keyboard.press("Return")
        self.g.wait_for(
            lambda: self.g.screenshot_permission() == "yes", timeout=20, what="the allow stored"
        )
        screen = (0, 0, gnomesession.WIDTH, gnomesession.HEIGHT)

        def overlay():
            return [
                w for w in self.g.windows_titled(OVERLAY_TITLE) if w.fullscreen and w.rect == screen
            ]

        # GNOME stores the answer before it shoots the screen for the
        # arming's own request; until that answer reaches the program, a
        # capture is dropped as one asked for while a grab is under way, and
        # the user presses the key again.
        try:
            for _ in range(4):
                self.capture()
                try:
                    self.g.wait_for(overlay, timeout=8, what="full-screen overlay")
                    break
                except AssertionError:
                    pass
            self.g.wait_for(overlay, timeout=1, what="full-screen overlay")
        except AssertionError as error:
            raise AssertionError(
                f"{error}; windows: {self.g.windows()}; the program said: "
                f"{self.g.log().splitlines()[-5:]}"
            ) from None
        self.assertEqual(self.stray_files(), [])


if __name__ == "__main__":
    unittest.main()
