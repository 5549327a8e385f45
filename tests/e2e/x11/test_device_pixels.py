"""Exact device pixels at fractional ratios on X11. Four monitors of Xorg's
dummy driver, most of whose logical sizes are not whole at Qt's ratio
(2560 / 1.5, 1366 / 1.25, 1366 / 1.5): the first has one to its right and two
below, so a copy one column or row too big would take a neighbour's pixels. On each, checked
against the X server's own picture (xwd) taken just before the overlay
opened: a click on the bare desktop copies the monitor exactly; a dragged
region of a known device size copies exactly that; the loupe's colour (C
copies it) is the pixel under the pointer; a picked window copies as its
frame. The desktop shows the reference desktop picture."""

import collections
import os
import subprocess
import time
import unittest

from harness.pictures import crop, pixel, pixels_equal
from harness.xsession import X11TestCase

# An output of the dummy driver: its place and size on the root in device
# pixels, and the ratio Qt is told to use on it.
Monitor = collections.namedtuple("Monitor", "output x y width height ratio")
OUTPUTS = (
    Monitor("DUMMY0", 0, 0, 2560, 1600, 1.5),  # Qt: 1707 x 1067
    Monitor("DUMMY1", 2560, 0, 1366, 768, 1.25),  # right of the first; Qt: 1093 x 614
    Monitor("DUMMY2", 0, 1600, 1366, 768, 2),  # below the first
    Monitor("DUMMY3", 1366, 1600, 1366, 768, 1.5),  # below the first too; Qt: 911 x 512
)
# What each case does on every monitor.
CHECKS = ("whole monitor", "dragged region", "loupe colour", "picked window")

# A region of odd device size from a corner that lies off the logical grid
# at 1.25, 1.5 and 2, relative to the monitor's top-left corner.
REGION_FROM = (101, 53)
REGION_SIZE = (301, 167)
# The pixel the loupe is read at, off the logical grid too.
LOUPE_AT = (733, 411)
# Where the window to pick is opened, and its picture's size.
WINDOW_AT = (700, 300)
WINDOW_SIZE = (240, 150)


def bench_picture():
    """The reference desktop picture, shared with the benchmarks beside the
    repository (ZELCAP_BENCH_PICTURES names its folder elsewhere)."""
    here = os.path.dirname(os.path.abspath(__file__))
    folder = os.environ.get(
        "ZELCAP_BENCH_PICTURES", os.path.join(here, "..", "..", "..", "..", "shared", "bench")
    )
    return os.path.join(folder, "desktop-3840x2160.png")


