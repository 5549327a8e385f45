"""A private Wayland session for end-to-end tests of the real program.

sway runs headless (no GPU, no input devices) on a session bus of its own,
with pipewire and the desktop portals that a Wayland desktop offers: the
screenshot comes from xdg-desktop-portal-wlr, whose Screenshot needs the
Access interface of xdg-desktop-portal-gtk. The program is driven as a
person would, through a virtual pointer and a virtual keyboard (wlinput.py).
The screen is read with grim and the clipboard with wl-paste.

sway refuses to run as root and CI runs as root: there, everything in the
session runs as the unprivileged account `nobody`, in a temporary folder it
owns, with its own 0700 runtime folder. The program is copied there, since
nobody may not be able to reach the build folder.
"""

import collections
import fcntl
import json
import os
import subprocess
import sys
import time
import unittest

from .desktop_bus import DesktopSession, missing
from .pictures import make_picture
from .session_base import Rect
from .wlinput import VirtualKeyboard, VirtualPointer, activation_token
from .titles import MAIN_TITLE, title_pattern

TOOLS = (
    "sway",
    "swaymsg",
    "pipewire",
    "grim",
    "wl-paste",
    "dbus-run-session",
    "dbus-update-activation-environment",
    "gdbus",
    "/usr/libexec/xdg-desktop-portal",
    "/usr/libexec/xdg-desktop-portal-wlr",
    "/usr/libexec/xdg-desktop-portal-gtk",
)
WIDTH, HEIGHT = 1920, 1080
NOBODY = 65534
# sway hides the cursor this long after the pointer's last activity
# (hide_cursor in the generated configuration, in ms there).
CURSOR_IDLE_MS = 100
CURSOR_IDLE_S = 3 * CURSOR_IDLE_MS / 1000
# xdg-desktop-portal-wlr 0.7 has grim write every screenshot to the one
# fixed file /tmp/out.png, which the program deletes once read. Two sessions
# at once on a machine (two checkouts, ctest -j) read each other's pictures,
# half-written ones, or none, and the program reports that it could not grab
# the screen. A session holds this lock for its whole life.
PORTAL_FILE_LOCK = "/tmp/zelcap-e2e-portal-wlr.lock"

# A window as sway's tree shows it: its title, its Wayland app id, whether it
# has the focus, whether it is full screen, and its Rect on the
# desktop in the layout's logical pixels.
WaylandWindow = collections.namedtuple("WaylandWindow", "title app_id focused fullscreen rect")


def missing_tools():
    return missing(TOOLS)


