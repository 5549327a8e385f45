"""Two outputs in a Wayland session: `zelcap --capture` covers the output the
user works on, shows its pixels, keeps its bars on it and copies from it.

The program cannot ask where the pointer is while it is over another
program's window, so the output the user works on is the one the
compositor gives the focus: the test focuses each output in turn, as a
click on a window there would."""

import os
import subprocess
import unittest

from harness import wlsession
from harness.pictures import crop, pixels_equal
from harness.toolbar_geometry import button_center
from harness.titles import OVERLAY_TITLE

# (x, y, width, height): distinct sizes, the second lower than the first's
# top, so that a crop taken at the wrong offset shows.
OUTPUTS = [(0, 0, 1280, 800), (1280, 120, 1024, 768)]
# How alike two pictures of noise must be (normalised cross-correlation, 1
# for the same pixels) when one went through a resampling and back.
ALIKE = 0.5


class OutputChecks:
    """Capture on one output, a region near its bottom-right corner, copy
    and exit; `exact` False where the output's pixels reach the program
    resampled (an output beside one of a higher scale)."""

    def overlays(self):
        return self.w.windows_titled(OVERLAY_TITLE)

    def path(self, name):
        return os.path.join(self.w.tmp, name)

    def assertShows(self, picture, expected, exact, message):
        if exact:
            self.assertTrue(pixels_equal(picture, expected), message)
            return
        result = subprocess.run(
            ["compare", "-metric", "NCC", picture, expected, "null:"],
            stdout=subprocess.PIPE,
            stderr=subprocess.PIPE,
        )
        self.assertGreater(float(result.stderr.split()[0]), ALIKE, message)

    def capture_and_copy(self, index, exact=True):
        x, y, w, h = self.OUTPUTS[index][:4]
        scale = self.OUTPUTS[index][4] if len(self.OUTPUTS[index]) > 4 else 1
        self.w.focus_output(index)
        self.w.wait_cursor_hidden()
        before = self.w.screenshot(f"before-{index}.png", output=index)
        self.assertEqual(self.w.zelcap("--capture"), 0)
        overlay = self.w.wait_for(
            lambda: [o for o in self.overlays() if o.focused and o.fullscreen],
            timeout=15,
            what="focused full-screen overlay",
        )[0]
        self.assertEqual(overlay.rect, (x, y, w, h))
        shown = self.w.screenshot(f"shown-{index}.png", output=index)
        self.assertShows(shown, before, exact, "overlay differs from its output")

        # A region near the bottom-right corner: no room below it, so the
        # toolbar goes inside, still on this output.
        left, top, right, bottom = w - 320, h - 110, w - 20, h - 10
        self.w.drag((x + left, y + top), (x + right, y + bottom))
        bx, by = button_center((left, top, right, bottom), "copy_exit", h)
        self.w.click(x + bx, y + by)
        self.w.wait_for(lambda: not self.overlays(), what="copy and exit to close")
        png = self.w.wait_for(self.w.clipboard, what="picture on the clipboard")
        copied = self.path(f"copied-{index}.png")
        with open(copied, "wb") as f:
            f.write(png)
        # The region in the output's own pixels.
        expected = crop(
            before,
            left * scale,
            top * scale,
            (right - left) * scale,
            (bottom - top) * scale,
            self.path(f"expected-{index}.png"),
        )
        self.assertShows(
            copied, expected, exact, f"clipboard differs from output {index + 1}'s region"
        )
        # The next round must not read this one's picture.
        self.w.run("wl-copy", "--clear")


class WaylandTwoOutputsTest(OutputChecks, wlsession.WaylandTestCase):
    OUTPUTS = OUTPUTS

    def test_capture_covers_the_focused_output_and_copies_from_it(self):
        for index in (1, 0):
            with self.subTest(output=index + 1):
                self.capture_and_copy(index)


class WaylandMixedScalesTest(OutputChecks, wlsession.WaylandTestCase):
    # The second output at scale 2: 2048 x 1536 pixels in 1024 x 768 of the
    # layout. sway's screen copy gives each output at its own pixels, so
    # both come through exactly. (The portal draws the whole desktop at the
    # highest scale: there the first's came upscaled and the program scaled
    # them back, no longer exact.)
    OUTPUTS = [OUTPUTS[0], OUTPUTS[1] + (2,)]

    def test_each_output_shows_and_copies_its_own_pixels(self):
        for index in (1, 0):
            with self.subTest(output=index + 1):
                self.capture_and_copy(index)


if __name__ == "__main__":
    unittest.main(verbosity=2)
