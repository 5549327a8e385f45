"""The command line for scripts (--full, --edit, --delay), run as a shell
script or a person would and checked from outside: files with ImageMagick,
the clipboard with xclip."""

import os
import subprocess
import time
import unittest

from harness.pictures import make_picture, pixels_equal
from harness.toolbar_geometry import button_center
from harness.xsession import X11TestCase
from harness.titles import MAIN_TITLE, OVERLAY_TITLE

WIDTH, HEIGHT = 1024, 768


class ScriptedSession(X11TestCase):
    """A session with a noisy root picture and, at first, no Zelcap running."""

    WIDTH, HEIGHT = WIDTH, HEIGHT
    START_PROGRAM = False

    def zelcap(self, *options, env=None, timeout=30):
        return subprocess.run(
            [os.environ["ZELCAP_BIN"], *options],
            env=env or self.x.env,
            capture_output=True,
            timeout=timeout,
        )

    def assert_failed_in_one_line(self, result, *words):
        self.assertNotEqual(result.returncode, 0, result)
        lines = result.stderr.decode().splitlines()
        self.assertEqual(len(lines), 1, lines)
        self.assertTrue(lines[0].startswith("zelcap: "), lines)
        for word in words:
            self.assertIn(word, lines[0])
        self.assertEqual(result.stdout, b"")

    def rgb(self, picture):
        return self.x.run("convert", picture, "-depth", "8", "rgb:-")