class WaylandSession(DesktopSession):
    PREFIX = "zelcap-wl-"
    # And the version check's helper.
    PROGRAM_FILES = DesktopSession.PROGRAM_FILES + ("zelcap-fetch",)

    def __init__(self, outputs=None):
        """outputs: (x, y, width, height) of each output on the desktop, in
        the layout's logical pixels, the first one HEADLESS-1, and optionally
        its scale fifth (its pixels are then the size times the scale); one
        output of WIDTH x HEIGHT at the origin when not given. Each shows a
        noisy picture of its own pixels."""
        super().__init__()
        outputs = list(outputs or [(0, 0, WIDTH, HEIGHT)])
        self.outputs = [tuple(o[:4]) for o in outputs]
        self.scales = [o[4] if len(o) > 4 else 1 for o in outputs]
        self._pointer = None
        self._keyboard = None
        self._portal_lock = None
        self.as_other_user = os.geteuid() == 0

    # ----- lifecycle -------------------------------------------------------
    def _after_processes(self):
        # Each ran in a process group of its own: the bus, sway and the
        # portals the bus started went with it, never left behind.
        super()._after_processes()
        for device in (self._pointer, self._keyboard):
            if device:
                device.close()
        self._pointer = self._keyboard = None
        if self._portal_lock is not None:
            os.close(self._portal_lock)  # and with it the lock
            self._portal_lock = None

    def _take_portal_file(self):
        try:
            self._portal_lock = os.open(PORTAL_FILE_LOCK, os.O_RDONLY)
        except FileNotFoundError:
            # Only when missing: /tmp refuses O_CREAT on another user's file.
            self._portal_lock = os.open(PORTAL_FILE_LOCK, os.O_RDONLY | os.O_CREAT, 0o644)
        try:
            fcntl.flock(self._portal_lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
        except BlockingIOError:
            print("waiting for another Wayland test session on this machine", file=sys.stderr)
            fcntl.flock(self._portal_lock, fcntl.LOCK_EX)

    def _own(self, path):
        if self.as_other_user:
            os.chown(path, NOBODY, NOBODY)

    def _start(self):
        self._take_portal_file()
        os.chmod(self.tmp, 0o755)
        self._own(self.tmp)
        home = os.path.join(self.tmp, "home")
        self.runtime = os.path.join(self.tmp, "runtime")
        for folder in (home, self.runtime):
            os.makedirs(folder, mode=0o700)
            self._own(folder)
        self._copy_program()
        # A noisy desktop: any misplaced pixel shows in a comparison.
        self.pictures = []
        for index, (_, _, w, h) in enumerate(self.outputs):
            scale = self.scales[index]
            picture = make_picture(
                os.path.join(self.tmp, f"desktop-{index + 1}.png"),
                w * scale,
                h * scale,
                seed=7 + index,
            )
            os.chmod(picture, 0o644)
            self.pictures.append(picture)
        config = os.path.join(self.tmp, "sway.conf")
        with open(config, "w") as f:
            f.write(
                "".join(self._output_line(i) + "\n" for i in range(len(self.outputs)))
                + "xwayland disable\n"
                "default_border none\n"
                # A window activated with a valid token takes the focus
                # (sway's default only marks it urgent).
                "focus_on_window_activation focus\n"
                # The portal's screenshots show the cursor; hidden 100 ms
                # after the last pointer action, it is never in them.
                f"seat seat0 hide_cursor {CURSOR_IDLE_MS}\n"
            )
        base = self._desktop_env(home, "sway")
        base["SWAYSOCK"] = os.path.join(self.runtime, "sway.sock")
        # The start-up version check finds the current version published.
        base.update(self._serve_update_page())
        compositor_env = dict(
            base, WLR_BACKENDS="headless", WLR_RENDERER="pixman", WLR_LIBINPUT_NO_DEVICES="1"
        )
        _, bus = self._start_on_private_bus(
            f"exec sway -c {config}",
            compositor_env,
            "sway.log",
            "sway",
            ready=lambda: os.path.exists(os.path.join(self.runtime, "wayland-1")),
            timeout=20,
        )
        self.env = dict(base, WAYLAND_DISPLAY="wayland-1", DBUS_SESSION_BUS_ADDRESS=bus)
        self.wait_for(lambda: self.run_ok("swaymsg", "-t", "get_outputs"), what="sway's IPC")
        # The headless backend starts with one output; the others are made
        # now and take the places the configuration gave their names.
        for _ in range(1, len(self.outputs)):
            self.run("swaymsg", "create_output")
        self.wait_for(self._outputs_in_place, what="the outputs in place")
        self.run("swaymsg", "focus", "output", "HEADLESS-1")
        # Made before the program starts, so that it binds the seat's
        # pointer once: a pointer that came and went per action raced the
        # program's binding, and the first press was now and then lost.
        self._pointer = VirtualPointer(self.runtime, "wayland-1", *self.desktop_size())
        # Likewise the keyboard: its keymap is the seat's before the program
        # binds the keyboard, so its first key already means something.
        self._keyboard = VirtualKeyboard(self.runtime, "wayland-1")
        self.wait_for(self._background_shown, timeout=20, what="the desktop picture", interval=0.2)
        # xdg-desktop-portal-wlr ends at once without pipewire.
        self._spawn(["pipewire"], self.env, "pipewire.log")
        self.wait_for(
            lambda: any(n.startswith("pipewire-0") for n in os.listdir(self.runtime)),
            what="pipewire",
        )
        # The portals start on demand from the bus, with this environment.
        self.run(
            "dbus-update-activation-environment",
            "WAYLAND_DISPLAY",
            "XDG_CURRENT_DESKTOP",
            "XDG_RUNTIME_DIR",
            "SWAYSOCK",
        )
        self._wait_portal("org.freedesktop.portal.Screenshot", "the screenshot portal")

    def _output_line(self, index):
        x, y, w, h = self.outputs[index]
        scale = self.scales[index]
        return (
            f"output HEADLESS-{index + 1} resolution {w * scale}x{h * scale} "
            f"position {x},{y} scale {scale} bg {self.pictures[index]} stretch"
        )

    def _outputs_in_place(self):
        found = {
            o["name"]: o["rect"] for o in json.loads(self.run("swaymsg", "-t", "get_outputs", "-r"))
        }
        return all(
            found.get(f"HEADLESS-{i + 1}") == dict(zip(("x", "y", "width", "height"), o))
            for i, o in enumerate(self.outputs)
        )

    def desktop_size(self):
        """The bounding box of the outputs, which starts at the origin."""
        return (
            max(x + w for x, _, w, _ in self.outputs),
            max(y + h for _, y, _, h in self.outputs),
        )

    def focus_output(self, index):
        """Gives output `index` (from 0) the focus, as a person working on
        it would have, and puts the pointer in its middle."""
        x, y, w, h = self.outputs[index]
        self.run("swaymsg", "focus", "output", f"HEADLESS-{index + 1}")
        self._pointer.move_to(x + w // 2, y + h // 2)
        self.wait_for(
            lambda: any(
                o["focused"] and o["name"] == f"HEADLESS-{index + 1}"
                for o in json.loads(self.run("swaymsg", "-t", "get_outputs", "-r"))
            ),
            what="the output's focus",
        )

    def _background_shown(self):
        # sway's plain background is one colour; the noisy picture is not.
        shot = self.screenshot("background.png")
        spread = subprocess.run(
            ["convert", shot, "-format", "%[fx:standard_deviation]", "info:"],
            stdout=subprocess.PIPE,
            check=True,
        ).stdout
        return float(spread) > 0.05

    def _command(self, args):
        if self.as_other_user:
            return [
                "setpriv",
                f"--reuid={NOBODY}",
                f"--regid={NOBODY}",
                "--clear-groups",
                "--",
            ] + list(args)
        return list(args)

    # ----- looking from outside -------------------------------------------
    def windows(self):
        """A WaylandWindow for every window of a program."""
        tree = json.loads(self.run("swaymsg", "-t", "get_tree", "-r"))
        found = []

        def walk(node):
            if node.get("type") in ("con", "floating_con") and node.get("pid"):
                r = node["rect"]
                found.append(
                    WaylandWindow(
                        node.get("name") or "",
                        node.get("app_id") or "",
                        bool(node.get("focused")),
                        node.get("fullscreen_mode", 0) != 0,
                        Rect(r["x"], r["y"], r["width"], r["height"]),
                    )
                )
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child)

        walk(tree)
        return found

    def tidy(self):
        """Closes every window but the main one, as the compositor's close
        button would, then focuses the main window on the first workspace:
        a box, overlay or pinned window one case left behind must not decide
        where the next case's keys go. A window under a modal box ignores the
        close until the box has gone, so closing repeats."""

        def others():
            return {w.title for w in self.windows() if w.title != MAIN_TITLE}

        deadline = time.monotonic() + 15
        while left := others():
            if time.monotonic() > deadline:
                raise AssertionError(f"windows left open: {sorted(left)}")
            for title in left:
                self.run("swaymsg", f'[title="{title_pattern(title)}"] kill', check=False)
            time.sleep(0.3)
        self.run("swaymsg", "workspace", "1", check=False)
        self.run("swaymsg", f'[title="{title_pattern(MAIN_TITLE)}"] focus', check=False)

    def activation_token(self):
        """A token as the desktop gives a program it launches."""
        return activation_token(self.runtime, "wayland-1")

    def screenshot(self, name, output=None):
        """grim's picture of the whole desktop, or of one output by index."""
        path = os.path.join(self.tmp, name)
        self.run("grim", *(["-o", f"HEADLESS-{output + 1}"] if output is not None else []), path)
        return path

    def wait_cursor_hidden(self):
        """Waits until sway has hidden the idle cursor. On the headless
        backend the cursor is drawn into the output itself, so grim and the
        portal show it whether asked to or not: wait for sway's idle timer
        (CURSOR_IDLE_S) to have run out since the pointer's last activity,
        then for the region under the pointer to stop changing."""
        self.wait_for(
            lambda: time.monotonic() - self._pointer.last_activity > CURSOR_IDLE_S,
            what="the pointer to be idle",
        )
        x, y = self._pointer.position
        region = f"{max(x - 8, 0)},{max(y - 8, 0)} 48x48"
        self.wait_for(
            lambda: self.run("grim", "-g", region, "-") == self.run("grim", "-g", region, "-"),
            what="the cursor to hide",
        )

    # ----- acting as a person ---------------------------------------------
    def _approach(self, x, y):
        """Brings the pointer to (x, y) and keeps it moving there a while
        before a press, as a hand does. sway hides the cursor after
        CURSOR_IDLE_MS without activity and takes the pointer focus away with
        it; after the next motion the surface under the cursor got the focus
        back only later, and a press and moves sent within about 100 ms were
        lost: the overlay saw a drag's later moves without a button held, and
        neither its press nor its release."""
        for i in range(10):
            self._pointer.move_to(x + i % 2, y)
            time.sleep(0.03)
        self._pointer.move_to(x, y)
        time.sleep(0.03)

    def click(self, x, y):
        self._approach(x, y)
        self._pointer.button(True)
        time.sleep(0.05)
        self._pointer.button(False)
        time.sleep(0.05)

    def drag(self, start, end, steps=8):
        self._approach(*start)
        self._pointer.button(True)
        for i in range(1, steps + 1):
            self._pointer.move_to(
                round(start[0] + (end[0] - start[0]) * i / steps),
                round(start[1] + (end[1] - start[1]) * i / steps),
            )
            time.sleep(0.03)
        self._pointer.button(False)
        time.sleep(0.1)

    def key(self, name):
        """One key, by keysym name ("Escape") or character."""
        self._keyboard.press(name)

    def key_with(self, modifier, name):
        self._keyboard.press(name, modifiers=(modifier,))

    def type_text(self, text):
        self._keyboard.type_text(text)


@unittest.skipIf(missing_tools(), f"missing: {missing_tools()}")
class WaylandTestCase(unittest.TestCase):
    """The base of every test on sway: one session per test class (self.w),
    with Zelcap started in it and its main window up; OUTPUTS (x, y, width,
    height[, scale] per output) when the class needs more than the one
    default output."""

    OUTPUTS = None

    @classmethod
    def setUpClass(cls):
        cls.session = WaylandSession(outputs=cls.OUTPUTS)
        cls.w = cls.session.__enter__()
        try:
            cls.session_ready()
        except Exception:
            cls.session.__exit__(None, None, None)
            raise
        cls.w.start_zelcap()
        cls.w.wait_for(
            lambda: cls.w.windows_titled(MAIN_TITLE),
            timeout=20,
            what="main window",
            alive=cls.w.program,
        )

    def tearDown(self):
        self.w.tidy()

    @classmethod
    def session_ready(cls):
        """Runs once the session is up, before the program starts: what the
        program looks for as it starts (a tray host) is started here."""

    @classmethod
    def tearDownClass(cls):
        cls.session.__exit__(None, None, None)
