"""A copy outlives the program in a Wayland session: once the program has
quit, wl-copy serves it on sway's clipboard until another program copies.
A module of its own, since the program ends in its session."""

import os
import subprocess
import unittest

import test_wayland_session as session_tests
from harness import wlsession
from harness.pictures import pixels_equal
from harness.session_base import processes_running
from test_wayland_session import BOTTOM, LEFT, REGION, RIGHT, TOP
from harness.toolbar_geometry import button_center


def wayland_keepers(env):
    """Process ids of wl-copy keepers serving in the session of `env`."""
    return processes_running(
        ["wl-copy", "--type", "image/png"],
        [f"{name}={env[name]}" for name in ("WAYLAND_DISPLAY", "XDG_RUNTIME_DIR")],
    )


class WaylandKeeperTest(wlsession.WaylandTestCase):
    """The program quits; its last copy stays on sway's clipboard."""

    # Opening the overlay and cutting the region as the session's own tests do.
    overlays = session_tests.WaylandSessionTest.overlays
    open_overlay = session_tests.WaylandSessionTest.open_overlay
    crop = session_tests.WaylandSessionTest.crop

    def test_copy_outlives_the_program_until_another_copy(self):
        before = self.open_overlay()
        self.w.drag((LEFT, TOP), (RIGHT, BOTTOM))
        self.w.click(*button_center(REGION, "copy_exit", wlsession.HEIGHT))
        self.w.wait_for(lambda: not self.overlays(), what="overlay to close")
        self.w.wait_for(self.w.clipboard, what="picture on the clipboard")

        # A logout's SIGTERM quits as the exit menu does.
        self.w.program.terminate()
        self.assertEqual(self.w.program.wait(timeout=15), 0)
        keepers = self.w.wait_for(lambda: wayland_keepers(self.w.env), what="the keeper")
        self.assertEqual(len(keepers), 1)
        png = self.w.wait_for(self.w.clipboard, what="picture on the clipboard after the end")
        copied = os.path.join(self.w.tmp, "kept.png")
        with open(copied, "wb") as f:
            f.write(png)
        self.assertTrue(
            pixels_equal(copied, self.crop(before, "expected-kept.png")),
            "kept picture differs from the region",
        )

        # Another program copies something: the keeper ends.
        # Its own keeper lives on with the output it was given: none.
        subprocess.run(
            self.w._command(["wl-copy", "text of another program"]),
            env=self.w.env,
            check=True,
            timeout=10,
            cwd=self.w.tmp,
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
        )
        self.w.wait_for(lambda: not wayland_keepers(self.w.env), what="the keeper to end")
        self.assertEqual(self.w.clipboard("text/plain"), b"text of another program")


if __name__ == "__main__":
    unittest.main(verbosity=2)
