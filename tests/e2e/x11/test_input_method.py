"""Chinese input in the overlay's text box through fcitx5 and its pinyin, on
an X session with a session bus of its own: while "nihao" is composed the
box grows with the pre-edit text, whole, as a plain line edit shows it, and
fcitx5's candidate window stays at the caret, on the monitor of the overlay,
at ratio 1 and 1.5; the committed "你好" reaches the copy just as typing the
characters directly puts them there."""

import os
import re
import subprocess
import time
import unittest

from harness.pictures import block_pixels, pixels_equal
from harness.toolbar_geometry import button_center
from harness.xsession import X11TestCase
from harness.desktop_bus import missing

TOOLS = ("fcitx5", "fcitx5-remote", "dbus-daemon")
# pinyin beside the plain keyboard, as a user of it sets fcitx5 up.
PROFILE = """[Groups/0]
Name=Default
Default Layout=us
DefaultIM=pinyin

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=pinyin
Layout=

[GroupOrder]
0=Default
"""
# A colour that black or red text blended into white never gives: the box
# and its text stand out from the desktop by it.
DESKTOP = (32, 160, 64)
WHITE = (255, 255, 255)
# The text box opens 25 px wide and grows by the text's width and 5 px.
START_WIDTH = 25
SLACK = 5
BOX_HEIGHT = 16


def _fcitx_window(tree):
    """(x, y, width, height) of fcitx5's candidate window in `xwininfo
    -root -tree`, or None."""
    for line in tree.splitlines():
        match = re.search(
            r'"Fcitx5 Input Window".*?(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+)', line
        )
        if match:
            w, h, x, y = map(int, match.groups())
            return (x, y, w, h)
    return None


