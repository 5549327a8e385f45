"""A private GNOME 43 session for end-to-end tests: headless gnome-shell with
GNOME's desktop portals, on session and system buses of its own.

- gnome-shell aborts without a system bus; a private dbus-daemon, given as
  DBUS_SYSTEM_BUS_ADDRESS, is enough.
- Only GNOME's portal backends are offered (XDG_DESKTOP_PORTAL_DIR names a
  folder holding only gnome.portal, gtk.portal and gnome-shell.portal):
  xdg-desktop-portal 1.16 would otherwise borrow KDE's where it is installed.
- The first non-interactive Screenshot asks "Allow Applications to Take
  Screenshots?" and keeps the answer in the permission store (table
  "screenshot", id "screenshot", app id "" for every program outside a
  sandbox). A test sets or clears that answer beforehand, as the user's
  earlier choice.
- The keyboard is mutter's remote desktop's virtual one (gnome_keyboard.py),
  whose keys reach the focused window and GNOME's own dialogs.
- gnome-shell lets no outside program list its windows (Introspect answers
  only to programs it knows), so the session loads a small extension of its
  own that does, over the session bus.
- Every process runs with the session's own home and runtime folder, the
  buses too: what they start on demand (dconf, the portals) writes there.
"""

import json
import os
import re
import shutil
import subprocess
import unittest

from .desktop_bus import DesktopSession, DesktopWindow, missing
from .gnome_keyboard import GnomeKeyboard
from .session_base import Rect
from .titles import MAIN_TITLE

TOOLS = (
    "gnome-shell",
    "/usr/libexec/xdg-desktop-portal",
    "/usr/libexec/xdg-desktop-portal-gnome",
    "dbus-run-session",
    "dbus-daemon",
    "gdbus",
    "gsettings",
)
WIDTH, HEIGHT = 1280, 800
SOCKET = "wayland-gnome"
PORTAL_FILES = ("gnome.portal", "gtk.portal", "gnome-shell.portal")
EXTENSION = "zelcap-tests@zelcap"
EXTENSION_JS = """const { Gio } = imports.gi;
const Main = imports.ui.main;
const IFACE = '<node><interface name="org.zelcap.Tests">' +
    '<method name="Windows"><arg type="s" direction="out"/></method>' +
    '<method name="Modal"><arg type="i" direction="out"/></method>' +
    '</interface></node>';
class Extension {
    enable() {
        this._exported = Gio.DBusExportedObject.wrapJSObject(IFACE, this);
        this._exported.export(Gio.DBus.session, '/org/zelcap/Tests');
        this._name = Gio.bus_own_name(Gio.BusType.SESSION, 'org.zelcap.Tests',
            Gio.BusNameOwnerFlags.NONE, null, null, null);
    }
    disable() {
        Gio.bus_unown_name(this._name);
        this._exported.unexport();
    }
    Modal() {
        return Main.modalCount;
    }
    Windows() {
        return JSON.stringify(global.get_window_actors().map(actor => {
            const w = actor.meta_window;
            const r = w.get_frame_rect();
            return [w.get_title() || '', w.has_focus(), w.is_fullscreen(),
                [r.x, r.y, r.width, r.height]];
        }));
    }
}
function init() { return new Extension(); }
"""
# The extension's listing of the windows, over the session bus.
WINDOWS_CALL = (
    "gdbus",
    "call",
    "--session",
    "--dest",
    "org.zelcap.Tests",
    "--object-path",
    "/org/zelcap/Tests",
    "--method",
    "org.zelcap.Tests.Windows",
)
SYSTEM_BUS_CONF = """\
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:dir={folder}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
"""


def missing_tools():
    return missing(TOOLS) + [
        p for p in PORTAL_FILES if not os.path.exists(f"/usr/share/xdg-desktop-portal/portals/{p}")
    ]


