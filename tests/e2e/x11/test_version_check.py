"""The start-up version check, seen from outside: its message box ("系统提示")
comes before the main window, and the main window follows once the box is
dismissed with Return."""

import os
import socket
import subprocess
import time
import unittest

from harness.xsession import X11TestCase, XSession
from harness.titles import MAIN_TITLE, NOTICE_TITLE, OVERLAY_TITLE, title_pattern

NOTICE = title_pattern(NOTICE_TITLE)


def refused_port():
    """A loopback port with nothing listening."""
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def icon_kind(x, box):
    """ "stop" or "question", read from the colours of the box's icon corner.

    The box's text cannot be read from outside (Qt's message box offers no
    copy on X11); its exact wording is checked by the unit tests. The icon
    tells the two boxes apart: the stop icon is red, the question icon blue.
    """
    picture = x.capture(box)
    red, blue = map(
        float,
        x.run(
            "convert",
            picture,
            "-crop",
            "48x48+0+0",
            "-format",
            "%[fx:mean.r] %[fx:mean.b]",
            "info:",
        ).split(),
    )
    if red - blue > 0.1:
        return "stop"
    if blue - red > 0.01:
        return "question"
    return "unknown"


class VersionCheckTest(X11TestCase):
    OWN_SESSIONS = True

    def expect_box_then_main_window(self, x, icon, extra_env=None):
        x.start_zelcap(extra_env=extra_env, wait_main=False)
        box = x.wait_for(lambda: x.window_ids(NOTICE), timeout=20, what="message box")[0]
        time.sleep(0.3)
        self.assertEqual(icon_kind(x, box), icon)
        # Load has not returned while the box is up: no main window yet.
        self.assertEqual(x.window_ids(title_pattern(MAIN_TITLE)), [])

        x.activate(box)
        x.key("Return")
        x.wait_for(lambda: x.window_ids(title_pattern(MAIN_TITLE)), timeout=10, what="main window")
        self.assertEqual(x.window_ids(NOTICE), [])
        self.assertIsNone(x.program.poll())

    def test_newer_published_version_shows_new_version_box_first(self):
        page = b"<html><head><title>1.0.1---notes</title></head><body></body></html>"
        with XSession(update_page=page) as x:
            self.expect_box_then_main_window(x, "question")

    def test_capture_asked_during_the_check_opens_once_the_main_window_is_up(self):
        page = b"<html><head><title>1.0.1---notes</title></head><body></body></html>"
        with XSession(update_page=page) as x:
            x.start_zelcap(wait_main=False)
            box = x.wait_for(lambda: x.window_ids(NOTICE), timeout=20, what="message box")[0]
            # The running instance takes the request while its box is up.
            later = subprocess.run(
                [os.environ["ZELCAP_BIN"], "--capture"],
                env=x.env,
                timeout=10,
                stdout=subprocess.DEVNULL,
                stderr=subprocess.DEVNULL,
            )
            self.assertEqual(later.returncode, 0)
            time.sleep(0.3)
            self.assertEqual(x.windows_titled(OVERLAY_TITLE), [])

            x.activate(box)
            x.key("Return")
            x.wait_for(
                lambda: x.window_ids(title_pattern(MAIN_TITLE)), timeout=10, what="main window"
            )
            x.wait_for(
                lambda: x.windows_titled(OVERLAY_TITLE),
                timeout=10,
                what="the overlay asked for during the check",
            )
            self.assertEqual(len(x.windows_titled(OVERLAY_TITLE)), 1)

    def test_server_down_shows_failure_box_first(self):
        url = f"http://127.0.0.1:{refused_port()}/version.html"
        with XSession() as x:
            self.expect_box_then_main_window(x, "stop", extra_env={"ZELCAP_UPDATE_URL": url})

    def test_same_version_shows_main_window_without_box(self):
        with XSession() as x:  # the harness publishes 1.0.0
            x.start_zelcap()
            time.sleep(0.3)
            self.assertEqual(x.window_ids(NOTICE), [])

    @unittest.skipIf(os.environ.get("ZELCAP_BUILT_UPDATE_URL"), "this build names an update page")
    def test_build_without_update_page_starts_without_box(self):
        with XSession() as x:
            # Empty: no test page, so the program uses the page it was built
            # with, which is none.
            x.start_zelcap(extra_env={"ZELCAP_UPDATE_URL": ""})
            # The check runs before the main window first shows: any box
            # would already be up.
            self.assertEqual(x.window_ids(NOTICE), [])
            self.assertIsNone(x.program.poll())


if __name__ == "__main__":
    unittest.main()
