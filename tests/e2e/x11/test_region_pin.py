"""Choosing a region, moving and resizing it, and pinning it, seen from outside."""

import os
import time
import unittest

from harness.pictures import crop, pixels_equal
from harness.xsession import X11TestCase
from harness.titles import OVERLAY_TITLE

WIDTH, HEIGHT = 1024, 768
BORDER = 2  # the picture box's sunken edge


class RegionPinTest(X11TestCase):
    def setUp(self):
        super().setUp()
        self.main = self.x.main_window()

    def others(self):
        """Managed windows other than the main window and the overlays."""
        return [w for w in self.x.windows() if w.id != self.main and w.title != OVERLAY_TITLE]

    def geometry(self, window_id):
        rows = [w for w in self.x.windows() if w.id == window_id]
        return rows[0].frame if rows else None

    def test_draw_move_resize_and_pin_then_drag_shrink_restore_close(self):
        x = self.x
        x.arm()
        x.key("Home")
        x.wait_for(self.overlays, what="overlay")
        time.sleep(0.3)

        # Draw out 200 x 150 at (40, 40), away from the centred main window.
        x.drag((40, 40), (240, 190))
        # Move it by (30, 20): now (70, 60), right edge 270, bottom 210.
        x.drag((120, 100), (150, 120))
        # Resize from the bottom-right handle, which covers (268..271,
        # 208..211): the right and bottom edges land on the cursor.
        x.drag((269, 209), (300, 240))
        left, top, width, height = 70, 60, 300 - 70, 240 - 60

        # Double-click inside: the region is pinned and the overlay goes.
        x.click(150, 150, repeat=2)
        x.wait_for(lambda: not self.overlays(), what="overlay to close")
        pinned = x.wait_for(self.others, what="pinned window")
        self.assertEqual(len(pinned), 1)
        pin = pinned[0].id
        self.assertEqual(pinned[0].size, (width + 2 * BORDER, height + 2 * BORDER))
        state = x.window_state(pin)
        self.assertIn("_NET_WM_STATE_ABOVE", state)
        self.assertIn("_NET_WM_STATE_SKIP_TASKBAR", state)

        # Its picture is the region's pixels of the frozen screen.
        time.sleep(0.3)
        shot = x.capture(pin)
        inner = os.path.join(x.tmp, "inner.png")
        x.run("convert", shot, "-crop", f"{width}x{height}+{BORDER}+{BORDER}", "+repage", inner)
        expected = crop(self.picture, left, top, width, height, os.path.join(x.tmp, "expected.png"))
        self.assertTrue(pixels_equal(inner, expected), "pinned pixels differ")

        # A left drag moves the window.
        wx, wy, ww, wh = self.geometry(pin)
        # The window manager takes the move over at the first motion, so the
        # window follows all but that first step (12 x 9 px here).
        x.drag((wx + 40, wy + 40), (wx + 140, wy + 110), steps=8)
        x.wait_for(
            lambda: self.geometry(pin)[:2] == (wx + 100 - 12, wy + 70 - 9), what="moved window"
        )

        # Double-click: a 53 px square; again: exactly the full size.
        nx, ny = wx + 100 - 12, wy + 70 - 9
        x.click(nx + 20, ny + 20, repeat=2)
        x.wait_for(lambda: self.geometry(pin)[2:] == (53, 53), what="shrunk window")
        time.sleep(0.5)
        x.click(nx + 20, ny + 20, repeat=2)
        x.wait_for(lambda: self.geometry(pin)[2:] == (ww, wh), what="restored window")

        # Right press: the menu; its "关闭(&C)" closes the window.
        x.click(nx + 20, ny + 20, button=3)
        time.sleep(0.4)
        x.key("c")
        x.wait_for(lambda: self.geometry(pin) is None, what="pinned window to close")
        self.assertIsNotNone(x.main_window())


if __name__ == "__main__":
    unittest.main()
