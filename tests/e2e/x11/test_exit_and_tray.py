"""Ending the program, the tray icon on X11, and living without a tray, seen
from outside."""

import os
import signal
import time
import unittest

from harness.pictures import crop, make_picture, pixels_equal
from harness.toolbar_geometry import button_center
from harness.xsession import X11TestCase, XSession
from harness.titles import MAIN_TITLE, OVERLAY_TITLE, title_pattern

WIDTH, HEIGHT = 1024, 768


class ExitTest(X11TestCase):
    OWN_SESSIONS = True

    # Small enough to travel in one piece to the clipboard manager.
    LEFT, TOP, RIGHT, BOTTOM = 300, 200, 380, 260

    def copy_region_then_end(self, x, end):
        """Copies a region with "复制退出", ends the program with `end`, and
        returns the picture the region was cut from."""
        picture = make_picture(os.path.join(x.tmp, "root.png"), WIDTH, HEIGHT)
        x.set_root_picture(picture)
        x.start_zelcap()
        x.open_overlay_with_home()
        x.drag((self.LEFT, self.TOP), (self.RIGHT, self.BOTTOM))
        x.click(*button_center((self.LEFT, self.TOP, self.RIGHT, self.BOTTOM), "copy_exit", HEIGHT))
        x.wait_for(lambda: not x.windows_titled(OVERLAY_TITLE), what="overlay to close")
        x.wait_for(x.clipboard, what="picture on the clipboard")
        end()
        x.wait_for(lambda: x.program.poll() is not None, timeout=15, what="program to end")
        self.assertEqual(x.program.returncode, 0, "the program did not quit in order")
        return picture

    def assert_clipboard_holds_the_region(self, x, picture):
        png = x.clipboard()
        self.assertTrue(png, "the clipboard is empty once the program has ended")
        copied = os.path.join(x.tmp, "copied.png")
        with open(copied, "wb") as f:
            f.write(png)
        expected = os.path.join(x.tmp, "expected.png")
        crop(picture, self.LEFT, self.TOP, self.RIGHT - self.LEFT, self.BOTTOM - self.TOP, expected)
        self.assertTrue(pixels_equal(copied, expected), "kept picture differs")

    def test_exit_hands_the_copied_region_to_the_clipboard_manager(self):
        with XSession(WIDTH, HEIGHT) as x:
            x.start_clipboard_manager()
            picture = self.copy_region_then_end(x, lambda: x.run("wmctrl", "-c", MAIN_TITLE, "-F"))
            self.assert_clipboard_holds_the_region(x, picture)
            # The manager has it: no keeper was needed.
            self.assertEqual(x.keepers(), [])

    def test_each_termination_signal_quits_in_order_and_the_manager_keeps_the_copy(self):
        for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            with self.subTest(signal=number.name), XSession(WIDTH, HEIGHT) as x:
                x.start_clipboard_manager()
                picture = self.copy_region_then_end(x, lambda: x.program.send_signal(number))
                self.assert_clipboard_holds_the_region(x, picture)

    def test_without_a_manager_a_keeper_serves_the_copy_until_another_copy(self):
        with XSession(WIDTH, HEIGHT) as x:
            picture = self.copy_region_then_end(x, lambda: x.run("wmctrl", "-c", MAIN_TITLE, "-F"))
            keepers = x.keepers()
            self.assertEqual(len(keepers), 1, "one keeper serves the copy")
            self.assert_clipboard_holds_the_region(x, picture)

            # Another program copies something: the keeper ends.
            x.copy_text(b"text of another program")
            x.wait_for(lambda: not x.keepers(), timeout=10, what="the keeper to end")
            self.assertEqual(x.clipboard("UTF8_STRING"), b"text of another program")


