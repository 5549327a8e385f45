"""A private X session for end-to-end tests of the real program.

Starts Xvfb on a display number of its own (or, for several monitors, Xorg
with its dummy driver), openbox as window manager and,
when asked, trayer as tray host; serves the update page on a loopback port;
and drives the program as a person would, with xdotool. Everything the session
creates lives in a temporary folder that is removed at the end.
"""

import collections
import os
import re
import subprocess
import time
import unittest

from . import update_page as update_server
from . import xorg_dummy
from .pictures import make_picture
from .session_base import Rect, Session, processes_running
from .titles import MAIN_TITLE, OVERLAY_TITLE, title_pattern

# python3-xlib is a Debian package: its modules are on the system
# interpreter's path, whichever python3 runs the tests.
SYSTEM_PYTHON = "/usr/bin/python3"


# A managed window as the window manager lists it: its X id, its title, and
# its frame's place and size on the desktop.
class X11Window(collections.namedtuple("X11Window", "id title x y width height")):
    __slots__ = ()

    @property
    def frame(self):
        return Rect(self.x, self.y, self.width, self.height)

    @property
    def size(self):
        return (self.width, self.height)


def _read_display_number(read_end, what):
    number = b""
    with os.fdopen(read_end, "rb") as pipe:
        while not number.endswith(b"\n"):
            chunk = pipe.read(1)
            if not chunk:
                raise RuntimeError(f"{what} did not start")
            number += chunk
    return ":" + number.decode().strip()