class FullScreenTest(ScriptedSession):
    def test_files_and_standard_output_equal_the_screen_with_or_without_an_instance(self):
        x = self.x
        x.move(WIDTH - 1, HEIGHT - 1)
        for name in ("alone.png", "alone.bmp", "alone.tiff"):
            result = self.zelcap("--full", "--path", self.path(name))
            self.assertEqual((result.returncode, result.stderr), (0, b""), name)
            self.assertTrue(pixels_equal(self.path(name), self.picture), name)
        result = self.zelcap("--full")
        self.assertEqual(result.returncode, 0)
        self.assertTrue(result.stdout.startswith(b"\x89PNG\r\n\x1a\n"))
        with open(self.path("stdout.png"), "wb") as f:
            f.write(result.stdout)
        self.assertTrue(pixels_equal(self.path("stdout.png"), self.picture))

        # With Zelcap running (its main window now on the screen) the file is
        # still this process's own grab, and the clipboard goes to Zelcap,
        # where it stays after this process has ended.
        x.start_zelcap()
        time.sleep(0.5)
        screen = x.capture("root", self.path("screen.png"))
        result = self.zelcap(
            "--full", "--path", self.path("running.png"), "--clipboard", "--delay", "0.2"
        )
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        self.assertTrue(pixels_equal(self.path("running.png"), screen))
        copied = x.wait_for(x.clipboard, what="clipboard picture")
        with open(self.path("clipboard.png"), "wb") as f:
            f.write(copied)
        self.assertTrue(pixels_equal(self.path("clipboard.png"), screen))
        self.assertEqual(
            [n for n in os.listdir(self.path("runtime")) if n.startswith("zelcap-clipboard-")], []
        )

    def test_clipboard_alone_is_served_after_the_process_ends_until_another_copy(self):
        x = self.x
        x.move(WIDTH - 1, HEIGHT - 1)
        result = self.zelcap("--full", "--clipboard")
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        with open(self.path("kept.png"), "wb") as f:
            f.write(x.clipboard())
        self.assertTrue(pixels_equal(self.path("kept.png"), self.picture))
        self.assertEqual(len(x.keepers()), 1)
        x.copy_text(b"text")
        x.wait_for(lambda: not x.keepers(), timeout=10, what="the keeper to end")

    def test_errors_are_one_line_with_a_failure_status_and_write_nothing(self):
        x = self.x
        locked = self.path("locked")
        os.mkdir(locked, 0o500)
        with open(self.path("notes.png"), "w") as f:
            f.write("not a picture")
        no_display = {k: v for k, v in x.env.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        cases = [
            (("--full", "--path", self.path("shot.xyz")), None, ["unknown picture format"]),
            (("--full", "--path", self.path("missing/shot.png")), None, ["does not exist"]),
            (("--full", "--path", os.path.join(locked, "shot.png")), None, ["permission denied"]),
            (("--edit", self.path("notes.png")), None, ["cannot read", "notes.png"]),
            (("--edit", self.path("absent.png")), None, ["cannot read", "absent.png"]),
            (("--full", "--path", self.path("shot.png")), no_display, ["display"]),
            # No Zelcap running, no clipboard manager and no xclip on PATH:
            # nothing would keep it.
            (("--full", "--clipboard"), dict(x.env, PATH=self.path("empty")), ["clipboard"]),
        ]
        if os.geteuid() == 0:
            cases.remove(cases[2])  # root writes into any folder
        before = sorted(os.listdir(x.tmp)) + sorted(os.listdir(locked))
        for options, env, words in cases:
            with self.subTest(options=options):
                self.assert_failed_in_one_line(self.zelcap(*options, env=env), *words)
        self.assertEqual(sorted(os.listdir(x.tmp)) + sorted(os.listdir(locked)), before)
        self.assertEqual(x.windows_titled(MAIN_TITLE), [])


class EditTest(ScriptedSession):
    def test_copy_holds_the_files_pixels_plus_the_annotation(self):
        x = self.x
        picture = make_picture(self.path("in.png"), 400, 300, seed=11)
        # Centred on the monitor.
        px, py = (WIDTH - 400) // 2, (HEIGHT - 300) // 2
        x.move(WIDTH - 1, HEIGHT - 1)
        program = subprocess.Popen(
            [os.environ["ZELCAP_BIN"], "--edit", picture],
            env=x.env,
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
        )
        self.session._procs.append(program)
        x.wait_for(lambda: x.windows_titled(OVERLAY_TITLE), timeout=20, what="overlay")
        time.sleep(0.5)

        left, top, right, bottom = px + 40, py + 40, px + 300, py + 240
        x.drag((left, top), (right, bottom))
        time.sleep(0.2)
        x.click(*button_center((left, top, right, bottom), "rectangle", x.height))
        time.sleep(0.2)
        rect_from, rect_to = (left + 50, top + 50), (left + 150, top + 120)
        x.drag(rect_from, rect_to)
        time.sleep(0.3)
        x.click(*button_center((left, top, right, bottom), "copy_exit", x.height))
        x.wait_for(lambda: not x.windows_titled(OVERLAY_TITLE), what="overlay to close")
        copied = x.wait_for(x.clipboard, what="clipboard picture")
        with open(self.path("copy.png"), "wb") as f:
            f.write(copied)

        width, height = right - left, bottom - top
        x.run(
            "convert",
            picture,
            "-crop",
            f"{width}x{height}+40+40",
            "+repage",
            self.path("expected.png"),
        )
        copy, expected = self.rgb(self.path("copy.png")), self.rgb(self.path("expected.png"))
        self.assertEqual(len(copy), len(expected), "the copy has the region's size")
        # Every pixel is the file's, but on the rectangle's outline.
        rx0, ry0 = rect_from[0] - left, rect_from[1] - top
        rx1, ry1 = rect_to[0] - left, rect_to[1] - top
        changed = set()
        for i in range(0, len(copy), 3):
            if copy[i : i + 3] != expected[i : i + 3]:
                changed.add(divmod(i // 3, width)[::-1])
        self.assertTrue(changed, "no annotation in the copy")
        on_outline = [
            (cx, cy)
            for cx, cy in changed
            if rx0 - 2 <= cx <= rx1 + 2
            and ry0 - 2 <= cy <= ry1 + 2
            and not (rx0 + 2 < cx < rx1 - 2 and ry0 + 2 < cy < ry1 - 2)
        ]
        self.assertEqual(len(on_outline), len(changed), "pixels changed off the outline")
        # The outline goes all round: both vertical edges and both horizontal.
        self.assertTrue(any(abs(cx - rx0) <= 2 for cx, _ in changed))
        self.assertTrue(any(abs(cx - rx1) <= 2 for cx, _ in changed))
        self.assertTrue(any(abs(cy - ry0) <= 2 for _, cy in changed))
        self.assertTrue(any(abs(cy - ry1) <= 2 for _, cy in changed))


if __name__ == "__main__":
    unittest.main()