class ExitWithOverlayTest(X11TestCase):
    def test_closing_main_window_ends_program_with_overlay_open(self):
        self.x.arm()
        self.x.key("Home")
        self.x.wait_for(self.overlays, what="overlay")
        self.x.run("wmctrl", "-c", MAIN_TITLE, "-F")
        self.x.wait_for(
            lambda: self.x.program.poll() is not None, timeout=10, what="program to end"
        )
        self.assertEqual(self.x.program.returncode, 0)
        self.assertEqual(self.overlays(), [])


class TrayTest(X11TestCase):
    OWN_SESSIONS = True

    def test_tray_menu_exit_ends_the_program(self):
        with XSession(WIDTH, HEIGHT, tray=True) as x:
            x.start_zelcap()
            icon = x.wait_for(x.tray_icon_center, timeout=10, what="tray icon")
            # Left click hides the main window, the next one brings it back.
            x.click(*icon)
            x.wait_for(
                lambda: not x.window_ids(title_pattern(MAIN_TITLE)), what="main window hidden"
            )
            # Two clicks in quick succession are a double-click to the tray.
            time.sleep(1.0)
            x.click(*icon)
            x.wait_for(lambda: x.window_ids(title_pattern(MAIN_TITLE)), what="main window shown")
            x.click(*icon, button=3)
            time.sleep(0.5)
            # The menu's one item is under the pointer's corner; choose it by keyboard.
            x.key("x")
            x.wait_for(lambda: x.program.poll() is not None, timeout=10, what="program to end")
            self.assertEqual(x.program.returncode, 0)


class NoTrayTest(X11TestCase):
    OWN_SESSIONS = True

    def test_minimise_without_a_tray_keeps_the_window_in_the_taskbar(self):
        with XSession(WIDTH, HEIGHT) as x:
            x.start_zelcap()
            main = x.main_window()
            x.run("xdotool", "windowminimize", "--sync", str(main))
            time.sleep(0.5)
            # Still a managed window, iconified: the taskbar can bring it back.
            self.assertIn(main, [w.id for w in x.windows()])
            self.assertIn("_NET_WM_STATE_HIDDEN", x.window_state(main))
            x.run("wmctrl", "-i", "-a", hex(main))
            x.wait_for(lambda: x.window_ids(title_pattern(MAIN_TITLE)), what="main window restored")

    def test_tray_host_leaving_brings_the_hidden_window_back(self):
        with XSession(WIDTH, HEIGHT, tray=True) as x:
            x.start_zelcap()
            main = x.main_window()
            icon = x.wait_for(x.tray_icon_center, timeout=10, what="tray icon")
            x.run("xdotool", "windowminimize", "--sync", str(main))
            x.wait_for(
                lambda: main not in [w.id for w in x.windows()],
                what="main window hidden to the tray",
            )
            self.assertIsNotNone(icon)
            trayer = [p for p in x._procs if p.args[0] == "trayer"][0]
            trayer.terminate()
            trayer.wait()
            x.wait_for(lambda: x.window_ids(title_pattern(MAIN_TITLE)), what="main window back")


class TrayRestoreTest(X11TestCase):
    OWN_SESSIONS = True

    def test_one_tray_click_restores_a_window_the_window_manager_minimised(self):
        with XSession(WIDTH, HEIGHT, tray=True) as x:
            x.start_zelcap()
            main = x.main_window()
            icon = x.wait_for(x.tray_icon_center, timeout=10, what="tray icon")
            # The window manager minimises it, as its title bar's button would.
            x.run("xdotool", "windowminimize", "--sync", str(main))
            x.wait_for(
                lambda: not x.window_ids(title_pattern(MAIN_TITLE)), what="main window minimised"
            )
            x.click(*icon)
            x.wait_for(lambda: x.window_ids(title_pattern(MAIN_TITLE)), what="main window restored")
            self.assertNotIn("_NET_WM_STATE_HIDDEN", x.window_state(main))
            # In front and given the keyboard.
            x.wait_for(
                lambda: int(x.run("xdotool", "getactivewindow")) == main, what="main window active"
            )


if __name__ == "__main__":
    unittest.main(verbosity=2)
