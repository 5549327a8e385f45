"""A minimal clipboard manager for the test display.

Owns CLIPBOARD_MANAGER and answers the ICCCM SAVE_TARGETS request a program
sends as it exits: it fetches every target the clipboard owner offers (small
data only; the tests keep their regions small enough to avoid INCR), then takes
over CLIPBOARD and serves what it saved. Prints "ready" once it owns the
manager selection, and "saved <targets>" after each hand-over.

Run as a program with DISPLAY set; it runs until killed.
"""

import sys

from Xlib import X, Xatom, display
from Xlib.protocol import event

SKIPPED = {"TARGETS", "MULTIPLE", "TIMESTAMP", "SAVE_TARGETS", "DELETE"}


class Manager:
    def __init__(self):
        self.d = display.Display()
        self.window = self.d.screen().root.create_window(
            0, 0, 1, 1, 0, X.CopyFromParent, event_mask=X.PropertyChangeMask
        )
        self.atom = self.d.intern_atom
        self.clipboard = self.atom("CLIPBOARD")
        self.targets_atom = self.atom("TARGETS")
        self.transfer = self.atom("_ZELCAP_TEST_TRANSFER")
        self.saved = {}
        manager = self.atom("CLIPBOARD_MANAGER")
        self.window.set_selection_owner(manager, X.CurrentTime)
        self.d.sync()
        if self.d.get_selection_owner(manager) != self.window:
            raise SystemExit("could not own CLIPBOARD_MANAGER")

    def fetch(self, target):
        """The clipboard owner's data for one target, or None."""
        self.window.delete_property(self.transfer)
        self.window.convert_selection(self.clipboard, target, self.transfer, X.CurrentTime)
        self.d.flush()
        while True:
            ev = self.d.next_event()
            if ev.type == X.SelectionNotify and ev.requestor == self.window:
                break
            self.answer(ev)
        if ev.property == X.NONE:
            return None
        prop = self.window.get_full_property(self.transfer, X.AnyPropertyType, sizehint=1 << 24)
        self.window.delete_property(self.transfer)
        if prop is None or prop.property_type == self.atom("INCR"):
            return None
        return prop

    def save_targets(self):
        offered = self.fetch(self.targets_atom)
        saved = {}
        if offered is not None:
            for target in offered.value:
                name = self.d.get_atom_name(target)
                if name in SKIPPED:
                    continue
                prop = self.fetch(target)
                if prop is not None:
                    saved[target] = prop
        self.saved = saved
        print("saved " + " ".join(self.d.get_atom_name(t) for t in saved), flush=True)

    def reply(self, req, prop):
        notify = event.SelectionNotify(
            time=req.time,
            requestor=req.requestor,
            selection=req.selection,
            target=req.target,
            property=prop,
        )
        req.requestor.send_event(notify)
        self.d.flush()

    def answer(self, ev):
        if ev.type == X.SelectionClear and ev.atom == self.clipboard:
            self.saved = {}
            return
        if ev.type != X.SelectionRequest:
            return
        prop = ev.property if ev.property != X.NONE else ev.target
        if ev.target == self.atom("SAVE_TARGETS"):
            self.save_targets()
            ev.requestor.change_property(prop, self.atom("NULL"), 32, [])
            self.reply(ev, prop)
            if self.saved:
                self.window.set_selection_owner(self.clipboard, X.CurrentTime)
                self.d.flush()
            return
        if ev.selection == self.clipboard and ev.target == self.targets_atom:
            ev.requestor.change_property(
                prop, Xatom.ATOM, 32, [self.targets_atom] + list(self.saved)
            )
            self.reply(ev, prop)
            return
        if ev.selection == self.clipboard and ev.target in self.saved:
            data = self.saved[ev.target]
            ev.requestor.change_property(prop, data.property_type, data.format, data.value)
            self.reply(ev, prop)
            return
        self.reply(ev, X.NONE)

    def run(self):
        print("ready", flush=True)
        while True:
            self.answer(self.d.next_event())


if __name__ == "__main__":
    try:
        Manager().run()
    except KeyboardInterrupt:
        sys.exit(0)
