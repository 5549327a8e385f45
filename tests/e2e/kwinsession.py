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
"""

import json
import os
import shutil
import struct
import subprocess
import sys
import time

from session_base import Session
from wlinput import BTN_LEFT, _Client, _string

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
WIDTH, HEIGHT = 1280, 800
SOCKET = "wayland-kwin"
# Linux input event codes (linux/input-event-codes.h) of the keys the tests press.
KEY_CODES = {"Escape": 1, "Home": 102, "r": 19, "alt": 56}


def missing_tools():
    return [t for t in TOOLS if not (os.path.exists(t) if t.startswith("/") else shutil.which(t))]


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


class KWinSession(Session):
    PREFIX = "zelcap-kwin-"
    OWN_GROUPS = True

    def __init__(self):
        super().__init__()
        self.env = None
        self.input = None
        self._logs = []
        self._scripts = 0

    def __exit__(self, *exc):
        self._end_processes()
        if self.tmp:
            # xdg-document-portal mounts a file system in the runtime folder,
            # which outlives it and stops the folder's removal.
            with open("/proc/mounts") as mounts:
                points = [line.split()[1] for line in mounts if self.tmp in line]
            for point in points:
                subprocess.run(
                    ["umount", "-l", point]
                    if os.geteuid() == 0
                    else ["fusermount", "-u", "-z", point],
                    stdout=subprocess.DEVNULL,
                    stderr=subprocess.DEVNULL,
                )
        if self.input:
            self.input.close()
        for log in self._logs:
            log.close()
        # A process of the session's group still on its way out (a sound
        # client of gnome-shell's) wrote into the runtime folder after it
        # was removed once.
        for _ in range(5):
            if not self.tmp or not os.path.exists(self.tmp):
                break
            shutil.rmtree(self.tmp, ignore_errors=True)
            time.sleep(0.2)
        return False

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
        self.bin = os.path.join(self.tmp, "zelcap")
        built = os.path.dirname(os.environ["ZELCAP_BIN"])
        for name in ("zelcap", "zelcap-app"):
            shutil.copy(os.path.join(built, name), os.path.join(self.tmp, name))
        base = {
            "PATH": "/usr/local/bin:/usr/bin:/bin",
            "HOME": self.home,
            "XDG_RUNTIME_DIR": self.runtime,
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_DATA_HOME": os.path.join(self.home, ".local", "share"),
            "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
            "XDG_CURRENT_DESKTOP": "KDE",
            "LANG": "C.UTF-8",
        }
        bus_file = os.path.join(self.tmp, "bus")
        compositor = self._spawn(
            [
                "dbus-run-session",
                "--",
                "sh",
                "-c",
                f'echo "$DBUS_SESSION_BUS_ADDRESS" > {bus_file}; exec {kwin} --virtual '
                f"--width {WIDTH} --height {HEIGHT} --socket {SOCKET} --no-lockscreen",
            ],
            dict(base, KWIN_COMPOSE="O2", LIBGL_ALWAYS_SOFTWARE="1"),
            "kwin.log",
        )
        self.wait_for(
            lambda: os.path.exists(os.path.join(self.runtime, SOCKET))
            and os.path.exists(bus_file)
            and os.path.getsize(bus_file) > 0,
            timeout=30,
            what="KWin",
            alive=compositor,
        )
        with open(bus_file) as f:
            bus = f.read().strip()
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
        self.wait_for(
            lambda: self.run_ok(
                "gdbus",
                "call",
                "--session",
                "--dest",
                "org.freedesktop.portal.Desktop",
                "--object-path",
                "/org/freedesktop/portal/desktop",
                "--method",
                "org.freedesktop.DBus.Properties.Get",
                "org.freedesktop.portal.GlobalShortcuts",
                "version",
            ),
            timeout=30,
            what="the portal's global shortcuts",
            interval=0.2,
        )
        self.input = FakeInput(self.runtime, SOCKET)

    def _spawn(self, args, env, log_name):
        log = open(os.path.join(self.tmp, log_name), "wb")
        self._logs.append(log)
        proc = subprocess.Popen(
            args,
            env=env,
            stdout=log,
            stderr=subprocess.STDOUT,
            cwd=self.tmp,
            start_new_session=True,
        )
        self._procs.append(proc)
        return proc

    # ----- running things --------------------------------------------------
    def run(self, *args, check=True, timeout=30):
        result = subprocess.run(
            args,
            env=self.env,
            stdout=subprocess.PIPE,
            stderr=subprocess.PIPE,
            timeout=timeout,
            cwd=self.tmp,
        )
        if check and result.returncode != 0:
            raise RuntimeError(f"{args} failed: {result.stderr.decode(errors='replace')}")
        return result.stdout

    def run_ok(self, *args):
        return (
            subprocess.run(
                args,
                env=self.env,
                stdout=subprocess.DEVNULL,
                stderr=subprocess.DEVNULL,
                cwd=self.tmp,
            ).returncode
            == 0
        )

    def wait_for(self, condition, timeout=10.0, what="condition", interval=0.05, alive=None):
        deadline = time.monotonic() + timeout
        while True:
            value = condition()
            if value:
                return value
            if alive is not None and alive.poll() is not None:
                raise AssertionError(f"{what} ended early")
            if time.monotonic() > deadline:
                raise AssertionError(f"timed out waiting for {what}")
            time.sleep(interval)

    # ----- the program -----------------------------------------------------
    def start_zelcap(self, *options):
        log = open(os.path.join(self.tmp, "zelcap.log"), "wb")
        self._logs.append(log)
        self.program = subprocess.Popen(
            [self.bin, *options],
            env=self.env,
            stdout=log,
            stderr=subprocess.STDOUT,
            cwd=self.tmp,
            start_new_session=True,
        )
        return self.program

    def zelcap(self, *options):
        """Runs a later start to its end; returns its exit status."""
        return subprocess.run(
            [self.bin, *options],
            env=self.env,
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
            timeout=30,
            cwd=self.tmp,
        ).returncode

    def log(self):
        with open(os.path.join(self.tmp, "zelcap.log"), "rb") as f:
            return f.read().decode(errors="replace")

    # ----- looking from outside -------------------------------------------
    def windows(self):
        """(title, active, fullscreen, (x, y, w, h)) of every window, as a
        KWin script sees them."""
        self._scripts += 1
        marker = f"zelcap-windows-{self._scripts}"
        script = os.path.join(self.tmp, f"{marker}.js")
        with open(script, "w") as f:
            f.write(
                f'print("{marker} " + JSON.stringify(workspace.clientList().map(function (c) '
                "{ return [c.caption, c.active, c.fullScreen, "
                "[c.x, c.y, c.width, c.height]]; })));\n"
            )
        number = self.run(
            "gdbus",
            "call",
            "--session",
            "--dest",
            "org.kde.KWin",
            "--object-path",
            "/Scripting",
            "--method",
            "org.kde.kwin.Scripting.loadScript",
            script,
            marker,
        ).decode()
        number = "".join(c for c in number if c.isdigit())
        self.run(
            "gdbus",
            "call",
            "--session",
            "--dest",
            "org.kde.KWin",
            "--object-path",
            f"/{number}",
            "--method",
            "org.kde.kwin.Script.run",
        )
        try:
            line = self.wait_for(
                lambda: self._logged(f"js: {marker} "), what="KWin's script", timeout=5
            )
        finally:
            self.run(
                "gdbus",
                "call",
                "--session",
                "--dest",
                "org.kde.KWin",
                "--object-path",
                "/Scripting",
                "--method",
                "org.kde.kwin.Scripting.unloadScript",
                marker,
                check=False,
            )
        return [(t, a, f, tuple(r)) for t, a, f, r in json.loads(line)]

    def _logged(self, prefix):
        with open(os.path.join(self.tmp, "kwin.log"), "rb") as f:
            for line in f.read().decode(errors="replace").splitlines():
                if line.startswith(prefix):
                    return line[len(prefix) :]
        return None

    def windows_titled(self, title):
        return [w for w in self.windows() if w[0] == title]

    def spectacle(self, name):
        """Spectacle's picture of the whole screen, without the pointer."""
        path = os.path.join(self.tmp, name)
        self.run("spectacle", "-b", "-n", "-o", path, timeout=30)
        return path

    def clipboard(self, mime="image/png"):
        result = subprocess.run(
            ["wl-paste", "-n", "-t", mime],
            env=self.env,
            stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL,
            timeout=10,
            cwd=self.tmp,
        )
        return result.stdout if result.returncode == 0 else b""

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
