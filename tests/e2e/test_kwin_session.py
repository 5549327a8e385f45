"""The program on KDE Plasma: headless KWin with KDE's own portal. Arming
registers Home through the portal's global shortcuts, and a press of Home
opens the overlay; a region copied from it is the screen's own pixels, as
Spectacle shows them."""

import os
import subprocess
import unittest

import kwinsession
from pictures import pixels_equal
from toolbar_geometry import button_center

# Where the pointer waits while the screen is shot.
POINTER_AWAY = (kwinsession.WIDTH - 20, kwinsession.HEIGHT - 20)


@unittest.skipIf(kwinsession.missing_tools(), f"missing: {kwinsession.missing_tools()}")
class KWinSessionTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.session = kwinsession.KWinSession()
        cls.k = cls.session.__enter__()
        try:
            cls.k.start_zelcap()
            cls.k.wait_for(
                lambda: cls.k.windows_titled("Zelcap"),
                timeout=30,
                what="main window",
                alive=cls.k.program,
            )
        except Exception:
            cls.session.__exit__(None, None, None)
            raise

    @classmethod
    def tearDownClass(cls):
        cls.session.__exit__(None, None, None)

    def overlays(self):
        return [w for w in self.k.windows_titled("Form1") if w[1] and w[2]]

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
        self.k.wait_for(lambda: not self.k.windows_titled("Form1"), what="overlay to close")

    def test_arming_registers_home_and_home_opens_the_overlay(self):
        self.k.wait_for(
            lambda: [w for w in self.k.windows_titled("Zelcap") if w[1]],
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
        self.assertEqual(self.k.windows_titled("系统提示"), [])
        self.k.key("Home")
        self.wait_overlay()
        self.close_overlay()

    def test_copy_gives_the_screens_pixels_as_spectacle_shows_them(self):
        # Over the main window's title bar, text and edges (the rest of a
        # bare KWin is black), and clear of the pointer, which the portal's
        # picture shows and Spectacle's leaves out.
        x, y, _, _ = self.k.windows_titled("Zelcap")[0][3]
        LEFT, TOP, RIGHT, BOTTOM = x - 40, y - 40, x + 300, y + 200
        self.k.input.move_to(*POINTER_AWAY)
        reference = self.k.spectacle("reference.png")
        self.assertEqual(self.k.zelcap("--capture"), 0)
        self.wait_overlay()
        self.k.drag((LEFT, TOP), (RIGHT, BOTTOM))
        self.k.click(*button_center((LEFT, TOP, RIGHT, BOTTOM), "copy_exit", kwinsession.HEIGHT))
        self.k.wait_for(lambda: not self.k.windows_titled("Form1"), what="overlay to close")
        png = self.k.wait_for(self.k.clipboard, what="picture on the clipboard")
        copied = os.path.join(self.k.tmp, "copied.png")
        with open(copied, "wb") as f:
            f.write(png)
        expected = os.path.join(self.k.tmp, "expected.png")
        subprocess.run(
            [
                "convert",
                reference,
                "-crop",
                f"{RIGHT - LEFT}x{BOTTOM - TOP}+{LEFT}+{TOP}",
                "+repage",
                expected,
            ],
            check=True,
        )
        self.assertTrue(pixels_equal(copied, expected), "the copy differs from Spectacle's")


if __name__ == "__main__":
    unittest.main()