@unittest.skipIf(missing(TOOLS), f"missing: {missing(TOOLS)}")
class InputMethodCase(X11TestCase):
    START_PROGRAM = False
    RATIO = 1
    # The region and the text's place, in the overlay's logical pixels.
    # Clear of the main window, in the middle of the screen.
    REGION = (20, 20, 330, 250)
    TEXT_AT = (60, 60)

    def setUp(self):
        super().setUp()
        try:
            desktop = self.path("desktop.png")
            subprocess.run(
                [
                    "convert",
                    "-size",
                    f"{self.x.width}x{self.x.height}",
                    "xc:rgb(%d,%d,%d)" % DESKTOP,
                    desktop,
                ],
                check=True,
            )
            self.x.set_root_picture(desktop)
            self.start_input_method()
            env = {
                "DBUS_SESSION_BUS_ADDRESS": self.bus,
                "QT_IM_MODULE": "fcitx",
                "XMODIFIERS": "@im=fcitx",
            }
            if self.RATIO != 1:
                env["QT_SCALE_FACTOR"] = str(self.RATIO)
            self.x.start_zelcap(env)
        except Exception:
            self.session.__exit__(None, None, None)
            raise

    def start_input_method(self):
        bus = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--print-address=1"],
            env=self.x.env,
            stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL,
        )
        self.x._procs.append(bus)
        self.bus = bus.stdout.readline().decode().strip()
        config = os.path.join(self.x.env["XDG_CONFIG_HOME"], "fcitx5")
        os.makedirs(config, exist_ok=True)
        with open(os.path.join(config, "profile"), "w") as f:
            f.write(PROFILE)
        self.ime_env = dict(self.x.env, DBUS_SESSION_BUS_ADDRESS=self.bus)
        # Cloud pinyin would ask a web service for candidates.
        fcitx = subprocess.Popen(
            ["fcitx5", "--disable=cloudpinyin"],
            env=self.ime_env,
            stdout=self.x._open_log("fcitx5.log"),
            stderr=subprocess.STDOUT,
        )
        self.x._procs.append(fcitx)
        self.x.wait_for(
            lambda: self.ime_state() is not None, timeout=30, what="fcitx5", alive=fcitx
        )

        # pinyin loads its dictionaries after the bus name is taken.
        def pinyin_loaded():
            with open(self.path("fcitx5.log"), "rb") as log:
                return b"Loaded addon pinyin" in log.read()

        self.x.wait_for(pinyin_loaded, timeout=90, what="pinyin")

    def ime(self, *args):
        return subprocess.run(
            ["fcitx5-remote", *args],
            env=self.ime_env,
            stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL,
        )

    def ime_state(self):
        """0 closed, 1 inactive, 2 active; None while fcitx5 does not answer."""
        result = self.ime()
        return int(result.stdout) if result.returncode == 0 and result.stdout.strip() else None

    # ----- the overlay, in device pixels -----------------------------------
    def device(self, point):
        return tuple(round(self.origin[i] + self.RATIO * point[i]) for i in range(2))

    def open_text_box(self, armed=False):
        """An overlay, a region, the text tool, a click where the text goes."""
        if armed:
            self.x.move(self.x.width - 1, self.x.height - 1)
            self.x.key("Home")
            self.x.wait_for(self.overlays, what="overlay")
            time.sleep(0.4)
        else:
            self.x.open_overlay_with_home(settle=0.4)
        overlay = self.overlays()[0]
        self.origin = (overlay.x, overlay.y)
        logical_height = round(overlay.height / self.RATIO)
        left, top, right, bottom = self.REGION
        self.x.drag(self.device((left, top)), self.device((right, bottom)))
        self.x.click(*self.device(button_center(self.REGION, "text", logical_height)))
        time.sleep(0.3)
        self.x.click(*self.device(self.TEXT_AT))
        time.sleep(0.4)

    def compose(self, keys):
        self.ime("-o")
        self.x.wait_for(lambda: self.ime_state() == 2, what="pinyin switched on")
        self.x.run("xdotool", "type", "--delay", "120", keys)
        time.sleep(0.8)

    def check_preedit_shown_whole(self):
        """The box has grown past its first width with the pre-edit text,
        which ends inside it, and the candidate window sits at the caret."""
        shot = self.x.capture("root", self.path("composing.png"))
        left, top = self.device(self.TEXT_AT)
        height = round(BOX_HEIGHT * self.RATIO)
        rows = block_pixels(shot, left, top, self.x.width - left, height)
        width = next(c for c, p in enumerate(rows[0]) if p == DESKTOP)
        ink = [c for row in rows for c, p in enumerate(row[:width]) if p != WHITE]
        self.assertGreater(
            width, START_WIDTH * self.RATIO, "the box did not grow with the pre-edit"
        )
        self.assertTrue(ink, "no pre-edit text in the box")
        # Without the slack, the text was cut at the box's edge.
        self.assertLessEqual(
            max(ink), width - 1 - SLACK * self.RATIO // 2, f"cut: ink {max(ink)}, box {width}"
        )

        tree = self.x.run("xwininfo", "-root", "-tree").decode(errors="replace")
        candidates = _fcitx_window(tree)
        self.assertIsNotNone(candidates, "no candidate window")
        x, y, w, h = candidates
        # Below the box, from its left edge (fcitx5 puts it under the start
        # of the word), within the overlay's monitor.
        self.assertLessEqual(abs(x - left), 10 * self.RATIO, candidates)
        self.assertLessEqual(abs(y - (top + height)), 10 * self.RATIO, candidates)
        ox, oy = self.origin
        overlay = self.overlays()[0]
        self.assertTrue(ox <= x and x + w <= ox + overlay.width, candidates)

    def copy_written(self, name):
        """Writes the text with a click in the region, copies, returns the file."""
        self.x.click(*self.device((self.REGION[0] + 20, self.REGION[3] - 20)))
        time.sleep(0.3)
        self.x.key("ctrl+c")
        self.x.wait_for(lambda: not self.overlays(), what="the overlay to close")
        path = self.path(name)
        self.x.wait_for(lambda: self.x.clipboard(), what="the copy")
        with open(path, "wb") as f:
            f.write(self.x.clipboard())
        return path


class InputMethodTest(InputMethodCase):
    def test_pinyin_word_shows_whole_while_composed_and_reaches_the_copy(self):
        self.open_text_box()
        self.compose("nihao")
        self.check_preedit_shown_whole()
        # The first candidate, "你好", is committed with the space bar.
        self.x.key("space")
        time.sleep(0.4)
        composed = self.copy_written("composed.png")

        # The same characters typed directly, the input method switched off.
        self.open_text_box(armed=True)
        self.ime("-c")
        self.x.wait_for(lambda: self.ime_state() == 1, what="pinyin switched off")
        self.x.run("xdotool", "type", "--delay", "120", "你好")
        time.sleep(0.4)
        typed = self.copy_written("typed.png")
        self.assertTrue(pixels_equal(composed, typed), "the committed word differs from 你好")


class InputMethodAtOneAndAHalfTest(InputMethodCase):
    # The overlay opens on the second monitor, where the pointer is.
    MONITORS = ((1024, 768), (1024, 768))
    RATIO = 1.5
    REGION = (100, 100, 400, 300)
    TEXT_AT = (140, 140)

    def test_box_grows_and_candidates_stay_at_the_caret(self):
        self.open_text_box()
        self.compose("nihao")
        self.check_preedit_shown_whole()


if __name__ == "__main__":
    unittest.main()
