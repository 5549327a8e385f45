"""The program on GNOME 43: headless gnome-shell with GNOME's portals. The
first capture's question ("Allow Applications to Take Screenshots?") is
answered beforehand in the permission store, as the user's earlier choice:
an allow gives the overlay, a denial a notice that points at the privacy
settings, and neither leaves GNOME's file behind in the home folder."""

import os
import unittest

import gnomesession


@unittest.skipIf(gnomesession.missing_tools(), f"missing: {gnomesession.missing_tools()}")
class GnomeSessionTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.session = gnomesession.GnomeSession()
        cls.g = cls.session.__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.session.__exit__(None, None, None)

    def setUp(self):
        # A program of its own per case: nothing but the keyboard, which
        # this rig does not drive, closes an overlay.
        self.g.start_zelcap()
        self.g.wait_for(
            lambda: self.g.windows_titled("Zelcap"),
            timeout=30,
            what="main window",
            alive=self.g.program,
        )

    def tearDown(self):
        self.g.program.terminate()
        self.g.program.wait(timeout=10)
        self.g.wait_for(lambda: not self.g.windows(), what="the windows to go")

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
                lambda: [w for w in self.g.windows_titled("Form1") if w[2] and w[3] == screen],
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
        self.g.wait_for(lambda: self.g.windows_titled("系统提示"), timeout=20, what="the notice")
        self.assertEqual(self.g.windows_titled("Form1"), [])
        # GNOME answers a denial with 2; the program tells it from a
        # breakdown by the stored answer.
        self.assertIn("screenshots are denied to this program (response 2 )", self.g.log())
        self.assertEqual(self.stray_files(), [])


if __name__ == "__main__":
    unittest.main()
