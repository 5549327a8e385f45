"""The program's tray icon in a Wayland session, where the tray is a panel's
StatusNotifierItem host on the session bus (sni_host.py plays the panel):
the item the program registers, a left click on it or a minimise hiding the
main window to the tray and the next click bringing it back, the window
coming back when the panel goes away, a later start bringing back the
hidden window, and minimising where no panel runs."""

import time
import unittest

from harness import wlsession
from harness.sni_host import TrayHost
from harness.wlwindow import PlainWindow
from harness.titles import MAIN_TITLE

MAIN_HEIGHT = 186
QUIT = "退出(&X)"
# The windows of another program that the user works in, one per workspace.
OTHER = "notes on "


class TrayCase(wlsession.WaylandTestCase):
    def main_windows(self):
        return self.w.windows_titled(MAIN_TITLE)

    def wait_shown_focused(self, what):
        self.w.wait_for(lambda: any(w.focused for w in self.main_windows()), timeout=15, what=what)
        self.assertEqual(len(self.main_windows()), 1)

    def wait_hidden(self):
        # A hidden window is unmapped: sway drops it from the tree.
        self.w.wait_for(lambda: not self.main_windows(), what="the window to hide")

    def minimise(self):
        """Clicks the minimise button in the title bar. sway draws title bars
        with no buttons; asked to leave the frame to the window, it gets Qt's
        own, whose minimise button is the third from the right: 18 px wide,
        5 px apart, 8 px from the right edge, in a title bar 30 px high."""
        self.w.run("swaymsg", f'[title="^{MAIN_TITLE}$"] border csd')
        x, y, width, _ = self.w.wait_for(
            lambda: [w.rect for w in self.main_windows() if w.rect.height > MAIN_HEIGHT],
            what="a title bar",
        )[0]
        self.w.click(x + width - 8 - 2 * 5 - 2 * 18 - 9, y + 15)


