"""The frozen screen on a wlroots desktop: sway offers wlr-screencopy, so the
program reads the output straight from the compositor into shared memory,
with no portal and no file between the command and the overlay. What the
overlay shows and what it copies are compared with grim's picture of the
same output, pixel for pixel."""

import os
import subprocess
import unittest

from harness import wlsession
from harness.pictures import pixels_equal
from harness.toolbar_geometry import button_center
from harness.titles import OVERLAY_TITLE

LEFT, TOP, RIGHT, BOTTOM = 500, 300, 900, 560
COPY_EXIT = button_center((LEFT, TOP, RIGHT, BOTTOM), "copy_exit", wlsession.HEIGHT)


def files_under(folder):
    return {os.path.join(root, name) for root, _, names in os.walk(folder) for name in names}


class ScreencopyTest(wlsession.WaylandTestCase):
    def overlays(self):
        return self.w.windows_titled(OVERLAY_TITLE)

    def test_capture_copies_the_output_exactly_with_no_file_in_between(self):
        self.assertIn(
            "screen grabs: wlr-screencopy",
            self.w.log(),
            "the program did not choose the compositor's screen copy",
        )
        home = self.w.env["HOME"]
        files_before = files_under(home)
        self.w.wait_cursor_hidden()
        before = self.w.screenshot("before.png")
        self.assertEqual(self.w.zelcap("--capture"), 0)
        try:
            self.w.wait_for(
                lambda: [o for o in self.overlays() if o.focused and o.fullscreen],
                timeout=15,
                what="focused full-screen overlay",
            )
        except AssertionError as error:
            raise AssertionError(f"{error}; the program said: {self.w.log()[-2000:]}") from None
        # The overlay shows the output as it was, every pixel.
        self.assertTrue(
            pixels_equal(self.w.screenshot("shown.png"), before),
            "the overlay differs from grim's picture",
        )
        self.w.drag((LEFT, TOP), (RIGHT, BOTTOM))
        self.w.click(*COPY_EXIT)
        self.w.wait_for(lambda: not self.overlays(), what="overlay to close")
        png = self.w.wait_for(self.w.clipboard, what="picture on the clipboard")
        copied = os.path.join(self.w.tmp, "copied.png")
        with open(copied, "wb") as f:
            f.write(png)
        expected = os.path.join(self.w.tmp, "expected.png")
        subprocess.run(
            [
                "convert",
                before,
                "-crop",
                f"{RIGHT - LEFT}x{BOTTOM - TOP}+{LEFT}+{TOP}",
                "+repage",
                expected,
            ],
            check=True,
        )
        self.assertTrue(pixels_equal(copied, expected), "the copied region differs from grim's")
        # No picture file was written on the way.
        self.assertEqual(files_under(home) - files_before, set())


if __name__ == "__main__":
    unittest.main(verbosity=2)
