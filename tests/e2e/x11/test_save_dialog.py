"""The Save As dialog beside the rest of the program, seen from outside."""

import os
import subprocess
import time
import unittest

from harness.pictures import crop, pixels_equal
from harness.toolbar_geometry import button_center
from harness.titles import SAVE_DIALOG_TITLE, title_pattern
from harness.xsession import X11TestCase

# Away from the centred main window, which the frozen screen also holds.
LEFT, TOP, RIGHT, BOTTOM = REGION = 40, 40, 280, 170


class SaveDialogTest(X11TestCase):
    def open_save_dialog(self):
        x = self.x
        overlay = x.open_overlay_with_home()[0].id
        x.drag((LEFT, TOP), (RIGHT, BOTTOM))
        x.click(*button_center(REGION, "save", self.HEIGHT))
        dialog = x.wait_for(
            lambda: x.window_ids(title_pattern(SAVE_DIALOG_TITLE)), what="Save As dialog"
        )[0]
        return overlay, dialog

    def save_to(self, dialog, target):
        self.x.activate(dialog)
        self.x.key("ctrl+a")
        self.x.type_text(target)
        self.x.key("Return")
        self.x.wait_for(lambda: os.path.exists(target), timeout=10, what="saved file")

    def expected(self):
        return crop(
            self.picture,
            LEFT,
            TOP,
            RIGHT - LEFT,
            BOTTOM - TOP,
            os.path.join(self.x.tmp, "expected.png"),
        )

    def test_clipboard_changed_while_the_dialog_is_open_still_saves_the_region(self):
        x = self.x
        _, dialog = self.open_save_dialog()
        other = subprocess.Popen(
            ["xclip", "-selection", "clipboard"], env=x.env, stdin=subprocess.PIPE
        )
        other.communicate(b"copied elsewhere")
        x.wait_for(
            lambda: x.clipboard("UTF8_STRING") == b"copied elsewhere",
            what="other program's text on the clipboard",
        )
        target = os.path.join(x.tmp, "saved.png")
        self.save_to(dialog, target)
        x.wait_for(lambda: not self.overlays(), what="overlay to close")
        self.assertTrue(pixels_equal(target, self.expected()), "saved file differs")
        self.assertEqual(x.clipboard("UTF8_STRING"), b"copied elsewhere")

    def test_home_while_the_dialog_is_open_opens_no_second_overlay(self):
        x = self.x
        overlay, dialog = self.open_save_dialog()
        transient = x.run("xprop", "-id", str(dialog), "WM_TRANSIENT_FOR").decode()
        self.assertIn(hex(overlay), transient)
        # The overlay on this monitor comes forward with its dialog.
        x.key("Home")
        time.sleep(0.5)
        self.assertEqual([w.id for w in self.overlays()], [overlay])
        self.assertEqual(x.window_ids(title_pattern(SAVE_DIALOG_TITLE)), [dialog])
        target = os.path.join(x.tmp, "saved.png")
        self.save_to(dialog, target)
        x.wait_for(lambda: not self.overlays(), what="overlay to close")
        self.assertTrue(pixels_equal(target, self.expected()), "saved file differs")


if __name__ == "__main__":
    unittest.main(verbosity=2)
