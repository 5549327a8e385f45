"""The program in a Wayland session: the screen through the desktop portal,
the overlay, the clipboard and saving, and one instance per user."""

import os
import time
import unittest

from harness import wlsession
from harness.pictures import crop, pixels_equal
from harness.toolbar_geometry import button_center
from harness.titles import (
    MAIN_TITLE,
    NOTICE_TITLE,
    OVERLAY_TITLE,
    PINNED_TITLE,
    SAVE_DIALOG_TITLE,
    title_pattern,
)

# The region dragged in each case.
LEFT, TOP, RIGHT, BOTTOM = REGION = 300, 200, 700, 460


class WaylandSessionTest(wlsession.WaylandTestCase):
    def overlays(self):
        return self.w.windows_titled(OVERLAY_TITLE)

    def open_overlay(self):
        """zelcap --capture; returns the screen as grim saw it just before."""
        self.w.wait_cursor_hidden()
        before = self.w.screenshot(f"before-{time.monotonic_ns()}.png")
        self.assertEqual(self.w.zelcap("--capture"), 0)
        try:
            overlay = self.w.wait_for(
                lambda: [o for o in self.overlays() if o.focused and o.fullscreen],
                timeout=15,
                what="focused full-screen overlay",
            )[0]
        except AssertionError as error:
            # Which window took the focus, and what the program said (a grab
            # that failed shows a notice instead).
            said = self.w.log().splitlines()[-5:]
            raise AssertionError(
                f"{error}; windows: {self.w.windows()}; " f"the program said: {said}"
            ) from None
        self.assertEqual(overlay.rect, (0, 0, wlsession.WIDTH, wlsession.HEIGHT))
        return before

    def crop(self, picture, name):
        return crop(picture, LEFT, TOP, RIGHT - LEFT, BOTTOM - TOP, os.path.join(self.w.tmp, name))

    def test_capture_option_shows_the_screen_as_it_was_and_escape_closes_it(self):
        before = self.open_overlay()
        shown = self.w.screenshot("overlay.png")
        self.assertTrue(pixels_equal(shown, before), "overlay differs from the screen")
        self.w.key("Escape")
        self.w.wait_for(lambda: not self.overlays(), what="overlay to close")

    def test_copy_exit_gives_exactly_the_region_on_the_clipboard(self):
        before = self.open_overlay()
        self.w.drag((LEFT, TOP), (RIGHT, BOTTOM))
        self.w.click(*button_center(REGION, "copy_exit", wlsession.HEIGHT))
        self.w.wait_for(lambda: not self.overlays(), what="overlay to close")
        png = self.w.wait_for(self.w.clipboard, what="picture on the clipboard")
        copied = os.path.join(self.w.tmp, "copied.png")
        with open(copied, "wb") as f:
            f.write(png)
        self.assertTrue(
            pixels_equal(copied, self.crop(before, "expected-copy.png")),
            "clipboard differs from the region",
        )

    def test_arrow_keys_nudge_the_region_and_ctrl_c_copies_it(self):
        before = self.open_overlay()
        self.w.drag((LEFT, TOP), (RIGHT, BOTTOM))
        for _ in range(3):
            self.w.key("Right")
        self.w.key_with("shift", "Down")
        self.w.key_with("ctrl", "Left")
        self.w.key_with("ctrl", "c")
        self.w.wait_for(lambda: not self.overlays(), what="overlay to close")
        png = self.w.wait_for(self.w.clipboard, what="picture on the clipboard")
        copied = os.path.join(self.w.tmp, "nudged.png")
        with open(copied, "wb") as f:
            f.write(png)
        # Moved by (3, 10), then one pixel narrower.
        expected = crop(
            before,
            LEFT + 3,
            TOP + 10,
            RIGHT - LEFT - 1,
            BOTTOM - TOP,
            os.path.join(self.w.tmp, "expected-nudged.png"),
        )
        self.assertTrue(pixels_equal(copied, expected), "clipboard differs from the nudged region")

    def test_save_writes_the_region_to_a_png(self):
        before = self.open_overlay()
        self.w.drag((LEFT, TOP), (RIGHT, BOTTOM))
        self.w.key_with("ctrl", "s")
        # The Save As dialog shows above the full-screen overlay, as its child
        # window, and takes the keyboard by itself (sway alone would leave it
        # with the overlay); its name field has it.
        self.w.wait_for(
            lambda: [
                w
                for w in self.w.windows_titled(SAVE_DIALOG_TITLE)
                if w.rect.width > 0 and w.focused
            ],
            timeout=15,
            what="the Save As dialog with the focus",
        )
        target = os.path.join(self.w.tmp, "saved.png")
        # Select the name, type the path, confirm.
        self.w.key_with("ctrl", "a")
        self.w.type_text(target)
        self.w.key("Return")
        self.w.wait_for(lambda: os.path.exists(target), timeout=15, what="saved file")
        self.w.wait_for(lambda: not self.overlays(), what="overlay to close")
        time.sleep(0.3)
        self.assertTrue(
            pixels_equal(target, self.crop(before, "expected-save.png")),
            "saved file differs from the region",
        )

    def test_pinned_region_moves_with_the_compositors_own_move(self):
        self.open_overlay()
        self.w.drag((LEFT, TOP), (RIGHT, BOTTOM))
        self.w.click(LEFT + 50, TOP + 50)
        self.w.click(LEFT + 50, TOP + 50)
        self.w.wait_for(lambda: not self.overlays(), what="overlay to close")

        # Untitled, it carries the program's name.
        def pinned():
            return self.w.windows_titled(PINNED_TITLE)

        x, y, _, _ = self.w.wait_for(pinned, what="the pinned window")[0].rect
        # sway takes the move over at the first motion or the second: the
        # window follows the whole drag, or all but its first step.
        self.w.drag((x + 40, y + 40), (x + 140, y + 110))

        def moved():
            nx, ny = pinned()[0].rect[:2]
            return 100 - 13 <= nx - x <= 100 and 70 - 9 <= ny - y <= 70

        self.w.wait_for(moved, what="the window to move")

    def test_arming_without_global_keys_says_how_to_bind_the_capture_command(self):
        # sway's portal has no GlobalShortcuts: arming stays off and says so.
        self.w.run("swaymsg", f'[title="{title_pattern(MAIN_TITLE)}"] focus')
        self.w.key_with("alt", "r")
        self.w.wait_for(
            lambda: [b for b in self.w.windows_titled(NOTICE_TITLE) if b.focused],
            timeout=15,
            what="the notice",
        )
        # The user tries the command it names before closing it: the overlay
        # opens while disarmed, and takes its keys though the notice is up.
        self.open_overlay()
        self.w.key("Escape")
        self.w.wait_for(lambda: not self.overlays(), what="overlay to close")
        self.w.run("swaymsg", f'[title="{title_pattern(NOTICE_TITLE)}"] focus')
        self.w.key("Return")
        self.w.wait_for(lambda: not self.w.windows_titled(NOTICE_TITLE), what="notice closed")

    def test_second_start_brings_the_window_forward_with_the_desktops_token(self):
        # The user works on another workspace: the main window is out of view.
        self.w.run("swaymsg", "workspace", "2")
        self.w.wait_for(
            lambda: not any(w.focused for w in self.w.windows_titled(MAIN_TITLE)),
            what="the main window to lose the focus",
        )
        token = self.w.activation_token()
        self.assertEqual(self.w.zelcap(extra_env={"XDG_ACTIVATION_TOKEN": token}), 0)
        self.w.wait_for(
            lambda: any(w.focused for w in self.w.windows_titled(MAIN_TITLE)),
            what="the main window to take the focus",
        )
        self.assertEqual(len(self.w.windows_titled(MAIN_TITLE)), 1)
        self.assertIsNone(self.w.program.poll())


if __name__ == "__main__":
    unittest.main(verbosity=2)
