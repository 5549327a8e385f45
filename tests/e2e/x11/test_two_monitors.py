"""Capture with two monitors side by side: the overlay covers the one under
the pointer, shows its pixels, keeps its bars on it and copies from it."""

import unittest

from harness import toolbar_geometry as toolbar
from harness.pictures import crop, pixel, pixels_equal
from harness.xsession import X11TestCase

# x, y, width, height on the desktop.
FIRST = (0, 0, 1024, 768)
SECOND = (1024, 0, 800, 600)
MONITORS = (("second", SECOND), ("first", FIRST))


class TwoMonitorsTest(X11TestCase):
    MONITORS = [FIRST[2:], SECOND[2:]]
    # Device pixels per logical pixel on each monitor, by name.
    RATIO = {"first": 1, "second": 1}

    def setUp(self):
        super().setUp()
        self.x.arm()

    def home_at(self, px, py, name):
        """Puts the pointer there, notes the screen, presses Home; returns
        the overlay and the screen as it was."""
        self.x.move(px, py)
        before = self.x.capture("root", self.path(f"before-{name}.png"))
        self.x.key("Home")
        overlay = self.x.wait_for(self.overlays, what="overlay")[0]
        return overlay, before

    def close_overlays(self):
        self.x.key("Escape")
        self.x.wait_for(lambda: not self.overlays(), what="overlay to close")

    def test_overlay_covers_the_monitor_under_the_pointer_with_its_pixels(self):
        for name, (mx, my, mw, mh) in MONITORS:
            with self.subTest(name):
                # The pointer on the monitor's last pixel.
                overlay, before = self.home_at(mx + mw - 1, my + mh - 1, name)
                try:
                    self.assertEqual(overlay.frame, (mx, my, mw, mh))
                    expected = crop(before, mx, my, mw, mh, self.path(f"expected-{name}.png"))
                    self.x.wait_for(
                        lambda: pixels_equal(self.x.capture(overlay.id), expected),
                        what=f"the overlay on the {name} monitor to show its pixels",
                    )
                finally:
                    self.close_overlays()

    def test_region_at_the_bottom_right_keeps_the_toolbar_and_copies_that_monitor(self):
        for name, (mx, my, mw, mh) in MONITORS:
            with self.subTest(name):
                self.x.run_ok("xclip", "-selection", "clipboard", "/dev/null")
                r = self.RATIO[name]

                def at(lx, ly):
                    """A point of the overlay, in the desktop's device pixels."""
                    return (mx + r * lx, my + r * ly)

                # In the overlay's own coordinates: no room below the region.
                width, height = mw // r, mh // r
                left, top, right, bottom = width - 320, height - 110, width - 20, height - 10
                _, before = self.home_at(*at(left, top), name)
                self.x.drag(at(left, top), at(right, bottom))
                region = (left, top, right, bottom)
                bar_left, bar_top = toolbar.toolbar_origin(region, height)
                self.assertLess(bar_top, bottom, "the toolbar is not inside the region")
                shown = self.x.capture("root", self.path(f"shown-{name}.png"))
                self.assertEqual(pixel(shown, *at(bar_left + 1, bar_top + 1)), toolbar.BACKGROUND)
                self.x.click(*at(*toolbar.button_center(region, "copy_exit", height)))
                self.x.wait_for(lambda: not self.overlays(), what="copy and exit to close")
                copied = self.path(f"copied-{name}.png")
                self.x.wait_for(lambda: self.x.clipboard(), what="the clipboard's picture")
                with open(copied, "wb") as f:
                    f.write(self.x.clipboard())
                expected = crop(
                    before,
                    *at(left, top),
                    r * (right - left),
                    r * (bottom - top),
                    self.path(f"region-{name}.png"),
                )
                self.assertTrue(pixels_equal(copied, expected), f"copy on the {name} monitor")

    def test_monitor_switched_off_closes_its_overlay_only(self):
        self.home_at(SECOND[0] + 10, SECOND[1] + 10, "second")
        self.x.set_monitor_off(1)
        self.x.wait_for(lambda: not self.overlays(), what="the overlay to close")
        self.assertIsNone(self.x.program.poll())
        overlay, _ = self.home_at(FIRST[0] + 10, FIRST[1] + 10, "first")
        self.assertEqual(overlay.frame, FIRST)
        self.close_overlays()


class SecondMonitorAtRatioTwoTest(TwoMonitorsTest):
    """The second monitor at a device pixel ratio of 2: the overlay still
    covers its device pixels exactly and copies them one for one."""

    ENV = {"QT_SCREEN_SCALE_FACTORS": "DUMMY0=1;DUMMY1=2"}
    RATIO = {"first": 1, "second": 2}
    test_monitor_switched_off_closes_its_overlay_only = None


if __name__ == "__main__":
    unittest.main()
