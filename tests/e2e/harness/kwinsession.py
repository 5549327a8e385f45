"""A private KDE Plasma session for end-to-end tests: headless KWin with the
desktop portal KDE ships, on a session bus of its own.

- KWin runs with its virtual backend, composited in software (KWin's QPainter
  backend loads no screenshot effect, so neither the portal nor Spectacle
  would get a picture).
- Debian's kwin_wayland carries the file capability cap_sys_resource; where a
  container's bounding set lacks it, exec fails with "Operation not
  permitted". A copy of the binary has no capability and runs anywhere.
- xdg-desktop-portal-kde saves its screenshots into ~/Pictures and fails
  (response 1) where that folder is missing.
- Input: KWin offers org_kde_kwin_fake_input only to the executables that a
  desktop file names with X-KDE-Wayland-Interfaces; the test's own Python is
  named so in the session's applications folder. Keys sent this way reach
  KWin's global shortcuts, and so the portal's.
- Windows are listed by a KWin script, whose print() ends up on KWin's log.
- Reference shots come from Spectacle (`spectacle -b -n -o FILE`), which
  KWin lets read the screen through its ScreenShot2 interface.
- The program comes twice. `bin`, which the session's start_zelcap() and
  zelcap() run, is laid out as installed under a prefix of the session's
  own, with the hidden desktop entry the package installs for the program
  proper; KWin finds that entry through XDG_DATA_DIRS and lends the program
  its ScreenShot2 interface, as on a real Plasma. `build_bin` is the
  program as run from its build folder, which KWin refuses.
"""

import json
import os
import shutil
import struct
import sys
import time
import unittest

from .desktop_bus import DesktopSession, DesktopWindow, missing
from .session_base import Rect
from .titles import MAIN_TITLE
from .wlinput import BTN_LEFT, _Client, _string

KWIN = "/usr/bin/kwin_wayland"
TOOLS = (
    KWIN,
    "/usr/libexec/xdg-desktop-portal",
    "/usr/lib/x86_64-linux-gnu/libexec/xdg-desktop-portal-kde",
    "spectacle",
    "dbus-run-session",
    "dbus-update-activation-environment",
    "gdbus",
    "wl-paste",
)
# The entry the package installs for the program proper, with the folder it
# is installed under still to fill in.
PROGRAM_ENTRY = os.path.join(
    os.path.dirname(os.path.abspath(__file__)),
    "..",
    "..",
    "..",
    "packaging",
    "io.github.zelcap.Zelcap.Program.desktop.in",
)
WIDTH, HEIGHT = 1280, 800
SOCKET = "wayland-kwin"
# Linux input event codes (linux/input-event-codes.h) of the keys the tests press.
KEY_CODES = {"Escape": 1, "Home": 102, "r": 19, "alt": 56}


def missing_tools():
    return missing(TOOLS)


class FakeInput(_Client):
    """KWin's org_kde_kwin_fake_input (version 4): absolute pointer,
    buttons and keys, as a device of the seat."""

    INTERFACE = "org_kde_kwin_fake_input"
    AUTHENTICATE, BUTTON, MOTION_ABSOLUTE, KEYBOARD_KEY = 0, 2, 9, 10

    def __init__(self, runtime_dir, display):
        super().__init__(runtime_dir, display, [(self.INTERFACE, 4)])
        self.device = self.bound[self.INTERFACE]
        self._send(
            self.device,
            self.AUTHENTICATE,
            _string("Zelcap tests") + _string("drive the program as a person would"),
        )
        self.roundtrip()

    def key(self, name, modifier=None):
        keys = [KEY_CODES[modifier]] if modifier else []
        keys.append(KEY_CODES[name])
        for code in keys:
            self._send(self.device, self.KEYBOARD_KEY, struct.pack("<II", code, 1))
        for code in reversed(keys):
            self._send(self.device, self.KEYBOARD_KEY, struct.pack("<II", code, 0))
        self.roundtrip()

    def move_to(self, x, y):
        # wl_fixed: 24.8 fixed point.
        self._send(self.device, self.MOTION_ABSOLUTE, struct.pack("<ii", x * 256, y * 256))
        self.roundtrip()

    def button(self, pressed):
        self._send(self.device, self.BUTTON, struct.pack("<II", BTN_LEFT, 1 if pressed else 0))
        self.roundtrip()


