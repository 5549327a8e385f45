"""A tray host for the Wayland rig, on the session's private bus.

Wayland has no tray of its own: a panel offers one over D-Bus, as the
StatusNotifierWatcher (org.kde.StatusNotifierWatcher, which programs
register their items with) and a StatusNotifierHost (the panel that shows
them). Qt uses that tray when, at the program's start, the watcher says a
host is registered; otherwise the program has no tray at all.

Run as a program (`python3 sni_host.py`), this file is both: it owns the
watcher's name and a host's name until it is ended, keeps the list of items,
drops an item whose owner leaves the bus, and sends the signals a panel
listens for. Run with a command, it acts as the panel does on the items:
`items` prints the registered ones, `properties ITEM` what the panel would
draw and `activate ITEM X Y` is a left click on one, `menu ITEM` the entries of
its D-Bus menu and `choose ITEM LABEL` a click on one of them, all as JSON.

The test side is TrayHost, which starts and ends the host in a session and
runs the commands there. The D-Bus binding (GLib's, from python3-gi) is
imported only where this file runs inside the session: the interpreter that
runs the tests may not have it.
"""

import json
import os
import shutil
import signal
import sys
import time

WATCHER = "org.kde.StatusNotifierWatcher"
WATCHER_PATH = "/StatusNotifierWatcher"
ITEM_INTERFACE = "org.kde.StatusNotifierItem"
ITEM_PATH = "/StatusNotifierItem"
MENU_INTERFACE = "com.canonical.dbusmenu"
# Between two clicks of a person's: more than Qt's double-click interval
# (400 ms).
CLICK_SPACING = 0.5

WATCHER_XML = f"""<node><interface name="{WATCHER}">
  <method name="RegisterStatusNotifierItem"><arg type="s" direction="in"/></method>
  <method name="RegisterStatusNotifierHost"><arg type="s" direction="in"/></method>
  <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
  <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
  <property name="ProtocolVersion" type="i" access="read"/>
  <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
  <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
  <signal name="StatusNotifierHostRegistered"/>
  <signal name="StatusNotifierHostUnregistered"/>
</interface></node>"""


def _glib():
    import gi

    gi.require_version("Gio", "2.0")
    from gi.repository import Gio, GLib

    return Gio, GLib


# ----- inside the session: the watcher and host ------------------------------
def serve():
    Gio, GLib = _glib()

    bus = Gio.bus_get_sync(Gio.BusType.SESSION)
    items = {}  # "bus name" + "object path" -> the watch on the bus name

    def emit(name, *args):
        bus.emit_signal(
            None, WATCHER_PATH, WATCHER, name, GLib.Variant("(s)", args) if args else None
        )

    def register_item(sender, service):
        # An item names its object path (its bus name is the caller's) or
        # its bus name (the path is then the usual one).
        if service.startswith("/"):
            owner, path = sender, service
        else:
            owner, path = service, ITEM_PATH
        entry = owner + path
        if entry in items:
            return
        items[entry] = Gio.bus_watch_name_on_connection(
            bus, owner, Gio.BusNameWatcherFlags.NONE, None, lambda _bus, _name: drop_item(entry)
        )
        print("registered", entry, flush=True)
        emit("StatusNotifierItemRegistered", entry)

    def drop_item(entry):
        watch = items.pop(entry, None)
        if watch is not None:
            Gio.bus_unwatch_name(watch)
            print("unregistered", entry, flush=True)
            emit("StatusNotifierItemUnregistered", entry)

    def on_call(_bus, sender, _path, _interface, method, args, invocation):
        if method == "RegisterStatusNotifierItem":
            register_item(sender, args.unpack()[0])
        invocation.return_value(None)

    def on_property(_bus, _sender, _path, _interface, name):
        return {
            "RegisteredStatusNotifierItems": GLib.Variant("as", list(items)),
            "IsStatusNotifierHostRegistered": GLib.Variant("b", True),
            "ProtocolVersion": GLib.Variant("i", 0),
        }[name]

    interface = Gio.DBusNodeInfo.new_for_xml(WATCHER_XML).interfaces[0]
    bus.register_object(WATCHER_PATH, interface, on_call, on_property, None)
    loop = GLib.MainLoop()

    def owned(_bus, name):
        print("owns", name, flush=True)
        if name == WATCHER:
            emit("StatusNotifierHostRegistered")

    def lost(_bus, name):
        print("could not own", name, flush=True)
        loop.quit()

    # The host's name first: whoever sees the watcher sees a host as well.
    for name in (f"org.kde.StatusNotifierHost-{os.getpid()}", WATCHER):
        Gio.bus_own_name_on_connection(bus, name, Gio.BusNameOwnerFlags.DO_NOT_QUEUE, owned, lost)
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, loop.quit)
    loop.run()


def _item_call(bus, entry, interface, method, args, reply_type=None):
    Gio, _ = _glib()

    slash = entry.index("/")
    return bus.call_sync(
        entry[:slash],
        entry[slash:],
        interface,
        method,
        args,
        reply_type,
        Gio.DBusCallFlags.NONE,
        5000,
        None,
    )


