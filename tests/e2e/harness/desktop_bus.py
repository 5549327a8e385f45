"""What the Wayland desktops of the end-to-end tests (sway, KWin, gnome-shell)
do alike.

Each desktop runs headless on a session bus of its own, started with it by
dbus-run-session, in the session's folder: its own home and runtime folder,
the program copied in. Every process starts in a process group of its own,
so that what the bus started on demand (the portals) ends with it. The
portals start from the bus once the desktop has told it its environment;
a portal is ready once it answers for its interface's version.
"""

import collections
import os
import shutil
import subprocess

from .session_base import Session

# A window as a desktop's own listing shows it: its title, whether it has
# the focus, whether it is full screen, and its Rect.
DesktopWindow = collections.namedtuple("DesktopWindow", "title focused fullscreen rect")


def missing(tools):
    """The tools, named or at full paths, that this machine lacks."""
    return [t for t in tools if not (os.path.exists(t) if t.startswith("/") else shutil.which(t))]


def unmount_document_portal(folder):
    """Unmounts what xdg-document-portal mounted under `folder` (in the
    runtime folder): the mount outlives the portal and stops the folder's
    removal."""
    with open("/proc/mounts") as mounts:
        points = [line.split()[1] for line in mounts if folder in line]
    for point in points:
        subprocess.run(
            ["umount", "-l", point] if os.geteuid() == 0 else ["fusermount", "-u", "-z", point],
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
        )


class DesktopSession(Session):
    OWN_GROUPS = True
    # What is copied from the build folder: the launcher and the program.
    PROGRAM_FILES = ("zelcap", "zelcap-app")

    def _after_processes(self):
        if self.tmp:
            unmount_document_portal(self.tmp)

    def _desktop_env(self, home, desktop):
        """The environment every process of the session starts from: its
        own home, runtime folder and desktop name."""
        return dict(
            {
                "PATH": "/usr/local/bin:/usr/bin:/bin",
                "HOME": home,
                "XDG_RUNTIME_DIR": self.runtime,
                "XDG_CONFIG_HOME": os.path.join(home, ".config"),
                "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
                "XDG_CACHE_HOME": os.path.join(home, ".cache"),
                "XDG_CURRENT_DESKTOP": desktop,
                "LANG": "C.UTF-8",
            },
            **self.sanitizer_env(),
        )

    def _copy_program(self):
        """Copies the built program into the session's folder; self.bin
        names the copy of the launcher."""
        built = os.path.dirname(os.environ["ZELCAP_BIN"])
        for name in self.PROGRAM_FILES:
            shutil.copy(os.path.join(built, name), os.path.join(self.tmp, name))
            os.chmod(os.path.join(self.tmp, name), 0o755)
        self.bin = os.path.join(self.tmp, "zelcap")

    def _spawn(self, args, env, log_name):
        proc = subprocess.Popen(
            self._command(args),
            env=env,
            stdout=self._open_log(log_name),
            stderr=subprocess.STDOUT,
            cwd=self.tmp,
            start_new_session=True,
        )
        self._procs.append(proc)
        return proc

    def _start_on_private_bus(self, command, env, log_name, what, ready=None, timeout=30):
        """Runs the shell command line `command` (the desktop) on a session
        bus of its own; waits until the bus's address is known and `ready`
        holds. Returns the process and the bus's address."""
        bus_file = os.path.join(self.tmp, "bus")
        proc = self._spawn(
            [
                "dbus-run-session",
                "--",
                "sh",
                "-c",
                f'echo "$DBUS_SESSION_BUS_ADDRESS" > {bus_file}; {command}',
            ],
            env,
            log_name,
        )
        self.wait_for(
            lambda: (ready is None or ready())
            and os.path.exists(bus_file)
            and os.path.getsize(bus_file) > 0,
            timeout=timeout,
            what=what,
            alive=proc,
        )
        with open(bus_file) as f:
            return proc, f.read().strip()

    def _wait_portal(self, interface, what):
        """Waits until the desktop portal offers `interface`, started from
        the bus on the first call."""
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
                interface,
                "version",
            ),
            timeout=30,
            what=what,
            interval=0.2,
        )

    # ----- the program -----------------------------------------------------
    def start_zelcap(self, *options, extra_env=None):
        self.program = subprocess.Popen(
            self._command([self.bin, *options]),
            env=dict(self.env, **(extra_env or {})),
            stdout=self._open_log("zelcap.log"),
            stderr=subprocess.STDOUT,
            cwd=self.tmp,
            start_new_session=True,
        )
        return self.program

    def zelcap(self, *options, extra_env=None):
        """Runs a later start to its end; returns its exit status."""
        return subprocess.run(
            self._command([self.bin, *options]),
            env=dict(self.env, **(extra_env or {})),
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
            timeout=30,
            cwd=self.tmp,
        ).returncode

    def clipboard(self, mime="image/png"):
        result = subprocess.run(
            self._command(["wl-paste", "-n", "-t", mime]),
            env=self.env,
            stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL,
            timeout=10,
            cwd=self.tmp,
        )
        return result.stdout if result.returncode == 0 else b""
