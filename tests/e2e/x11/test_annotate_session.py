"""A person's whole annotation session on the overlay, checked from outside:
the clipboard (or the saved file) must hold exactly the annotated region."""

import os
import time
import unittest

from harness.pictures import pixel, pixels_equal
from harness.toolbar_geometry import button_center, swatch_center
from harness.xsession import X11TestCase

WIDTH, HEIGHT = 1024, 768
# The region is dragged from (300, 200) to (700, 460).
LEFT, TOP, RIGHT, BOTTOM = REGION = 300, 200, 700, 460
BLUE_SWATCH = 13

RECT_FROM, RECT_TO = (350, 250), (450, 330)
ARROW_FROM, ARROW_TO = (380, 400), (600, 400)
TEXT_AT = (500, 260)
# Where the written text may lie, generously.
TEXT_BOX = (496, 256, 190, 34)  # x, y, w, h


class AnnotateSessionTest(X11TestCase):
    def button(self, name):
        self.x.click(*button_center(REGION, name, HEIGHT))
        time.sleep(0.2)

    def path(self, name):
        return os.path.join(self.x.tmp, name)

    def annotate(self):
        """Everything up to the final button; returns the expected region."""
        x = self.x
        x.open_overlay_with_home(settle=0.4)
        frozen = x.capture("root", self.path("frozen.png"))

        x.drag((LEFT, TOP), (RIGHT, BOTTOM))
        self.button("rectangle")
        x.drag(RECT_FROM, RECT_TO)
        x.click(*swatch_center(REGION, BLUE_SWATCH, HEIGHT))
        time.sleep(0.1)
        self.button("arrow")
        x.drag(ARROW_FROM, ARROW_TO)
        self.button("text")
        x.click(*TEXT_AT)
        time.sleep(0.3)
        x.type_text("Zelcap 123")
        time.sleep(0.2)
        x.click(620, 420)  # the next click writes the text
        time.sleep(0.3)
        written = x.capture("root", self.path("written.png"))
        self.button("undo")
        time.sleep(0.2)
        undone = x.capture("root", self.path("undone.png"))
        self.button("redo")
        time.sleep(0.3)
        shown = x.capture("root", self.path("shown.png"))

        # Undo took the text away and redo brought it back.
        tx, ty, tw, th = TEXT_BOX
        box = f"{tw}x{th}+{tx}+{ty}"
        crops = {}
        for name, picture in (
            ("frozen", frozen),
            ("written", written),
            ("undone", undone),
            ("shown", shown),
        ):
            crops[name] = self.path(f"text-{name}.png")
            x.run("convert", picture, "-crop", box, "+repage", crops[name])
        self.assertFalse(pixels_equal(crops["written"], crops["frozen"]), "no text written")
        self.assertTrue(pixels_equal(crops["undone"], crops["frozen"]), "undo kept text")
        self.assertTrue(pixels_equal(crops["shown"], crops["written"]), "redo lost text")

        # The expected region: the frozen screen, the red rectangle's exact
        # outline, and the blue arrow and the text as the overlay showed them.
        expected = self.path("expected.png")
        (rx0, ry0), (rx1, ry1) = RECT_FROM, RECT_TO
        ax0, ay = ARROW_FROM
        ax1 = ARROW_TO[0]
        arrow_box = f"{ax1 - ax0 + 5}x{15}+{ax0 - 2}+{ay - 7}"
        x.run(
            "convert",
            frozen,
            "+antialias",
            "-fill",
            "#ff0000",
            "-stroke",
            "none",
            "-draw",
            f"rectangle {rx0},{ry0} {rx1},{ry0}",
            "-draw",
            f"rectangle {rx0},{ry1} {rx1},{ry1}",
            "-draw",
            f"rectangle {rx0},{ry0} {rx0},{ry1}",
            "-draw",
            f"rectangle {rx1},{ry0} {rx1},{ry1}",
            "(",
            shown,
            "-crop",
            arrow_box,
            ")",
            "-geometry",
            f"+{ax0 - 2}+{ay - 7}",
            "-composite",
            "(",
            shown,
            "-crop",
            box,
            ")",
            "-geometry",
            f"+{tx}+{ty}",
            "-composite",
            "-crop",
            f"{RIGHT - LEFT}x{BOTTOM - TOP}+{LEFT}+{TOP}",
            "+repage",
            expected,
        )
        # The arrow itself: its shaft and both head ends in blue.
        for px, py in (
            (ax0, ay),
            ((ax0 + ax1) // 2, ay),
            (ax1, ay),
            (ax1 - 10, ay - 5),
            (ax1 - 10, ay + 5),
        ):
            self.assertEqual(pixel(expected, px - LEFT, py - TOP), (0, 0, 255), (px, py))
        return expected

    def test_copy_exit_puts_exactly_the_annotated_region_on_the_clipboard(self):
        expected = self.annotate()
        self.button("copy_exit")
        self.x.wait_for(lambda: not self.overlays(), what="overlay to close")
        png = self.x.wait_for(self.x.clipboard, what="picture on the clipboard")
        copied = self.path("copied.png")
        with open(copied, "wb") as f:
            f.write(png)
        self.assertTrue(pixels_equal(copied, expected), "clipboard differs")

    def test_save_writes_exactly_the_annotated_region(self):
        expected = self.annotate()
        target = self.path("saved.png")
        self.button("save")
        # The Save As dialog takes the focus with its name field.
        time.sleep(1.0)
        self.x.key("ctrl+a")
        self.x.type_text(target)
        self.x.key("Return")
        self.x.wait_for(lambda: os.path.exists(target), timeout=10, what="saved file")
        self.x.wait_for(lambda: not self.overlays(), what="overlay to close")
        time.sleep(0.3)
        self.assertTrue(pixels_equal(target, expected), "saved file differs")


if __name__ == "__main__":
    unittest.main()
