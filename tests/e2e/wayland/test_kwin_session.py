"""The program on KDE Plasma: headless KWin with KDE's own portal and a
panel's tray. Arming registers Home through the portal's global shortcuts,
and a press of Home opens the overlay. The installed program grabs through
KWin's ScreenShot2: a region copied from the overlay is the screen's own
pixels without the pointer, as Spectacle shows them. Run from its build
folder it is refused and the portal grabs instead. One click on the tray
icon brings back a window that KWin minimised."""

import json
import os
import subprocess
import unittest

from harness import kwinsession
from harness.pictures import crop, pixels_equal
from harness.sni_host import TrayHost
from harness.toolbar_geometry import button_center
from harness.wlwindow import PlainWindow
from harness.titles import MAIN_TITLE, NOTICE_TITLE, OVERLAY_TITLE

# Where the pointer waits while the screen is shot by the portal, whose
# picture shows it.
POINTER_AWAY = (kwinsession.WIDTH - 20, kwinsession.HEIGHT - 20)
SCREENSHOT2_CHOSEN = "screen grabs: KWin's org.kde.KWin.ScreenShot2"
REFUSED = "KWin refuses its screenshot interface"
# The window of another program that the user works in.
OTHER = "notes"


class KWinSessionTest(kwinsession.KWinTestCase):
    @classmethod
    def session_ready(cls):
        # Qt looks for a tray host once, as the program starts.
        cls.host = TrayHost(cls.k)
        cls.host.start()

    def overlays(self):
        return [w for w in self.k.windows_titled(OVERLAY_TITLE) if w.focused and w.fullscreen]

    def wait_overlay(self):
        try:
            return self.k.wait_for(self.overlays, timeout=20, what="active full-screen overlay")
        except AssertionError as error:
            said = self.k.log().splitlines()[-6:]
            raise AssertionError(
                f"{error}; windows: {self.k.windows()}; " f"the program said: {said}"
            ) from None

    def close_overlay(self):
        self.k.key("Escape")
        self.k.wait_for(lambda: not self.k.windows_titled(OVERLAY_TITLE), what="overlay to close")

    def test_arming_registers_home_and_home_opens_the_overlay(self):
        self.k.wait_for(
            lambda: [w for w in self.k.windows_titled(MAIN_TITLE) if w.focused],
            what="the main window's focus",
        )
        self.k.key_with("alt", "r")  # 启用(&R)
        # Armed once the portal's session lists the key: nothing else shows.
        self.k.wait_for(
            lambda: "capture stays off" in self.k.log()
            or self.k.run_ok(
                "gdbus",
                "call",
                "--session",
                "--dest",
                "org.kde.kglobalaccel",
                "--object-path",
                "/component/zelcap",
                "--method",
                "org.kde.kglobalaccel.Component.isActive",
            ),
            timeout=15,
            what="the portal's shortcut",
        )
        self.assertNotIn("capture stays off", self.k.log())
        self.assertEqual(self.k.windows_titled(NOTICE_TITLE), [])
        self.k.key("Home")
        self.wait_overlay()
        self.close_overlay()

    def test_copy_gives_the_screens_pixels_without_the_pointer_as_spectacle_shows_them(self):
        self.assertIn(SCREENSHOT2_CHOSEN, self.k.log())
        # Over the main window's title bar, text and edges (the rest of a
        # bare KWin is black), with the pointer in the middle: KWin's
        # ScreenShot2 leaves it out, as it does for Spectacle.
        x, y, _, _ = self.k.windows_titled(MAIN_TITLE)[0].rect
        LEFT, TOP, RIGHT, BOTTOM = x - 40, y - 40, x + 300, y + 200
        self.k.input.move_to((LEFT + RIGHT) // 2, (TOP + BOTTOM) // 2)
        reference = self.k.spectacle("reference.png")
        self.assertEqual(self.k.zelcap("--capture"), 0)
        self.wait_overlay()
        self.k.drag((LEFT, TOP), (RIGHT, BOTTOM))
        self.k.click(*button_center((LEFT, TOP, RIGHT, BOTTOM), "copy_exit", kwinsession.HEIGHT))
        self.k.wait_for(lambda: not self.k.windows_titled(OVERLAY_TITLE), what="overlay to close")
        png = self.k.wait_for(self.k.clipboard, what="picture on the clipboard")
        copied = os.path.join(self.k.tmp, "copied.png")
        with open(copied, "wb") as f:
            f.write(png)
        expected = crop(
            reference,
            LEFT,
            TOP,
            RIGHT - LEFT,
            BOTTOM - TOP,
            os.path.join(self.k.tmp, "expected.png"),
        )
        self.assertTrue(pixels_equal(copied, expected), "the copy differs from Spectacle's")
        self.assertNotIn(REFUSED, self.k.log())

    def test_build_folder_program_is_refused_and_the_portal_grabs_the_same_pixels(self):
        self.k.input.move_to(*POINTER_AWAY)
        reference = self.k.spectacle("whole.png")
        shot = os.path.join(self.k.tmp, "full.png")
        result = subprocess.run(
            [self.k.build_bin, "--full", "--path", shot],
            env=self.k.env,
            stdout=subprocess.DEVNULL,
            stderr=subprocess.PIPE,
            timeout=60,
            cwd=self.k.tmp,
        )
        said = result.stderr.decode(errors="replace")
        self.assertEqual(result.returncode, 0, said)
        self.assertIn(SCREENSHOT2_CHOSEN, said)
        self.assertIn(REFUSED, said)
        # The portal's picture holds the pointer: everything left of it.
        width = POINTER_AWAY[0] - 10
        pictures = [
            crop(source, 0, 0, width, kwinsession.HEIGHT, os.path.join(self.k.tmp, name))
            for name, source in (("full-left.png", shot), ("whole-left.png", reference))
        ]
        self.assertTrue(pixels_equal(*pictures), "the portal's picture differs from Spectacle's")

    def main_window_state(self):
        """(minimised, focused) for each main window KWin has."""
        return [
            (minimised, w.focused)
            for minimised, w in zip(self.k.minimised(MAIN_TITLE), self.k.windows_titled(MAIN_TITLE))
        ]

    def tray_item(self):
        """The program's item, with the main window left in view at the end."""
        item = self.k.wait_for(self.host.items, what="the program's item")[0]

        def back_in_view():
            if self.main_window_state() != [(False, True)]:
                self.host.activate(item)

        self.addCleanup(back_in_view)
        return item

    def focus_other(self):
        """Gives the focus to another program's window, opened once."""
        if not self.k.windows_titled(OTHER):
            other = PlainWindow(self.k.runtime, kwinsession.SOCKET, OTHER)
            self.addClassCleanup(other.close)
            self.k.wait_for(lambda: self.k.windows_titled(OTHER), what="the other window")
        self.k.evaluate(
            "workspace.clientList().forEach(function (c) { "
            f"if (c.caption == {json.dumps(OTHER)}) workspace.activeClient = c; }}); return true;"
        )
        self.k.wait_for(
            lambda: [w for w in self.k.windows_titled(OTHER) if w.focused],
            what="the other window's focus",
        )

    def test_tray_click_hides_the_window_and_the_next_brings_it_back(self):
        item = self.tray_item()
        for case in ("focused", "shown behind another window"):
            with self.subTest(case):
                if case != "focused":
                    self.focus_other()
                self.host.activate(item)
                self.k.wait_for(
                    lambda: not self.k.windows_titled(MAIN_TITLE), what="the window hidden"
                )
                self.host.activate(item)
                self.k.wait_for(
                    lambda: self.main_window_state() == [(False, True)],
                    what="the window back and focused",
                )

    def test_one_tray_click_restores_the_window_kwin_minimised(self):
        # Qt's Wayland plugin is never told of this minimise: to Qt the
        # window is still shown. Minimised while it had the focus, the
        # window loses it; minimised from behind another window, nothing
        # at all changes for it.
        item = self.tray_item()
        for case in ("focused", "behind another window"):
            with self.subTest(case):
                if case != "focused":
                    self.focus_other()
                self.k.minimise(MAIN_TITLE)
                self.k.wait_for(
                    lambda: self.k.minimised(MAIN_TITLE) == [True], what="KWin's minimise"
                )
                self.host.activate(item)
                self.k.wait_for(
                    lambda: self.main_window_state() == [(False, True)],
                    what="the window restored and focused",
                )


if __name__ == "__main__":
    unittest.main()
