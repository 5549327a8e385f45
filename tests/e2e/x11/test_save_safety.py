"""What a save leaves of the folder around it, seen from outside: every file
that is not the program's own survives every way of saving, failed saves
included, and a link another user plants never redirects a save."""

import fcntl
import os
import resource
import signal
import subprocess
import time
import unittest

from harness.titles import (
    PINNED_TITLE,
    SAVE_DIALOG_TITLE,
    SAVE_ERROR_TITLE,
    title_pattern,
)
from harness.toolbar_geometry import button_center
from harness.xsession import X11TestCase

# Away from the centred main window, which the frozen screen also holds.
LEFT, TOP, RIGHT, BOTTOM = REGION = 40, 40, 280, 170
PNG = b"\x89PNG\r\n\x1a\n"
NOBODY = 65534

# Files that look like a save's temporary to a loose pattern, each beside
# what makes it the user's (or someone else's) and not ours.
LOOK_ALIKES = [
    ("holiday.jpg.backup", b"\xff\xd8\xff\xe0 a photo", "a backup"),
    ("shot.png.old001", PNG + b"old", "an old copy"),
    ("plan.png.draft1", PNG, "a draft"),
    ("empty.png.Ab3dEf", b"", "empty"),
    (".hidden.png.x1y2z3", PNG, "hidden"),
    (".holiday.jpg.Qw12Er", b"\xff\xd8", "an rsync partial file"),
    ("letter.bmp.abcdef", b"BM is how this letter begins", "a text starting BM"),
    ("locked.png.Lk3dEf", PNG, "locked by a running program"),
    ("theirs.png.Zz9Yy8", PNG, "another user's"),
    (".zelcap-saving-Theirs0123456789", PNG, "our form, another user's"),
]
# A temporary of ours that a crash left: the next save removes it.
STALE = ".zelcap-saving-Stale0123456789A"


