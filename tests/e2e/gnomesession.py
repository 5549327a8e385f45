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
- gnome-shell lets no outside program list its windows (Introspect answers
  only to programs it knows), so the session loads a small extension of its
  own that does, over the session bus.
- Every process runs with the session's own home and runtime folder, the
  buses too: what they start on demand (dconf, the portals) writes there.
"""

import json
import os
import shutil
import subprocess
import time

from session_base import Session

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
const IFACE = '<node><interface name="org.zelcap.Tests">' +
    '<method name="Windows"><arg type="s" direction="out"/></method>' +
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
    missing = [
        t for t in TOOLS if not (os.path.exists(t) if t.startswith("/") else shutil.which(t))
    ]
    return missing + [
        p for p in PORTAL_FILES if not os.path.exists(f"/usr/share/xdg-desktop-portal/portals/{p}")
    ]


class GnomeSession(Session):
    PREFIX = "zelcap-gnome-"
    OWN_GROUPS = True

    def __init__(self):
        super().__init__()
        self.env = None
        self._logs = []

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
        self.bin = os.path.join(self.tmp, "zelcap")
        built = os.path.dirname(os.environ["ZELCAP_BIN"])
        for name in ("zelcap", "zelcap-app"):
            shutil.copy(os.path.join(built, name), os.path.join(self.tmp, name))
        system_folder = os.path.join(self.tmp, "system-bus")
        os.makedirs(system_folder)
        system_conf = os.path.join(self.tmp, "system-bus.conf")
        with open(system_conf, "w") as f:
            f.write(SYSTEM_BUS_CONF.format(folder=system_folder))
        base = {
            "PATH": "/usr/local/bin:/usr/bin:/bin",
            "HOME": self.home,
            "XDG_RUNTIME_DIR": self.runtime,
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_DATA_HOME": os.path.join(self.home, ".local", "share"),
            "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
            "XDG_CURRENT_DESKTOP": "GNOME",
            "XDG_DESKTOP_PORTAL_DIR": portals,
            "LANG": "C.UTF-8",
        }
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
        bus_file = os.path.join(self.tmp, "bus")
        shell = self._spawn(
            [
                "dbus-run-session",
                "--",
                "sh",
                "-c",
                f'echo "$DBUS_SESSION_BUS_ADDRESS" > {bus_file}; '
                f"gsettings set org.gnome.shell enabled-extensions \"['{EXTENSION}']\"; "
                "exec gnome-shell --headless --wayland --no-x11 "
                f"--wayland-display {SOCKET} --virtual-monitor {WIDTH}x{HEIGHT}",
            ],
            dict(base, LIBGL_ALWAYS_SOFTWARE="1"),
            "gnome-shell.log",
        )
        self.wait_for(
            lambda: os.path.exists(bus_file) and os.path.getsize(bus_file) > 0,
            timeout=30,
            what="the session bus",
            alive=shell,
        )
        with open(bus_file) as f:
            bus = f.read().strip()
        self.env = dict(
            base, WAYLAND_DISPLAY=SOCKET, DBUS_SESSION_BUS_ADDRESS=bus, QT_QPA_PLATFORM="wayland"
        )
        self.wait_for(
            self._windows_listed, timeout=60, what="gnome-shell", alive=shell, interval=0.2
        )
        self.run("dbus-update-activation-environment", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")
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
                "org.freedesktop.portal.Screenshot",
                "version",
            ),
            timeout=30,
            what="the screenshot portal",
            interval=0.2,
        )

    def _windows_listed(self):
        return self.run_ok(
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
        """(title, focused, fullscreen, (x, y, w, h)) of every window."""
        out = self.run(
            "gdbus",
            "call",
            "--session",
            "--dest",
            "org.zelcap.Tests",
            "--object-path",
            "/org/zelcap/Tests",
            "--method",
            "org.zelcap.Tests.Windows",
        ).decode()
        # gdbus prints ('[...]',): the JSON inside single quotes.
        listed = json.loads(out[out.index("'") + 1 : out.rindex("'")])
        return [(t, f, s, tuple(r)) for t, f, s, r in listed]

    def windows_titled(self, title):
        return [w for w in self.windows() if w[0] == title]
