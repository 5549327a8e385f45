"""The program on GNOME 43: headless gnome-shell with GNOME's portals. The
first capture's question ("Allow Applications to Take Screenshots?") is
answered beforehand in the permission store, as the user's earlier choice:
an allow gives the overlay, a denial a notice that points at the privacy
settings, and neither leaves GNOME's file behind in the home folder."""

import os
import unittest

from harness import gnomesession
from harness.titles import NOTICE_TITLE, OVERLAY_TITLE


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


if __name__ == "__main__":
    unittest.main()