class KWinSession(DesktopSession):
    PREFIX = "zelcap-kwin-"

    def __init__(self, size=(WIDTH, HEIGHT)):
        """size: the virtual output's, in pixels."""
        super().__init__()
        self.size = size
        self.input = None
        self._scripts = 0

    def _after_processes(self):
        super()._after_processes()
        if self.input:
            self.input.close()
        self.input = None

    def _start(self):
        self.home = os.path.join(self.tmp, "home")
        self.runtime = os.path.join(self.tmp, "runtime")
        os.makedirs(os.path.join(self.home, "Pictures"))
        os.makedirs(self.runtime, mode=0o700)
        applications = os.path.join(self.home, ".local", "share", "applications")
        os.makedirs(applications)
        with open(os.path.join(applications, "zelcap-test-input.desktop"), "w") as f:
            f.write(
                "[Desktop Entry]\nType=Application\nName=Zelcap test input\nNoDisplay=true\n"
                f"Exec={os.path.realpath(sys.executable)}\n"
                "X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input\n"
            )
        kwin = os.path.join(self.tmp, "kwin_wayland")
        shutil.copy(KWIN, kwin)  # without the file capability
        self._copy_program()
        data = self._install_program()
        base = dict(
            self._desktop_env(self.home, "KDE"), XDG_DATA_DIRS=f"{data}:/usr/local/share:/usr/share"
        )
        _, bus = self._start_on_private_bus(
            f"exec {kwin} --virtual "
            f"--width {self.size[0]} --height {self.size[1]} --socket {SOCKET} --no-lockscreen",
            dict(base, KWIN_COMPOSE="O2", LIBGL_ALWAYS_SOFTWARE="1"),
            "kwin.log",
            "KWin",
            ready=lambda: os.path.exists(os.path.join(self.runtime, SOCKET)),
        )
        self.env = dict(
            base, WAYLAND_DISPLAY=SOCKET, DBUS_SESSION_BUS_ADDRESS=bus, QT_QPA_PLATFORM="wayland"
        )
        self.wait_for(
            lambda: self.run_ok(
                "gdbus",
                "introspect",
                "--session",
                "--dest",
                "org.kde.KWin",
                "--object-path",
                "/Scripting",
            ),
            timeout=30,
            what="KWin's scripting",
        )
        # The portals start on demand from the bus, with this environment.
        self.run(
            "dbus-update-activation-environment",
            "WAYLAND_DISPLAY",
            "XDG_CURRENT_DESKTOP",
            "XDG_RUNTIME_DIR",
            "QT_QPA_PLATFORM",
        )
        self._wait_portal("org.freedesktop.portal.GlobalShortcuts", "the portal's global shortcuts")
        self.input = FakeInput(self.runtime, SOCKET)

    def _install_program(self):
        """Lays the built program out as `cmake --install` does under a
        prefix in the session's folder, with the program proper's desktop
        entry; returns the prefix's data folder."""
        prefix = os.path.join(self.tmp, "installed")
        libexec = os.path.join(prefix, "libexec")
        data = os.path.join(prefix, "share")
        for folder in (
            "bin",
            os.path.join("libexec", "zelcap"),
            os.path.join("share", "applications"),
        ):
            os.makedirs(os.path.join(prefix, folder))
        self.build_bin = self.bin
        self.bin = os.path.join(prefix, "bin", "zelcap")
        shutil.copy(self.build_bin, self.bin)
        shutil.copy(os.path.join(self.tmp, "zelcap-app"), os.path.join(libexec, "zelcap"))
        with open(PROGRAM_ENTRY) as f:
            entry = f.read().replace("@libexec@", libexec)
        name = os.path.basename(PROGRAM_ENTRY).removesuffix(".in")
        with open(os.path.join(data, "applications", name), "w") as f:
            f.write(entry)
        return data

    # ----- looking from outside -------------------------------------------
    def evaluate(self, body):
        """What the JavaScript function body `body` returns, run by KWin's
        scripting (which knows every window as `workspace`), through JSON."""
        self._scripts += 1
        marker = f"zelcap-script-{self._scripts}"
        script = os.path.join(self.tmp, f"{marker}.js")
        with open(script, "w") as f:
            f.write(f'print("{marker} " + JSON.stringify((function () {{ {body} }})()));\n')
        number = self._kwin_call("/Scripting", "Scripting.loadScript", script, marker).decode()
        number = "".join(c for c in number if c.isdigit())
        self._kwin_call(f"/{number}", "Script.run")
        try:
            line = self.wait_for(
                lambda: self._logged(f"js: {marker} "), what="KWin's script", timeout=5
            )
        finally:
            self._kwin_call("/Scripting", "Scripting.unloadScript", marker, check=False)
        return json.loads(line)

    def windows(self):
        """A DesktopWindow for every window, as a KWin script sees them
        (focused: KWin's active window)."""
        listed = self.evaluate(
            "return workspace.clientList().map(function (c) { return [c.caption, c.active, "
            "c.fullScreen, [c.x, c.y, c.width, c.height]]; });"
        )
        return [DesktopWindow(t, a, f, Rect(*r)) for t, a, f, r in listed]

    def minimised(self, title):
        """Whether KWin holds each window titled `title` minimised."""
        return self.evaluate(
            "return workspace.clientList().filter(function (c) "
            f"{{ return c.caption == {json.dumps(title)}; }})"
            ".map(function (c) { return c.minimized; });"
        )

    def minimise(self, title):
        """Minimises the windows titled `title` as KWin's title bar button
        does: KWin's own minimise, which the window is not told of."""
        self.evaluate(
            "workspace.clientList().forEach(function (c) "
            f"{{ if (c.caption == {json.dumps(title)}) c.minimized = true; }}); return true;"
        )

    def _kwin_call(self, path, method, *args, check=True):
        """Calls org.kde.kwin.`method` on KWin's object at `path`."""
        return self.run(
            "gdbus",
            "call",
            "--session",
            "--dest",
            "org.kde.KWin",
            "--object-path",
            path,
            "--method",
            f"org.kde.kwin.{method}",
            *args,
            check=check,
        )

    def _logged(self, prefix):
        with open(os.path.join(self.tmp, "kwin.log"), "rb") as f:
            for line in f.read().decode(errors="replace").splitlines():
                if line.startswith(prefix):
                    return line[len(prefix) :]
        return None

    def spectacle(self, name):
        """Spectacle's picture of the whole screen, without the pointer."""
        path = os.path.join(self.tmp, name)
        self.run("spectacle", "-b", "-n", "-o", path, timeout=30)
        return path

    # ----- acting as a person ---------------------------------------------
    def key(self, name):
        self.input.key(name)

    def key_with(self, modifier, name):
        self.input.key(name, modifier)

    def click(self, x, y):
        self.input.move_to(x, y)
        time.sleep(0.05)
        self.input.button(True)
        time.sleep(0.05)
        self.input.button(False)
        time.sleep(0.05)

    def drag(self, start, end, steps=8):
        self.input.move_to(*start)
        time.sleep(0.05)
        self.input.button(True)
        for i in range(1, steps + 1):
            self.input.move_to(
                round(start[0] + (end[0] - start[0]) * i / steps),
                round(start[1] + (end[1] - start[1]) * i / steps),
            )
            time.sleep(0.03)
        self.input.button(False)
        time.sleep(0.1)


@unittest.skipIf(missing_tools(), f"missing: {missing_tools()}")
class KWinTestCase(unittest.TestCase):
    """The base of every test on KWin: one session per test class (self.k),
    with Zelcap started in it and its main window up."""

    @classmethod
    def setUpClass(cls):
        cls.session = KWinSession()
        cls.k = cls.session.__enter__()
        try:
            cls.session_ready()
            cls.k.start_zelcap()
            cls.k.wait_for(
                lambda: cls.k.windows_titled(MAIN_TITLE),
                timeout=30,
                what="main window",
                alive=cls.k.program,
            )
        except Exception:
            cls.session.__exit__(None, None, None)
            raise

    @classmethod
    def session_ready(cls):
        """Runs once the session is up, before the program starts: what the
        program looks for as it starts (a tray host) is started here."""

    @classmethod
    def tearDownClass(cls):
        cls.session.__exit__(None, None, None)
