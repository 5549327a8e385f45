"""Starts in conditions a desktop does not always get right: a Wayland
session variable left from a session that has ended."""

import unittest

from xsession import XSession


class StartConditionsTest(unittest.TestCase):
    def test_stale_wayland_display_falls_back_to_x11_and_says_why(self):
        with XSession() as x:
            # A shell kept from a Wayland session that has ended: its
            # compositor's socket is gone, the X display works.
            x.start_zelcap(extra_env={"WAYLAND_DISPLAY": "wayland-gone"})
            self.assertIsNone(x.program.poll())
            log = x.log()
            self.assertIn("running on X11", log)
            self.assertIn("wayland-gone", log)


if __name__ == "__main__":
    unittest.main()
