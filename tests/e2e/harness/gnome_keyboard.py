"""The keyboard of a GnomeSession, as a person's: mutter's remote desktop
(org.gnome.Mutter.RemoteDesktop) makes a virtual keyboard whose keys reach
the focused window, GNOME's own dialogs included. The session lives as long
as the connection that made it, so the test holds one of its own."""

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

SERVICE = "org.gnome.Mutter.RemoteDesktop"
# X keysyms of the keys the tests press.
KEYSYMS = {
    "Alt": 0xFFE9,
    "Return": 0xFF0D,
    "Tab": 0xFF09,
    "Escape": 0xFF1B,
    "Left": 0xFF51,
    "Right": 0xFF53,
}


class GnomeKeyboard:
    def __init__(self, bus_address):
        self.bus = Gio.DBusConnection.new_for_address_sync(
            bus_address,
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
            | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
            None,
            None,
        )
        (self.session,) = self._call(
            "/org/gnome/Mutter/RemoteDesktop", SERVICE, "CreateSession", None, "(o)"
        )
        self._call(self.session, SERVICE + ".Session", "Start", None, None)

    def _call(self, path, interface, method, args, reply):
        result = self.bus.call_sync(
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

    def _key(self, keysym, pressed):
        self._call(
            self.session,
            SERVICE + ".Session",
            "NotifyKeyboardKeysym",
            GLib.Variant("(ub)", (keysym, pressed)),
            None,
        )

    def press(self, *keys):
        """Presses the keys together, in order, and lets them go in reverse:
        press("Alt", "r") is Alt+R."""
        syms = [KEYSYMS.get(k, ord(k) if len(k) == 1 else None) for k in keys]
        for sym in syms:
            self._key(sym, True)
        for sym in reversed(syms):
            self._key(sym, False)

    def close(self):
        try:
            self._call(self.session, SERVICE + ".Session", "Stop", None, None)
        except GLib.Error:
            pass  # the desktop went first
        self.bus.close_sync(None)