class XSession(Session):
    PREFIX = "zelcap-e2e-"

    def __init__(
        self,
        width=1280,
        height=800,
        root_picture=None,
        tray=False,
        update_page=update_server.UPDATE_PAGE,
        monitors=None,
    ):
        """monitors: sizes (width, height) of monitors side by side, top
        edges aligned, or places (x, y, width, height) on the desktop; the
        first one is primary and the screen is their bounding box. A size
        that is no standard mode (1366x768, 2560x1600) is added as one."""
        super().__init__()
        self.monitors = None
        if monitors:
            self.monitors = []
            left = 0
            for monitor in monitors:
                if len(monitor) == 2:
                    monitor = (left, 0, *monitor)
                self.monitors.append(tuple(monitor))
                left = monitor[0] + monitor[2]
            width = max(x + w for x, _, w, _ in self.monitors)
            height = max(y + h for _, y, _, h in self.monitors)
        self.width = width
        self.height = height
        self.root_picture = root_picture
        self.tray = tray
        self.update_page = update_page
        self.display = None

    # ----- lifecycle -------------------------------------------------------
    def _start(self):
        home = os.path.join(self.tmp, "home")
        runtime = os.path.join(self.tmp, "runtime")
        for folder in (home, runtime):
            os.makedirs(folder, mode=0o700)
        # The server picks a free display number and writes it to the pipe.
        read_end, write_end = os.pipe()
        if self.monitors:
            config = os.path.join(self.tmp, "xorg.conf")
            with open(config, "w") as f:
                f.write(xorg_dummy.CONFIG)
            config_dir = os.path.join(self.tmp, "xorg.conf.d")
            os.makedirs(config_dir)
            # -sharevts and -novtswitch: a server on no console leaves the
            # machine's virtual terminals alone.
            command = [
                xorg_dummy.XORG,
                "-displayfd",
                str(write_end),
                "-config",
                config,
                "-configdir",
                config_dir,
                "-logfile",
                os.path.join(self.tmp, "xorg.log"),
                "-nolisten",
                "tcp",
                "-noreset",
                "-sharevts",
                "-novtswitch",
            ]
            what = "Xorg"
        else:
            command = [
                "Xvfb",
                "-displayfd",
                str(write_end),
                "-screen",
                "0",
                f"{self.width}x{self.height}x24",
                "-nolisten",
                "tcp",
                "-noreset",
            ]
            what = "Xvfb"
        server = subprocess.Popen(
            command, pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL
        )
        os.close(write_end)
        self._procs.append(server)
        self.display = _read_display_number(read_end, what)

        env = {
            k: v
            for k, v in os.environ.items()
            if k not in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "SESSION_MANAGER")
        }
        env.update(
            {
                "DISPLAY": self.display,
                "HOME": home,
                "XDG_RUNTIME_DIR": runtime,
                "XDG_CONFIG_HOME": os.path.join(home, ".config"),
                "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
                "XDG_CACHE_HOME": os.path.join(home, ".cache"),
                "LANG": "C.UTF-8",
            }
        )
        env.update(self._serve_update_page(self.update_page))
        env.update(self.sanitizer_env())
        self.env = env
        if self.monitors:
            self._lay_out_monitors()
        if self.root_picture:
            self.set_root_picture(self.root_picture)
        wm = subprocess.Popen(
            ["openbox", "--sm-disable"],
            env=env,
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
        )
        self._procs.append(wm)
        self.wait_for(lambda: self.run_ok("wmctrl", "-m"), timeout=10, what="openbox")
        if self.tray:
            tray = subprocess.Popen(
                [
                    "trayer",
                    "--edge",
                    "bottom",
                    "--align",
                    "right",
                    "--widthtype",
                    "request",
                    "--height",
                    "24",
                    "--SetDockType",
                    "true",
                    "--transparent",
                    "false",
                ],
                env=env,
                stdout=self._open_log("trayer.log"),
                stderr=subprocess.STDOUT,
            )
            self._procs.append(tray)
            # What the program looks for: an owner of the tray selection. An
            # empty trayer's panel may have no visible window to search for.
            self.wait_for(
                lambda: tray.poll() is None and self._tray_selection_owned(),
                timeout=10,
                what="trayer to own the tray selection",
            )

    def _tray_selection_owned(self):
        check = (
            "import sys\nfrom Xlib import display\nd = display.Display()\n"
            "sys.exit(0 if d.get_selection_owner("
            "d.intern_atom('_NET_SYSTEM_TRAY_S0')) else 1)\n"
        )
        return (
            subprocess.run(
                [SYSTEM_PYTHON, "-c", check],
                env=self.env,
                stdout=subprocess.DEVNULL,
                stderr=subprocess.DEVNULL,
            ).returncode
            == 0
        )

    def _lay_out_monitors(self):
        args = ["xrandr"]
        known = self.run("xrandr").decode()
        for index, (x, y, w, h) in enumerate(self.monitors):
            output = f"DUMMY{index}"
            mode = f"{w}x{h}"
            added = False
            if not re.search(rf"^\s+{mode}\s", known, re.MULTILINE):
                self.run("xrandr", "--newmode", mode, *xorg_dummy.modeline(w, h))
                known += f"   {mode} (added)\n"
                added = True
            if index > 0 or added:
                # Only DUMMY0 starts connected with the standard modes.
                self.run("xrandr", "--addmode", output, mode)
            args += ["--output", output, "--mode", f"{w}x{h}", "--pos", f"{x}x{y}"]
            if index == 0:
                args.append("--primary")
        self.run(*args)
        self.wait_for(
            lambda: self.run("xrandr", "--listmonitors")
            .decode()
            .startswith(f"Monitors: {len(self.monitors)}"),
            what="the monitors",
        )

    def set_monitor_off(self, index):
        """Switches one monitor off, as unplugging it would."""
        self.run("xrandr", "--output", f"DUMMY{index}", "--off")

    # ----- the desktop -----------------------------------------------------
    def set_root_picture(self, path):
        # display exits non-zero after painting the root window; the picture
        # is there all the same.
        self.run("display", "-window", "root", path, check=False)

    # ----- the program -----------------------------------------------------
    def start_zelcap(self, extra_env=None, wait_main=True):
        env = dict(self.env)
        env.update(extra_env or {})
        self.program = subprocess.Popen(
            [os.environ["ZELCAP_BIN"]],
            env=env,
            stdout=self._open_log("zelcap.log"),
            stderr=subprocess.STDOUT,
        )
        if wait_main:
            self.wait_for(
                lambda: self.window_ids(title_pattern(MAIN_TITLE)), timeout=20, what="main window"
            )
        return self.program

    def main_window(self):
        ids = self.window_ids(title_pattern(MAIN_TITLE))
        return ids[0] if ids else None

    def arm(self):
        self._press_arm_button("alt+r")

    def open_overlay_with_home(self, settle=0.3):
        """Arms capture, parks the pointer in the bottom-right corner (out of
        the way of any region a caller draws) and presses Home; returns the
        overlay rows once one is managed, `settle` seconds later, so that its
        first paint is on the screen."""
        self.arm()
        self.move(self.width - 1, self.height - 1)
        self.key("Home")
        overlays = self.wait_for(lambda: self.windows_titled(OVERLAY_TITLE), what="overlay")
        time.sleep(settle)
        return overlays

    def disarm(self):
        # While armed the button reads "禁用(&E)": Alt+E is its access key.
        self._press_arm_button("alt+e")

    def _press_arm_button(self, keys):
        # The button's caption changes with the armed state, after the hotkey
        # has been grabbed or released. An access key first shows the button
        # pressed for a moment and clicks it afterwards, so wait until the
        # window's picture has changed and then holds still.
        window = self.main_window()
        self.activate(window)
        time.sleep(0.2)
        before = self.window_pixels(window)
        self.key(keys)
        seen = [before]

        def settled():
            now = self.window_pixels(window)
            steady = now != before and now == seen[-1]
            seen.append(now)
            return steady

        self.wait_for(settled, timeout=15, what=f"the arm button to react to {keys}", interval=0.3)

    def window_pixels(self, window_id):
        return self.run("import", "-window", str(window_id), "rgb:-")

    def activate(self, window_id):
        self.run("xdotool", "windowactivate", "--sync", str(window_id))

    # ----- looking from outside -------------------------------------------
    def window_ids(self, name_pattern):
        out = subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--name", name_pattern],
            env=self.env,
            stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL,
        ).stdout
        return [int(line) for line in out.split()]

    def windows(self):
        """An X11Window for every managed window."""
        # wmctrl fails with BadWindow when a window closes while it reads the
        # list; the next read no longer sees that window.
        for _ in range(5):
            result = subprocess.run(
                ["wmctrl", "-lG"],
                env=self.env,
                stdout=subprocess.PIPE,
                stderr=subprocess.PIPE,
                timeout=30,
            )
            if result.returncode == 0:
                break
        else:
            raise RuntimeError(f"wmctrl -lG failed: {result.stderr.decode(errors='replace')}")
        out = result.stdout.decode(errors="replace")
        rows = []
        for line in out.splitlines():
            parts = line.split(None, 7)
            if len(parts) < 7:
                continue
            wid, _desk, x, y, w, h = parts[:6]
            title = parts[7] if len(parts) > 7 else ""
            rows.append(X11Window(int(wid, 16), title, int(x), int(y), int(w), int(h)))
        return rows

    def window_state(self, window_id):
        return self.run("xprop", "-id", str(window_id), "_NET_WM_STATE").decode()

    def capture(self, window_id="root", path=None):
        path = path or os.path.join(self.tmp, f"shot-{time.monotonic_ns()}.png")
        self.run("import", "-window", str(window_id), path)
        return path

    def tray_icon_center(self):
        """Screen position of our icon docked in the tray host, or None."""
        tree = self.run("xwininfo", "-root", "-tree").decode(errors="replace")
        for line in tree.splitlines():
            match = re.search(
                r'"zelcap": \("zelcap" "zelcap"\)\s+(\d+)x(\d+)\+-?\d+\+-?\d+'
                r"\s+\+(-?\d+)\+(-?\d+)",
                line,
            )
            if match:
                w, h, x, y = map(int, match.groups())
                if 0 < w <= 64 and 0 < h <= 64 and x >= 0 and y >= 0:
                    return (x + w // 2, y + h // 2)
        return None

    def clipboard(self, target="image/png"):
        result = subprocess.run(
            ["xclip", "-selection", "clipboard", "-o", "-t", target],
            env=self.env,
            stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL,
            timeout=10,
        )
        return result.stdout if result.returncode == 0 else b""

    def start_clipboard_manager(self):
        """A clipboard manager on this display (tests/e2e/harness/clipboard_manager.py)."""
        script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "clipboard_manager.py")
        manager = subprocess.Popen(
            [SYSTEM_PYTHON, script], env=self.env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT
        )
        self._procs.append(manager)
        line = manager.stdout.readline()
        if line.strip() != b"ready":
            raise RuntimeError(f"clipboard manager did not start: {line!r}")
        return manager

    # What serves a copied picture once the program that copied it has ended.
    KEEPER_COMMAND = ["xclip", "-selection", "clipboard", "-t", "image/png", "-i"]

    def keepers(self):
        """Process ids of keepers serving a picture on this display."""
        return processes_running(self.KEEPER_COMMAND, [f"DISPLAY={self.display}"])

    def copy_text(self, text):
        """Another program takes the clipboard with `text`."""
        subprocess.run(
            ["xclip", "-selection", "clipboard", "-loops", "1", "-i"],
            input=text,
            env=self.env,
            check=True,
            timeout=10,
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
        )

    def clipboard_targets(self):
        return self.clipboard("TARGETS").decode(errors="replace").split()

    # ----- acting as a person ---------------------------------------------
    def key(self, *keys):
        self.run("xdotool", "key", *keys)

    def type_text(self, text):
        self.run("xdotool", "type", "--delay", "30", text)

    def move(self, x, y):
        self.run("xdotool", "mousemove", str(int(x)), str(int(y)))

    def click(self, x, y, button=1, repeat=1):
        self.move(x, y)
        time.sleep(0.05)
        self.run("xdotool", "click", "--repeat", str(repeat), "--delay", "80", str(button))

    def drag(self, start, end, button=1, steps=8):
        # Qt merges mouse moves that arrive together: separate moves with a
        # short pause so every step is seen.
        self.move(*start)
        time.sleep(0.05)
        self.run("xdotool", "mousedown", str(button))
        time.sleep(0.05)
        for i in range(1, steps + 1):
            x = start[0] + (end[0] - start[0]) * i / steps
            y = start[1] + (end[1] - start[1]) * i / steps
            self.move(round(x), round(y))
            time.sleep(0.03)
        time.sleep(0.05)
        self.run("xdotool", "mouseup", str(button))
        time.sleep(0.1)


