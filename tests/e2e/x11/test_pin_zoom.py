"""A pinned window under real wheel events: the wheel zooms it around the
pointer and Ctrl+wheel fades it, seen from outside with wmctrl and xprop."""

import time
import unittest

from harness.xsession import X11TestCase
from harness.titles import OVERLAY_TITLE

BORDER = 2  # the pinned picture box's sunken edge


class PinWheelTest(X11TestCase):
    def geometry(self, window_id):
        rows = [w for w in self.x.windows() if w.id == window_id]
        return rows[0].frame if rows else None

    def opacity(self, window_id):
        out = self.x.run("xprop", "-id", str(window_id), "_NET_WM_WINDOW_OPACITY").decode()
        return int(out.split("=")[1], 0) / 0xFFFFFFFF if "=" in out else 1.0

    def test_wheel_zooms_and_ctrl_wheel_fades_a_pinned_window(self):
        x = self.x
        main = x.main_window()
        x.open_overlay_with_home(settle=0.4)
        x.drag((40, 40), (240, 190))
        x.click(100, 100, repeat=2)
        x.wait_for(lambda: not x.windows_titled(OVERLAY_TITLE), what="overlay to close")
        pins = x.wait_for(lambda: [w for w in x.windows() if w.id != main], what="pin")
        pin = pins[0].id
        wx, wy, ww, wh = x.wait_for(lambda: self.geometry(pin), what="pin geometry")
        self.assertEqual((ww, wh), (200 + 2 * BORDER, 150 + 2 * BORDER))

        # One notch up at the picture's centre: 125 %, still centred there.
        cx, cy = wx + BORDER + 100, wy + BORDER + 75
        x.move(cx, cy)
        time.sleep(0.2)
        x.run("xdotool", "click", "4")
        x.wait_for(
            lambda: self.geometry(pin)[2:] == (250 + 2 * BORDER, 188 + 2 * BORDER),
            what="zoomed window",
        )
        zx, zy, zw, zh = self.geometry(pin)
        self.assertLessEqual(abs(zx + zw // 2 - cx), 2)
        self.assertLessEqual(abs(zy + zh // 2 - cy), 2)
        # Two notches down: 80 %.
        x.run("xdotool", "click", "--repeat", "2", "--delay", "100", "5")
        x.wait_for(
            lambda: self.geometry(pin)[2:] == (160 + 2 * BORDER, 120 + 2 * BORDER),
            what="zoomed-out window",
        )

        # Ctrl and three notches down: 70 % opaque; size unchanged.
        x.run(
            "xdotool",
            "keydown",
            "ctrl",
            "click",
            "--repeat",
            "3",
            "--delay",
            "100",
            "5",
            "keyup",
            "ctrl",
        )
        x.wait_for(lambda: abs(self.opacity(pin) - 0.7) < 0.01, what="faded window")
        self.assertEqual(self.geometry(pin)[2:], (160 + 2 * BORDER, 120 + 2 * BORDER))


if __name__ == "__main__":
    unittest.main()
