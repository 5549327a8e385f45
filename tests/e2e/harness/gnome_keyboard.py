"""The keyboard of a GnomeSession, as a person's: mutter's remote desktop
(org.gnome.Mutter.RemoteDesktop) makes a virtual keyboard whose keys reach
the focused window, GNOME's own dialogs included.

The remote desktop session lives as long as the bus connection that made
it, so a helper holds it: this file, run by the system's Python, whose GLib
binding (python3-gi) the interpreter of the tests may lack. It reads one
line per chord from its standard input ("Alt a" is Alt+A) and answers "ok"
once the keys are pressed and let go. GnomeKeyboard is the test's side."""

import os
import subprocess
import sys

SERVICE = "org.gnome.Mutter.RemoteDesktop"
# X keysyms of the named keys the tests press; a single character is its
# own keysym.
KEYSYMS = {
    "Alt": 0xFFE9,
    "Return": 0xFF0D,
    "Tab": 0xFF09,
    "Escape": 0xFF1B,
    "Left": 0xFF51,
    "space": 0x20,
}
SYSTEM_PYTHON = "/usr/bin/python3"


# ----- inside: the helper ----------------------------------------------------
def serve():
    import gi

    gi.require_version("Gio", "2.0")
    from gi.repository import Gio, GLib

    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)

    def call(path, interface, method, args=None, reply=None):
        result = bus.call_sync(
            SERVICE,
            path,
            interface,
            method,
            args,
            GLib.VariantType(reply) if reply else None,
            Gio.DBusCallFlags.NONE,
            10000,
            None,
        )
        return result.unpack() if result else None

    (session,) = call("/org/gnome/Mutter/RemoteDesktop", SERVICE, "CreateSession", reply="(o)")
    call(session, SERVICE + ".Session", "Start")
    print("ready", flush=True)
    for line in sys.stdin:
        if line.strip() == "click":
            # The left button (evdev's BTN_LEFT), where the pointer is.
            for pressed in (True, False):
                call(
                    session,
                    SERVICE + ".Session",
                    "NotifyPointerButton",
                    GLib.Variant("(ib)", (0x110, pressed)),
                )
            print("ok", flush=True)
            continue
        syms = [KEYSYMS[k] if k in KEYSYMS else ord(k) for k in line.split()]
        for pressed, order in ((True, syms), (False, list(reversed(syms)))):
            for sym in order:
                call(
                    session,
                    SERVICE + ".Session",
                    "NotifyKeyboardKeysym",
                    GLib.Variant("(ub)", (sym, pressed)),
                )
        print("ok", flush=True)


# ----- outside: what the tests use -------------------------------------------
class GnomeKeyboard:
    def __init__(self, env):
        self.proc = subprocess.Popen(
            [SYSTEM_PYTHON, os.path.abspath(__file__)],
            env=env,
            stdin=subprocess.PIPE,
            stdout=subprocess.PIPE,
        )
        line = self.proc.stdout.readline()
        if line.strip() != b"ready":
            raise RuntimeError(f"no remote desktop keyboard: {line!r}")

    def press(self, *keys):
        """Presses the keys together, in order, and lets them go in reverse:
        press("Alt", "a") is Alt+A."""
        self.proc.stdin.write((" ".join(keys) + "\n").encode())
        self.proc.stdin.flush()
        if self.proc.stdout.readline().strip() != b"ok":
            raise RuntimeError(f"the keys {keys} were not pressed")

    def click(self):
        """A left click where the pointer is: mutter starts it in the middle
        of the monitor, where the main window opens."""
        self.proc.stdin.write(b"click\n")
        self.proc.stdin.flush()
        if self.proc.stdout.readline().strip() != b"ok":
            raise RuntimeError("no click")

    def close(self):
        self.proc.stdin.close()
        self.proc.wait(timeout=10)
        self.proc.stdout.close()


if __name__ == "__main__":
    serve()