@unittest.skipUnless(os.path.exists(bench_picture()), "the reference desktop picture is missing")
class DevicePixelsTest(X11TestCase):
    MONITORS = [(m.x, m.y, m.width, m.height) for m in OUTPUTS]
    ENV = {"QT_SCREEN_SCALE_FACTORS": ";".join(f"{m.output}={m.ratio}" for m in OUTPUTS)}

    def setUp(self):
        super().setUp()
        desktop = self.path("desktop.png")
        subprocess.run(
            ["convert", bench_picture(), "-resize", f"{self.x.width}x{self.x.height}!"]
            + ["-depth", "8", "-type", "TrueColor", desktop],
            check=True,
        )
        self.x.set_root_picture(desktop)
        self.x.arm()

    # ----- the steps a person takes ---------------------------------------
    def shoot(self, name):
        """The X server's own picture of the root, as a PNG."""
        dump = self.path(f"{name}.xwd")
        self.x.run("xwd", "-root", "-silent", "-out", dump)
        shot = self.path(f"{name}.png")
        subprocess.run(["convert", f"xwd:{dump}", shot], check=True)
        return shot

    def open_overlay(self, at, name):
        """The pointer at `at`, the screen shot, Home: the overlay is up."""
        self.x.run_ok("xclip", "-selection", "clipboard", "/dev/null")
        self.x.move(*at)
        time.sleep(0.2)
        shot = self.shoot(name)
        self.x.key("Home")
        self.x.wait_for(self.overlays, what="the overlay")
        time.sleep(0.3)
        return shot

    def copy(self, name):
        """Ctrl+C: the overlay closes and its copy is read back."""
        self.x.key("ctrl+c")
        self.x.wait_for(lambda: not self.overlays(), what="the overlay to close")
        data = self.x.wait_for(lambda: self.x.clipboard(), what="a picture on the clipboard")
        copied = self.path(f"copied-{name}.png")
        with open(copied, "wb") as f:
            f.write(data)
        return copied

    def assert_copy_is(self, copied, shot, rect, name):
        expected = crop(shot, *rect, self.path(f"expected-{name}.png"))
        size = self.x.run("identify", "-format", "%wx%h", copied).decode()
        self.assertEqual(size, f"{rect[2]}x{rect[3]}", f"{name}: the copy's size")
        self.assertTrue(pixels_equal(copied, expected), f"{name}: the copy is not {rect}")

    def open_window(self, m, name):
        """A plain window showing a picture, on monitor m; its frame."""
        picture = crop(bench_picture(), 1200, 700, *WINDOW_SIZE, self.path(f"window-{name}.png"))
        title = f"pick-{name}"
        proc = subprocess.Popen(
            ["display", "-title", title, "-geometry", f"+{m.x + WINDOW_AT[0]}+{m.y + WINDOW_AT[1]}"]
            + [picture],
            env=self.x.env,
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
        )
        self.x._procs.append(proc)
        window = self.x.wait_for(lambda: self.x.window_ids(f"^{title}$"), what=title)[0]
        time.sleep(0.3)
        return proc, self.frame(window)

    def frame(self, window_id):
        """(x, y, width, height) of a window's frame: its area on the root
        grown by the window manager's _NET_FRAME_EXTENTS."""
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

    # ----- the cases ---------------------------------------------------------
    def whole_monitor(self, m, name):
        # The bare desktop near the bottom-right corner: no window there.
        spot = (m.x + m.width - 40, m.y + m.height - 40)
        shot = self.open_overlay(spot, name)
        self.x.click(*spot)
        self.assert_copy_is(self.copy(name), shot, (m.x, m.y, m.width, m.height), name)

    def dragged_region(self, m, name):
        start = (m.x + REGION_FROM[0], m.y + REGION_FROM[1])
        end = (start[0] + REGION_SIZE[0], start[1] + REGION_SIZE[1])
        shot = self.open_overlay(start, name)
        self.x.drag(start, end)
        self.assert_copy_is(self.copy(name), shot, (*start, *REGION_SIZE), name)

    def loupe_colour(self, m, name):
        start = (m.x + 40, m.y + 40)
        target = (m.x + LOUPE_AT[0], m.y + LOUPE_AT[1])
        shot = self.open_overlay(start, name)
        self.x.run("xdotool", "mousedown", "1")
        time.sleep(0.05)
        for step in (4, 2, 1):
            self.x.move(target[0] - step * 7, target[1] - step * 5)
            time.sleep(0.05)
        self.x.move(*target)
        time.sleep(0.2)
        self.x.key("c")
        text = self.x.wait_for(
            lambda: self.x.clipboard("UTF8_STRING"), what="the loupe's colour on the clipboard"
        ).decode()
        self.x.run("xdotool", "mouseup", "1")
        self.x.key("Escape")
        self.x.wait_for(lambda: not self.overlays(), what="the overlay to close")
        self.assertEqual(text, "#%02X%02X%02X" % pixel(shot, *target), name)

    def picked_window(self, m, name):
        proc, frame = self.open_window(m, name)
        try:
            fx, fy, fw, fh = frame
            self.assertTrue(
                m.x <= fx and fx + fw <= m.x + m.width and m.y <= fy and fy + fh <= m.y + m.height,
                f"{name}: the window {frame} lies off its monitor",
            )
            inside = (fx + fw // 2, fy + fh // 2)
            shot = self.open_overlay(inside, name)
            self.x.click(*inside)
            self.assert_copy_is(self.copy(name), shot, frame, name)
        finally:
            proc.terminate()
            proc.wait(timeout=10)

    def test_every_monitor_gives_its_own_device_pixels(self):
        steps = {
            "whole monitor": self.whole_monitor,
            "dragged region": self.dragged_region,
            "loupe colour": self.loupe_colour,
            "picked window": self.picked_window,
        }
        for m in OUTPUTS:
            for check in CHECKS:
                name = f"{m.output}-{check.replace(' ', '-')}"
                with self.subTest(monitor=m.output, ratio=m.ratio, check=check):
                    steps[check](m, name)
                    if self.overlays():
                        self.x.key("Escape")
                        self.x.wait_for(lambda: not self.overlays(), what="the overlay to close")


if __name__ == "__main__":
    unittest.main()