class X11TestCase(unittest.TestCase):
    """The base of every test on an X session. By default each test gets
    its own session (self.x): a noisy root picture (self.picture, so any
    misplaced pixel shows) and the program started with ENV, its main
    window up. A class narrows that with:

        WIDTH, HEIGHT   the screen's size
        MONITORS        sizes of monitors side by side, or their places
                        (x, y, width, height), in place of one screen
        TRAY            whether a tray host runs
        ENV             what the program's environment adds
        START_PROGRAM   False: the test starts the program itself
        OWN_SESSIONS    True: no session is made for the test, which enters
                        its own (several in one test, or options only the
                        test knows) with `with XSession(...) as x`
    """

    WIDTH, HEIGHT = 1024, 768
    MONITORS = None
    TRAY = False
    ENV = {}
    START_PROGRAM = True
    OWN_SESSIONS = False

    def setUp(self):
        if self.OWN_SESSIONS:
            return
        self.session = XSession(self.WIDTH, self.HEIGHT, tray=self.TRAY, monitors=self.MONITORS)
        self.x = self.session.__enter__()
        try:
            self.picture = make_picture(self.path("root.png"), self.x.width, self.x.height)
            self.x.set_root_picture(self.picture)
            if self.START_PROGRAM:
                self.x.start_zelcap(self.ENV)
        except Exception:
            self.session.__exit__(None, None, None)
            raise

    def tearDown(self):
        if not self.OWN_SESSIONS:
            self.session.__exit__(None, None, None)

    def path(self, name):
        """A file in the session's folder."""
        return os.path.join(self.x.tmp, name)

    def overlays(self):
        return self.x.windows_titled(OVERLAY_TITLE)