class GnomeSession(DesktopSession):
    PREFIX = "zelcap-gnome-"

    def __init__(self, size=(WIDTH, HEIGHT)):
        """size: the virtual monitor's, in pixels."""
        super().__init__()
        self.size = size

    def _start(self):
        self.home = os.path.join(self.tmp, "home")
        self.runtime = os.path.join(self.tmp, "runtime")
        os.makedirs(self.home)
        os.makedirs(self.runtime, mode=0o700)
        extension = os.path.join(
            self.home, ".local", "share", "gnome-shell", "extensions", EXTENSION
        )
        os.makedirs(extension)
        with open(os.path.join(extension, "metadata.json"), "w") as f:
            json.dump(
                {
                    "uuid": EXTENSION,
                    "name": "Zelcap tests",
                    "description": "Lists the windows for the tests",
                    "shell-version": ["43"],
                },
                f,
            )
        with open(os.path.join(extension, "extension.js"), "w") as f:
            f.write(EXTENSION_JS)
        portals = os.path.join(self.tmp, "portals")
        os.makedirs(portals)
        for name in PORTAL_FILES:
            shutil.copy(f"/usr/share/xdg-desktop-portal/portals/{name}", portals)
        self._copy_program()
        system_folder = os.path.join(self.tmp, "system-bus")
        os.makedirs(system_folder)
        system_conf = os.path.join(self.tmp, "system-bus.conf")
        with open(system_conf, "w") as f:
            f.write(SYSTEM_BUS_CONF.format(folder=system_folder))
        base = dict(self._desktop_env(self.home, "GNOME"), XDG_DESKTOP_PORTAL_DIR=portals)
        # The address alone on its output: the log starts with a warning
        # where the container caps open files.
        address_file = os.path.join(self.tmp, "system-bus.address")
        with open(address_file, "wb") as address, open(
            os.path.join(self.tmp, "system-bus.log"), "wb"
        ) as log:
            system_bus = subprocess.Popen(
                ["dbus-daemon", "--nofork", "--print-address=1", f"--config-file={system_conf}"],
                env=base,
                stdout=address,
                stderr=log,
                cwd=self.tmp,
                start_new_session=True,
            )
        self._procs.append(system_bus)
        self.wait_for(
            lambda: os.path.getsize(address_file) > 0, what="the system bus", alive=system_bus
        )
        with open(address_file) as f:
            base["DBUS_SYSTEM_BUS_ADDRESS"] = f.readline().strip()
        shell, bus = self._start_on_private_bus(
            f"gsettings set org.gnome.shell enabled-extensions \"['{EXTENSION}']\"; "
            "exec gnome-shell --headless --wayland --no-x11 "
            f"--wayland-display {SOCKET} --virtual-monitor {self.size[0]}x{self.size[1]}",
            dict(base, LIBGL_ALWAYS_SOFTWARE="1"),
            "gnome-shell.log",
            "the session bus",
        )
        self.env = dict(
            base, WAYLAND_DISPLAY=SOCKET, DBUS_SESSION_BUS_ADDRESS=bus, QT_QPA_PLATFORM="wayland"
        )
        self.wait_for(
            self._windows_listed, timeout=60, what="gnome-shell", alive=shell, interval=0.2
        )
        self.run("dbus-update-activation-environment", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")
        self._wait_portal("org.freedesktop.portal.Screenshot", "the screenshot portal")

    def _windows_listed(self):
        return self.run_ok(*WINDOWS_CALL)

    # ----- the user's earlier answer ---------------------------------------
    def set_screenshot_permission(self, answer):
        """ "yes" or "no" for every program outside a sandbox, as GNOME keeps
        the answer to its question; None: never asked."""
        store = [
            "gdbus",
            "call",
            "--session",
            "--dest",
            "org.freedesktop.impl.portal.PermissionStore",
            "--object-path",
            "/org/freedesktop/impl/portal/PermissionStore",
            "--method",
        ]
        if answer is None:
            self.run(
                *store,
                "org.freedesktop.impl.portal.PermissionStore.Delete",
                "screenshot",
                "screenshot",
                check=False,
            )
        else:
            self.run(
                *store,
                "org.freedesktop.impl.portal.PermissionStore.SetPermission",
                "screenshot",
                "true",
                "screenshot",
                "''",
                f"['{answer}']",
            )

    def screenshot_permission(self):
        """The stored answer for every program outside a sandbox: "yes",
        "no", or None where there is none."""
        result = subprocess.run(
            [
                "gdbus",
                "call",
                "--session",
                "--dest",
                "org.freedesktop.impl.portal.PermissionStore",
                "--object-path",
                "/org/freedesktop/impl/portal/PermissionStore",
                "--method",
                "org.freedesktop.impl.portal.PermissionStore.Lookup",
                "screenshot",
                "screenshot",
            ],
            env=self.env,
            capture_output=True,
        )
        # gdbus prints ({'': ['yes']}, <...>); a table with no entries fails.
        found = re.search(r"'': \['(\w+)'\]", result.stdout.decode())
        return found.group(1) if result.returncode == 0 and found else None

    def shell_dialog_up(self):
        """Whether one of gnome-shell's own modal dialogs (its screenshot
        question) holds the keyboard."""
        out = self.run(*WINDOWS_CALL[:-1], "org.zelcap.Tests.Modal").decode()
        return int(out.strip("()\n ,")) > 0

    def keyboard(self):
        """A virtual keyboard of the session's (GnomeKeyboard); close it
        when done."""
        return GnomeKeyboard(self.env)

    # ----- looking from outside -------------------------------------------
    def windows(self):
        """A DesktopWindow for every window, as the session's extension
        lists them."""
        out = self.run(*WINDOWS_CALL).decode()
        # gdbus prints ('[...]',): the JSON inside single quotes.
        listed = json.loads(out[out.index("'") + 1 : out.rindex("'")])
        return [DesktopWindow(t, f, s, Rect(*r)) for t, f, s, r in listed]


@unittest.skipIf(missing_tools(), f"missing: {missing_tools()}")
class GnomeTestCase(unittest.TestCase):
    """The base of every test on GNOME: one session per test class (self.g)
    and a program of its own per test, its main window up. Nothing but the
    keyboard, which this rig does not drive, closes an overlay: the program
    ends with its test, and its windows with it."""

    @classmethod
    def setUpClass(cls):
        cls.session = GnomeSession()
        cls.g = cls.session.__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.session.__exit__(None, None, None)

    def setUp(self):
        self.g.start_zelcap()
        self.g.wait_for(
            lambda: self.g.windows_titled(MAIN_TITLE),
            timeout=30,
            what="main window",
            alive=self.g.program,
        )

    def tearDown(self):
        self.g.program.terminate()
        self.g.program.wait(timeout=10)
        self.g.wait_for(lambda: not self.g.windows(), what="the windows to go")
