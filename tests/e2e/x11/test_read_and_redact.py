"""Reading the text of a region (O) and covering text with a mosaic (M),
checked from outside: the clipboard's text as another program reads it, and
the mosaic's pixels in the copied picture."""

import subprocess
import time
import unittest

from harness.pictures import crop, pixels_equal
from harness.xsession import X11TestCase

# The text sits in the top band of the screen, clear of the main window in
# its middle.
LINES = ["保存截图到文件夹", "Copy and exit 123"]
TEXT_REGION = (30, 30, 480, 150)  # left, top, right, bottom


def error_rate(got, expected):
    """Edits from one text to the other, over the expected length: the
    character error rate. Spaces are no characters of the page here (Chinese
    has none; between English words the recogniser may merge one), the line
    breaks are checked apart."""
    got = "".join(got.split())
    expected = "".join(expected.split())
    previous = list(range(len(expected) + 1))
    for i, a in enumerate(got, 1):
        current = [i]
        for j, b in enumerate(expected, 1):
            current.append(min(previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (a != b)))
        previous = current
    return previous[-1] / max(1, len(expected))


class ReadAndRedactTest(X11TestCase):
    def desktop_with_text(self, name, lines, size=20):
        """The noisy desktop with `lines` written dark on a light box at the top."""
        path = self.path(name)
        command = ["convert", self.picture, "-fill", "#f4f4f4"]
        command += ["-draw", "rectangle 20,20 500,160", "-fill", "#202020"]
        command += ["-font", "Noto-Sans-CJK-SC", "-pointsize", str(size)]
        for i, line in enumerate(lines):
            command += ["-annotate", f"+50+{70 + i * 40}", line]
        subprocess.run(command + [path], check=True)
        self.x.set_root_picture(path)
        return path

    def test_o_puts_the_regions_text_on_the_clipboard_and_keeps_the_overlay(self):
        x = self.x
        self.desktop_with_text("text.png", LINES)
        x.copy_text(b"before")
        x.open_overlay_with_home()
        left, top, right, bottom = TEXT_REGION
        x.drag((left, top), (right, bottom))
        x.key("o")
        expected = "\n".join(LINES)

        def recognised():
            text = x.clipboard("UTF8_STRING").decode("utf-8", errors="replace")
            return text if text not in ("", "before") else None

        text = x.wait_for(recognised, timeout=30, what="the recognised text")
        self.assertEqual(len(text.split("\n")), len(LINES), text)
        self.assertLessEqual(error_rate(text, expected), 0.03, text)
        self.assertNotIn(" ", text.split("\n")[0], "spaces between Chinese characters")
        self.assertTrue(self.overlays(), "the overlay stays open")
        x.key("Escape")
        x.wait_for(lambda: not self.overlays(), what="the overlay to close")

    def test_escape_closes_the_overlay_while_text_is_read(self):
        x = self.x
        self.desktop_with_text("text.png", LINES)
        x.open_overlay_with_home()
        x.drag((0, 0), (x.width - 1, x.height - 1))
        x.key("o")
        x.key("Escape")
        x.wait_for(lambda: not self.overlays(), timeout=3, what="the overlay to close")

    def test_mosaic_covers_the_same_way_whatever_lies_under_it(self):
        x = self.x
        # Region (20, 20)-(520, 300); the mosaic over the text, (40, 40)-(480, 150).
        region = ((20, 20), (520, 300))
        mosaic = ((40, 40), (480, 150))
        crops = []
        for run, lines in enumerate((["机密：账号 12345678"], ["Password hunter2"])):
            self.desktop_with_text(f"text{run}.png", lines)
            if run == 0:
                x.open_overlay_with_home()
            else:
                # Capture stays armed after the first overlay.
                x.move(x.width - 1, x.height - 1)
                x.key("Home")
                x.wait_for(self.overlays, what="overlay")
                time.sleep(0.3)
            x.drag(*region)
            x.key("m")
            time.sleep(0.1)
            x.drag(*mosaic)
            time.sleep(0.2)
            x.key("ctrl+c")
            x.wait_for(lambda: not self.overlays(), what="the overlay to close")
            copy = self.path(f"copy{run}.png")
            with open(copy, "wb") as f:
                f.write(x.wait_for(lambda: x.clipboard("image/png"), what="the copy"))
            (rx, ry), _ = region
            (mx0, my0), (mx1, my1) = mosaic
            crops.append(
                crop(copy, mx0 - rx, my0 - ry, mx1 - mx0, my1 - my0, self.path(f"mosaic{run}.png"))
            )
            shown = crop(
                self.path(f"text{run}.png"),
                mx0,
                my0,
                mx1 - mx0,
                my1 - my0,
                self.path(f"under{run}.png"),
            )
            self.assertFalse(pixels_equal(crops[-1], shown), "the text shows through")
        self.assertTrue(pixels_equal(crops[0], crops[1]), "the mosaic depends on what it covers")


if __name__ == "__main__":
    unittest.main()
