"""Starts in conditions a desktop does not always get right: a Wayland
session variable left from a session that has ended, and an instance socket
that cannot be had."""

import os
import unittest

from harness.xsession import X11TestCase, XSession
from harness.titles import NOTICE_TITLE, title_pattern

NOTICE = title_pattern(NOTICE_TITLE)


class StartConditionsTest(X11TestCase):
    OWN_SESSIONS = True

    def test_stale_wayland_display_falls_back_to_x11_and_says_why(self):
        with XSession() as x:
            # A shell kept from a Wayland session that has ended: its
            # compositor's socket is gone, the X display works.
            x.start_zelcap(extra_env={"WAYLAND_DISPLAY": "wayland-gone"})
            self.assertIsNone(x.program.poll())
            log = x.log()
            self.assertIn("running on X11", log)
            self.assertIn("wayland-gone", log)

    def test_start_without_the_instance_socket_says_it_runs_alone(self):
        with XSession() as x:
            # Something else sits where the socket belongs: the instance of
            # this user on this display (":7" -> zelcap-x11-7.socket).
            number = x.display.lstrip(":").split(".")[0]
            os.mkdir(os.path.join(x.env["XDG_RUNTIME_DIR"], f"zelcap-x11-{number}.socket"))
            x.start_zelcap()
            x.wait_for(lambda: x.window_ids(NOTICE), what="the notice that it runs alone")
            self.assertIn("running alone", x.log())
            self.assertIsNone(x.program.poll())


if __name__ == "__main__":
    unittest.main()
