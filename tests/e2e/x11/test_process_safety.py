"""What the program does with its process: closed standard streams, a user
on two displays, and a copied colour that outlives the program."""

import os
import subprocess
import time
import unittest

from harness.pictures import pixel
from harness.titles import MAIN_TITLE, OVERLAY_TITLE, title_pattern
from harness.xsession import X11TestCase, XSession


def zelcap(session, *options, closed=(), timeout=30):
    """Runs `zelcap options...` to its end with the listed standard streams
    (1, 2) closed; returns (exit status, standard error)."""
    streams = {1: "1>&-", 2: "2>&-"}
    redirect = " ".join(streams[fd] for fd in closed)
    command = " ".join(['"$ZELCAP_BIN"', *options, redirect])
    if 2 not in closed:
        command += " 2>" + os.path.join(session.tmp, "stderr.txt")
    result = subprocess.run(
        ["sh", "-c", command],
        env={**session.env, "ZELCAP_BIN": os.environ["ZELCAP_BIN"]},
        timeout=timeout,
        stdout=subprocess.DEVNULL if 1 not in closed else None,
    )
    error = ""
    if 2 not in closed:
        with open(os.path.join(session.tmp, "stderr.txt")) as f:
            error = f.read()
    return result.returncode, error


class ClosedStreamsTest(X11TestCase):
    START_PROGRAM = False

    def test_full_with_standard_output_closed_fails_and_ends(self):
        # It wrote the PNG into the X connection and never ended.
        status, error = zelcap(self.x, "--full", closed=(1,))
        self.assertEqual(status, 1)
        self.assertIn("standard output is closed", error)
        # With a file to write it needs no standard output.
        path = self.path("shot.png")
        status, _ = zelcap(self.x, "--full", "--path", path, closed=(1,))
        self.assertEqual(status, 0)
        self.assertTrue(os.path.getsize(path) > 0)

    def test_full_into_a_reader_that_went_away_fails(self):
        # A reader that stops early: a failed write, not SIGPIPE's 141.
        status = subprocess.run(
            ["bash", "-c", '"$ZELCAP_BIN" --full | head -c 10 >/dev/null; exit ${PIPESTATUS[0]}'],
            env={**self.x.env, "ZELCAP_BIN": os.environ["ZELCAP_BIN"]},
            timeout=30,
            stderr=subprocess.DEVNULL,
        ).returncode
        self.assertEqual(status, 1)

    def test_start_with_standard_error_closed_runs_and_takes_requests(self):
        # It never showed a window, and later starts were lost on it.
        program = subprocess.Popen(
            ["sh", "-c", 'exec "$ZELCAP_BIN" 2>&-'],
            env={**self.x.env, "ZELCAP_BIN": os.environ["ZELCAP_BIN"]},
            stdout=subprocess.DEVNULL,
        )
        try:
            self.x.wait_for(
                lambda: self.x.window_ids(title_pattern(MAIN_TITLE)), timeout=20, what="main window"
            )
            status, _ = zelcap(self.x, "--capture")
            self.assertEqual(status, 0)
            self.x.wait_for(self.overlays, what="overlay")
            self.assertIsNone(program.poll())
        finally:
            program.terminate()
            program.wait(timeout=20)


class TwoDisplaysTest(X11TestCase):
    """One user on two displays, with one private runtime folder."""

    OWN_SESSIONS = True

    def test_each_display_has_its_own_instance(self):
        with XSession(640, 480) as a, XSession(640, 480) as b:
            b.env["XDG_RUNTIME_DIR"] = a.env["XDG_RUNTIME_DIR"]
            a.start_zelcap()
            # B's screen went to A's clipboard, and B's capture opened on A.
            subprocess.run(["xsetroot", "-solid", "#102030"], env=b.env, check=True)
            status, _ = zelcap(b, "--full", "--clipboard")
            self.assertEqual(status, 0)
            self.assertEqual(a.clipboard(), b"")
            kept = b.wait_for(b.clipboard, what="B's screen on B's clipboard")
            path = os.path.join(b.tmp, "kept.png")
            with open(path, "wb") as f:
                f.write(kept)
            self.assertEqual(pixel(path, 5, 5), (0x10, 0x20, 0x30))

            # With none running on B, the capture becomes B's instance.
            on_b = subprocess.Popen(
                [os.environ["ZELCAP_BIN"], "--capture"],
                env=b.env,
                stdout=subprocess.DEVNULL,
                stderr=subprocess.DEVNULL,
            )
            try:
                b.wait_for(lambda: b.windows_titled(OVERLAY_TITLE), what="overlay on B")
                time.sleep(0.5)
                self.assertEqual(a.windows_titled(OVERLAY_TITLE), [])
                self.assertIsNone(a.program.poll())
            finally:
                on_b.terminate()
                on_b.wait(timeout=20)


class CopiedColourTest(X11TestCase):
    def test_loupe_colour_outlives_the_program(self):
        x = self.x
        x.arm()
        x.key("Home")
        x.wait_for(self.overlays, what="overlay")
        x.move(190, 140)
        # The loupe shows while the button is held and the pointer moves.
        x.run("xdotool", "mousedown", "1")
        x.move(195, 145)
        x.move(200, 150)
        time.sleep(0.3)
        x.key("c")
        time.sleep(0.3)
        x.run("xdotool", "mouseup", "1")
        x.key("Escape")
        x.wait_for(lambda: not self.overlays(), what="overlay closed")
        expected = "#%02X%02X%02X" % pixel(self.picture, 200, 150)
        self.assertEqual(x.clipboard("UTF8_STRING").decode().upper(), expected)
        x.run("wmctrl", "-c", MAIN_TITLE, "-F")
        x.program.wait(timeout=20)
        self.assertEqual(x.clipboard("UTF8_STRING").decode().upper(), expected)


if __name__ == "__main__":
    unittest.main()
