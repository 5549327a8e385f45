"""Picking a window with a click and nudging the region with the keyboard,
on X11 with openbox and real xterm windows, checked through the clipboard."""

import os
import subprocess
import time
import unittest

from harness.pictures import crop, pixels_equal
from harness.xsession import X11TestCase


class WindowPickTest(X11TestCase):
    def setUp(self):
        super().setUp()
        self.armed = False

    def open_xterm(self, title, geometry):
        """An xterm (no blinking cursor, so the screen holds still) and its
        window id once openbox manages it."""
        proc = subprocess.Popen(
            ["xterm", "-T", title, "-geometry", geometry, "+bc", "-bg", "gray20", "-fg", "white"],
            env=self.x.env,
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
        )
        self.x._procs.append(proc)
        ids = self.x.wait_for(lambda: self.x.window_ids(f"^{title}$"), what=title)
        return ids[0]

    def frame(self, window_id):
        """(x, y, width, height) of the window's frame as openbox draws it:
        the client's area on the root grown by _NET_FRAME_EXTENTS."""
        info = self.x.run("xwininfo", "-id", str(window_id)).decode()
        values = {}
        for line in info.splitlines():
            key, _, value = line.strip().partition(":")
            values[key] = value.strip()
        x, y = int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"])
        w, h = int(values["Width"]), int(values["Height"])
        extents = self.x.run("xprop", "-id", str(window_id), "_NET_FRAME_EXTENTS").decode()
        left, right, top, bottom = (int(v) for v in extents.split("=")[1].split(","))
        return (x - left, y - top, w + left + right, h + top + bottom)

    def frozen_overlay(self, windows):
        """Arms capture once, raises `windows` in order (the last one on top),
        shoots the screen as it will freeze and opens the overlay."""
        x = self.x
        if not self.armed:
            x.arm()
            self.armed = True
        for window in windows:
            x.activate(window)
        x.move(x.width - 1, x.height - 1)
        time.sleep(0.3)
        shot = x.capture(path=os.path.join(x.tmp, "screen.png"))
        x.key("Home")
        x.wait_for(self.overlays, what="overlay")
        time.sleep(0.3)
        return shot

    def copy_and_check(self, shot, rect, what):
        x = self.x
        x.key("ctrl+c")
        x.wait_for(lambda: not self.overlays(), what="overlay to close")
        copied = os.path.join(x.tmp, "copied.png")
        data = x.wait_for(lambda: x.clipboard(), what="a picture on the clipboard")
        with open(copied, "wb") as f:
            f.write(data)
        expected = crop(shot, *rect, os.path.join(x.tmp, "expected.png"))
        self.assertTrue(pixels_equal(copied, expected), f"{what}: copy is not {rect} of the screen")

    def test_click_picks_the_topmost_frame_and_copies_exactly_it(self):
        lower = self.open_xterm("lower", "50x16+40+40")
        upper = self.open_xterm("upper", "40x10+200+150")
        shot = self.frozen_overlay([lower, upper])
        lx, ly, lw, lh = self.frame(lower)
        ux, uy, uw, uh = self.frame(upper)
        # A point of the lower window that the upper one leaves uncovered.
        self.x.click(lx + 20, ly + 40)
        time.sleep(0.3)
        self.copy_and_check(shot, (lx, ly, lw, lh), "lower window")

        # Over the overlap the window on top is picked.
        shot = self.frozen_overlay([lower, upper])
        self.x.click(ux + 30, uy + 40)
        time.sleep(0.3)
        self.copy_and_check(shot, (ux, uy, uw, uh), "upper window")

    def test_arrow_keys_move_and_resize_the_region_pixel_by_pixel(self):
        shot = self.frozen_overlay([])
        x = self.x
        x.drag((100, 100), (300, 220))
        for keys in (["Right"] * 3, ["Down"] * 2, ["shift+Left"], ["ctrl+Right"] * 4):
            x.key(*keys)
        time.sleep(0.3)
        # Moved by (3 - 10, 2), then 4 px wider.
        self.copy_and_check(shot, (93, 102, 204, 120), "nudged region")

    def test_bare_desktop_click_picks_the_whole_screen(self):
        shot = self.frozen_overlay([])
        self.x.click(20, self.x.height - 20)
        time.sleep(0.3)
        self.copy_and_check(shot, (0, 0, self.WIDTH, self.HEIGHT), "whole screen")


if __name__ == "__main__":
    unittest.main()