class WaylandTrayTest(TrayCase):
    @classmethod
    def session_ready(cls):
        # Qt looks for a tray host once, as the program starts.
        cls.host = TrayHost(cls.w)
        cls.host.start()

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.others = []
        try:
            # The user works in another program's window on each workspace.
            # On the second, windows that appear keep out of the way unless
            # they come with the desktop's leave (an activation token), as
            # on desktops that prevent focus stealing; sway's default is to
            # give a window that maps the focus.
            cls.w.run("swaymsg", f'no_focus [title="^{MAIN_TITLE}$" workspace="^2$"]')
            for workspace in ("2", "1"):
                cls.w.run("swaymsg", "workspace", workspace)
                cls.others.append(PlainWindow(cls.w.runtime, "wayland-1", OTHER + workspace))
                cls.w.wait_for(
                    lambda: cls.w.windows_titled(OTHER + workspace), what="the other window"
                )
        except Exception:
            cls.tearDownClass()
            raise

    @classmethod
    def tearDownClass(cls):
        for window in cls.others:
            window.close()
        super().tearDownClass()

    def setUp(self):
        self.item = self.w.wait_for(self.host.items, what="the program's item")[0]
        self.focus_other("1")

    def focus_other(self, workspace):
        self.w.run("swaymsg", f'[title="^{OTHER}{workspace}$"] focus')
        self.w.wait_for(
            lambda: any(w.focused for w in self.w.windows_titled(OTHER + workspace)),
            what="the other window to take the focus",
        )

    def tearDown(self):
        if not self.host.proc:
            self.host.start()
        if not self.main_windows():
            self.host.activate(self.w.wait_for(self.host.items, what="the item")[0])
        self.w.wait_for(self.main_windows, what="the window back")

    def test_item_shows_the_programs_icon_and_name(self):
        self.assertEqual(len(self.host.items()), 1)
        found = self.host.properties(self.item)
        self.assertEqual(found["Status"], "Active")
        # The panel lists the item by the program's name and shows the tip
        # on hover.
        self.assertEqual((found["Id"], found["Title"]), ("zelcap", "zelcap"))
        self.assertEqual(found["ToolTip"][2], MAIN_TITLE)
        self.assertTrue(found["IconPixmap"], "no picture for the panel")
        self.assertTrue(
            all(shown > 0 for _, _, shown in found["IconPixmap"]),
            f"a blank picture: {found['IconPixmap']}",
        )

    def test_item_exports_the_exit_menu_over_dbus(self):
        # Panels that draw menus themselves (Plasma, GNOME's AppIndicator
        # extension, xfce4-panel) show only this one; dbusmenu marks the
        # access key with "_" where Qt's text has "&".
        menu = self.host.menu(self.item)
        self.assertNotEqual(menu["path"], "/NO_DBUSMENU")
        self.assertEqual(menu["labels"], [QUIT.replace("&", "_")])

    def test_left_click_hides_the_window_to_the_tray_and_the_next_brings_it_back(self):
        self.host.activate(self.item)
        self.wait_hidden()
        self.host.activate(self.item)
        self.wait_shown_focused("the window back and focused")

    def test_two_activate_calls_for_one_click_count_once(self):
        # waybar sometimes sends two, 2 ms apart: the window hides and stays
        # hidden, and the next click brings it back.
        self.host.activate(self.item, calls=2)
        self.wait_hidden()
        time.sleep(1.0)
        self.assertEqual(self.main_windows(), [])
        self.host.activate(self.item, calls=2)
        self.wait_shown_focused("the window back and focused")

    def test_minimise_hides_the_window_to_the_tray(self):
        self.minimise()
        self.wait_hidden()
        self.host.activate(self.item)
        self.wait_shown_focused("the window back and focused")

    def test_window_comes_back_when_the_panel_goes_and_the_icon_when_it_returns(self):
        self.host.activate(self.item)
        self.wait_hidden()
        self.host.stop()
        self.wait_shown_focused("the window back with no tray")
        # A panel that starts again shows the icon again.
        self.host.start()
        self.w.wait_for(self.host.items, what="the item registered again")

    def test_later_start_brings_the_hidden_window_back_focused(self):
        self.host.activate(self.item)
        self.wait_hidden()
        # The user has gone on to the second workspace, where a window that
        # appears takes the focus only with the token the desktop gave the
        # later start.
        self.addCleanup(self.w.run, "swaymsg", f'[title="^{MAIN_TITLE}$"] move to workspace 1')
        self.focus_other("2")
        token = self.w.activation_token()
        self.assertEqual(self.w.zelcap(extra_env={"XDG_ACTIVATION_TOKEN": token}), 0)
        self.wait_shown_focused("the window back and focused")
        self.assertIsNone(self.w.program.poll())


class WaylandTrayMenuTest(TrayCase):
    @classmethod
    def session_ready(cls):
        cls.host = TrayHost(cls.w)
        cls.host.start()

    def test_exit_chosen_in_the_panels_menu_ends_the_program(self):
        item = self.w.wait_for(self.host.items, what="the program's item")[0]
        self.host.choose(item, QUIT.replace("&", "_"))
        self.w.wait_for(
            lambda: self.w.program.poll() is not None, timeout=15, what="the program to end"
        )
        self.assertEqual(self.w.program.returncode, 0)
        self.w.wait_for(lambda: not self.host.items(), what="the item to go")

    def tearDown(self):
        pass  # the program has ended: nothing left to tidy


class WaylandNoTrayTest(TrayCase):
    def test_minimise_without_a_tray_leaves_the_window_reachable(self):
        # The same click hides the window where a tray runs (above). sway has
        # no minimised state: the window stays in view.
        self.minimise()
        self.w.wait_for(lambda: "stays minimised" in self.w.log(), what="the minimise")
        self.assertEqual(len(self.main_windows()), 1)


if __name__ == "__main__":
    unittest.main(verbosity=2)