class SaveSafetyTest(X11TestCase):
    def setUp(self):
        super().setUp()
        self.folder = os.path.join(self.x.tmp, "pictures")
        os.mkdir(self.folder)
        for name, data, _ in LOOK_ALIKES:
            with open(self.in_folder(name), "wb") as f:
                f.write(data)
        if os.geteuid() == 0:
            for name in ("theirs.png.Zz9Yy8", ".zelcap-saving-Theirs0123456789"):
                os.chown(self.in_folder(name), NOBODY, NOBODY)
        self.locked = open(self.in_folder("locked.png.Lk3dEf"), "rb")
        fcntl.flock(self.locked, fcntl.LOCK_EX)
        self.before = self.snapshot()
        self.x.arm()

    def tearDown(self):
        self.locked.close()
        super().tearDown()

    def in_folder(self, name):
        return os.path.join(self.folder, name)

    def snapshot(self):
        """Each look-alike's bytes and owner."""
        state = {}
        for name, _, _ in LOOK_ALIKES:
            with open(self.in_folder(name), "rb") as f:
                state[name] = (f.read(), os.stat(self.in_folder(name)).st_uid)
        return state

    def leave_stale_temporary(self):
        with open(self.in_folder(STALE), "wb") as f:
            f.write(PNG + b"cut short by a crash")

    def zelcap(self, *options, limit_bytes=None):
        def limited():
            # Files may not grow past a few hundred bytes, as when the disk
            # fills up mid-save; the write then fails instead of the process.
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (limit_bytes, limit_bytes))

        env = dict(self.x.env)
        if limit_bytes and "ASAN_OPTIONS" in env:
            # Qt's PNG writer leaks its row buffer when libpng gives up on a
            # write (lsan-suppressions.txt); the suppression names Qt's frame,
            # which only the slow unwinder finds inside Qt's library.
            env["ASAN_OPTIONS"] += ":fast_unwind_on_malloc=0"
        return subprocess.run(
            [os.environ["ZELCAP_BIN"], *options],
            env=env,
            capture_output=True,
            timeout=30,
            preexec_fn=limited if limit_bytes else None,
        )

    def answer_save_dialog(self, target):
        x = self.x
        dialog = x.wait_for(
            lambda: x.window_ids(title_pattern(SAVE_DIALOG_TITLE)), what="Save As dialog"
        )[0]
        x.activate(dialog)
        x.key("ctrl+a")
        x.type_text(target)
        x.key("Return")

    def open_overlay(self):
        x = self.x
        x.move(self.WIDTH - 1, self.HEIGHT - 1)
        x.key("Home")
        x.wait_for(self.overlays, what="overlay")
        time.sleep(0.3)

    def save_from_overlay(self, target):
        x = self.x
        self.open_overlay()
        x.drag((LEFT, TOP), (RIGHT, BOTTOM))
        x.click(*button_center(REGION, "save", self.HEIGHT))
        self.answer_save_dialog(target)

    def save_from_pin(self, target):
        x = self.x
        self.open_overlay()
        x.drag((LEFT, TOP), (RIGHT, BOTTOM))
        x.click((LEFT + RIGHT) // 2, (TOP + BOTTOM) // 2, repeat=2)
        x.wait_for(lambda: not self.overlays(), what="overlay to close")
        pin = x.wait_for(lambda: x.windows_titled(PINNED_TITLE), what="pinned window")[0]
        x.click(pin.x + 20, pin.y + 20)
        x.key("ctrl+s")
        self.answer_save_dialog(target)

    def dismiss_error_box(self):
        x = self.x
        errors = title_pattern(SAVE_ERROR_TITLE)
        box = x.wait_for(lambda: x.window_ids(errors), what="error box")[0]
        x.activate(box)
        x.key("Return")
        x.wait_for(lambda: not x.window_ids(errors), what="error box to close")

    def test_every_save_route_keeps_look_alikes_and_removes_our_stale_temporary(self):
        x = self.x

        def full_path_fails():
            result = self.zelcap("--full", "--path", self.in_folder("big.png"), limit_bytes=200)
            self.assertEqual(result.returncode, 1, result)

        def overlay_save_fails():
            self.save_from_overlay(self.in_folder("shot.xyz"))
            self.dismiss_error_box()
            x.key("Escape")

        routes = [
            # (how, what it does, the file it writes)
            ("保存", lambda: self.save_from_overlay(self.in_folder("overlay.png")), "overlay.png"),
            ("a pin's Ctrl+S", lambda: self.save_from_pin(self.in_folder("pin.png")), "pin.png"),
            (
                "zelcap --full --path",
                lambda: self.assertEqual(
                    self.zelcap("--full", "--path", self.in_folder("full.png")).returncode, 0
                ),
                "full.png",
            ),
            ("--full --path, the disk full", full_path_fails, None),
            ("保存 to a name of no picture format", overlay_save_fails, None),
        ]
        for how, save, written in routes:
            with self.subTest(how):
                self.leave_stale_temporary()
                save()
                if written:
                    x.wait_for(
                        lambda: os.path.exists(self.in_folder(written)), timeout=10, what=written
                    )
                    x.wait_for(lambda: not self.overlays(), what="overlay to close")
                    self.assertFalse(os.path.exists(self.in_folder(STALE)), "our stale temporary")
                    x.run("identify", self.in_folder(written))
                self.assertEqual(self.snapshot(), self.before)
                self.assertFalse(os.path.exists(self.in_folder("big.png")))
        # Each save renamed its temporary or removed it when it failed; the
        # last one never opened the folder, so the stale one planted for it
        # is still there.
        self.assertEqual(
            sorted(n for n in os.listdir(self.folder) if n.startswith(".zelcap-saving-")),
            sorted([".zelcap-saving-Theirs0123456789", STALE]),
        )

    @unittest.skipUnless(os.geteuid() == 0, "needs a second user: run as the superuser")
    def test_link_planted_while_saving_never_redirects_the_save(self):
        x = self.x
        notes = os.path.join(x.tmp, "notes.txt")
        with open(notes, "w") as f:
            f.write("the victim's notes")
        shared = os.path.join(x.tmp, "shared")
        os.mkdir(shared)
        os.chmod(shared, 0o1777)
        # Many names make each save's look round the folder take a while,
        # as in a real picture folder: the time a planted link has.
        for i in range(3000):
            open(os.path.join(shared, f"shot-{i}.png"), "w").close()
        target = os.path.join(shared, "shot.png")
        planter = subprocess.Popen(
            [
                "python3",
                "-c",
                "import os, sys\n"
                "while True:\n"
                "    try:\n"
                "        os.symlink(sys.argv[1], sys.argv[2]); os.unlink(sys.argv[2])\n"
                "    except OSError:\n"
                "        pass\n",
                notes,
                target,
            ],
            preexec_fn=lambda: (os.setgid(NOBODY), os.setuid(NOBODY)),
        )
        try:
            saved = 0
            for _ in range(8):
                result = self.zelcap("--full", "--path", target)
                saved += result.returncode == 0
                if os.path.lexists(target) and not os.path.islink(target):
                    os.unlink(target)
        finally:
            planter.kill()
            planter.wait()
        with open(notes) as f:
            self.assertEqual(f.read(), "the victim's notes")
        self.assertGreater(saved, 0)


if __name__ == "__main__":
    unittest.main(verbosity=2)