def command(argv):
    Gio, GLib = _glib()

    bus = Gio.bus_get_sync(Gio.BusType.SESSION)
    if argv[0] == "items":
        reply = bus.call_sync(
            WATCHER,
            WATCHER_PATH,
            "org.freedesktop.DBus.Properties",
            "Get",
            GLib.Variant("(ss)", (WATCHER, "RegisteredStatusNotifierItems")),
            None,
            Gio.DBusCallFlags.NONE,
            5000,
            None,
        )
        return reply.unpack()[0]
    if argv[0] == "properties":
        reply = _item_call(
            bus,
            argv[1],
            "org.freedesktop.DBus.Properties",
            "GetAll",
            GLib.Variant("(s)", (ITEM_INTERFACE,)),
        )
        found = reply.unpack()[0]

        # A picture is given as its size and how many of its pixels show
        # (ARGB, alpha first): a panel with nothing to draw shows a gap.
        def pictures(pixmaps):
            return [[w, h, sum(1 for a in data[::4] if a)] for w, h, data in pixmaps]

        found["IconPixmap"] = pictures(found.get("IconPixmap", []))
        if "ToolTip" in found:
            name, pixmaps, title, text = found["ToolTip"]
            found["ToolTip"] = [name, pictures(pixmaps), title, text]
        for key in ("AttentionIconPixmap", "OverlayIconPixmap"):
            if key in found:
                found[key] = pictures(found[key])
        return found
    if argv[0] in ("menu", "choose"):
        # What a panel that draws the menu itself does: reads the layout
        # from the object the item's Menu property names, and sends a click
        # on an entry back as an event.
        reply = _item_call(
            bus,
            argv[1],
            "org.freedesktop.DBus.Properties",
            "Get",
            GLib.Variant("(ss)", (ITEM_INTERFACE, "Menu")),
        )
        menu = argv[1][: argv[1].index("/")] + reply.unpack()[0]
        layout = _item_call(
            bus, menu, MENU_INTERFACE, "GetLayout", GLib.Variant("(iias)", (0, -1, []))
        ).unpack()[1]
        entries = {}

        def walk(node):
            ident, props, children = node
            if "label" in props:
                entries[props["label"]] = ident
            for child in children:
                walk(child)

        walk(layout)
        if argv[0] == "menu":
            return {"path": reply.unpack()[0], "labels": list(entries)}
        _item_call(
            bus,
            menu,
            MENU_INTERFACE,
            "Event",
            GLib.Variant("(isvu)", (entries[argv[2]], "clicked", GLib.Variant("s", ""), 0)),
        )
        return None
    if argv[0] == "activate":
        for _ in range(int(argv[4])):
            _item_call(
                bus,
                argv[1],
                ITEM_INTERFACE,
                "Activate",
                GLib.Variant("(ii)", (int(argv[2]), int(argv[3]))),
            )
        return None
    raise SystemExit(f"unknown command {argv[0]}")


# ----- outside: what the tests use -------------------------------------------
class TrayHost:
    """The host in a WaylandSession: started and ended by the test, as a
    panel that starts, crashes or is closed."""

    def __init__(self, session):
        self.session = session
        # Copied where the session's own account can read it.
        self.script = os.path.join(session.tmp, "sni_host.py")
        shutil.copy(__file__, self.script)
        os.chmod(self.script, 0o644)
        self.proc = None
        self._last_click = -CLICK_SPACING

    def start(self):
        self.proc = self.session._spawn(["python3", self.script], self.session.env, "sni-host.log")
        self.session.wait_for(self._answers, what="the tray host", alive=self.proc)

    def stop(self):
        os.killpg(self.proc.pid, signal.SIGTERM)
        self.proc.wait(timeout=10)
        self.proc = None
        self.session.wait_for(lambda: not self._answers(), what="the tray host to leave")

    def _answers(self):
        return self.session.run_ok("python3", self.script, "items")

    def _run(self, *args):
        return json.loads(self.session.run("python3", self.script, *args))

    def items(self):
        return self._run("items")

    def properties(self, item):
        return self._run("properties", item)

    def menu(self, item):
        """{"path": the item's Menu property, "labels": its menu's entries}."""
        return self._run("menu", item)

    def choose(self, item, label):
        """A click on the entry of the item's menu with this label."""
        self._run("choose", item, label)

    def activate(self, item, x=0, y=0, calls=1):
        """A left click on the item, at (x, y) on the desktop: `calls`
        Activate calls one right after the other, as waybar sometimes sends
        for one click. A person's clicks come at least a double-click
        interval apart, which the program holds calls closer than for one."""
        wait = self._last_click + CLICK_SPACING - time.monotonic()
        if wait > 0:
            time.sleep(wait)
        self._run("activate", item, str(x), str(y), str(calls))
        self._last_click = time.monotonic()


if __name__ == "__main__":
    if len(sys.argv) == 1:
        serve()
    else:
        print(json.dumps(command(sys.argv[1:])))
