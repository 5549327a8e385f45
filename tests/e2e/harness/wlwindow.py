"""A plain window of another program for a headless compositor: the one the
user works in, which a window coming forward must take the focus from.

A Wayland window is a surface with a toplevel role and one frame in shared
memory; the compositor maps it once that frame arrives, after the first
configure is acknowledged. Written on wlinput's wire-protocol client, with
the standard library alone.
"""

import os
import struct
import threading

from .wlinput import _Client, _string

COMPOSITOR_CREATE_SURFACE = 0
SHM_CREATE_POOL = 0
POOL_CREATE_BUFFER = 0
SURFACE_ATTACH, SURFACE_DAMAGE, SURFACE_COMMIT = 1, 2, 6
WM_BASE_GET_XDG_SURFACE = 2
XDG_SURFACE_GET_TOPLEVEL, XDG_SURFACE_ACK_CONFIGURE = 1, 4
XDG_SURFACE_CONFIGURE = 0  # event
WM_BASE_PING = 0  # event
WM_BASE_PONG = 3
TOPLEVEL_SET_TITLE = 2
FORMAT_XRGB8888 = 1


class PlainWindow(_Client):
    def __init__(self, runtime_dir, display, title, width=320, height=200):
        super().__init__(
            runtime_dir, display, [("wl_compositor", 4), ("wl_shm", 1), ("xdg_wm_base", 1)]
        )
        self.surface = self._new_id()
        self._send(
            self.bound["wl_compositor"], COMPOSITOR_CREATE_SURFACE, struct.pack("<I", self.surface)
        )
        xdg_surface = self._new_id()
        self._send(
            self.bound["xdg_wm_base"],
            WM_BASE_GET_XDG_SURFACE,
            struct.pack("<II", xdg_surface, self.surface),
        )
        toplevel = self._new_id()
        self._send(xdg_surface, XDG_SURFACE_GET_TOPLEVEL, struct.pack("<I", toplevel))
        self._send(toplevel, TOPLEVEL_SET_TITLE, _string(title))
        self._send(self.surface, SURFACE_COMMIT, b"")
        while True:
            self.roundtrip()
            configures = [
                body
                for sender, opcode, body in self.events
                if sender == xdg_surface and opcode == XDG_SURFACE_CONFIGURE
            ]
            if configures:
                break
        self._send(xdg_surface, XDG_SURFACE_ACK_CONFIGURE, configures[-1][:4])
        # One grey frame in shared memory; the pool's file is not needed once
        # the compositor holds it.
        stride = width * 4
        memory = os.memfd_create("plain-window")
        try:
            os.write(memory, b"\x80" * (stride * height))
            pool = self._new_id()
            self._send(
                self.bound["wl_shm"],
                SHM_CREATE_POOL,
                struct.pack("<Ii", pool, stride * height),
                fds=(memory,),
            )
        finally:
            os.close(memory)
        buffer = self._new_id()
        self._send(
            pool,
            POOL_CREATE_BUFFER,
            struct.pack("<IiiiiI", buffer, 0, width, height, stride, FORMAT_XRGB8888),
        )
        self._send(self.surface, SURFACE_ATTACH, struct.pack("<Iii", buffer, 0, 0))
        self._send(self.surface, SURFACE_DAMAGE, struct.pack("<iiii", 0, 0, width, height))
        self._send(self.surface, SURFACE_COMMIT, b"")
        self.roundtrip()
        # KWin pings a window it gives the focus to, and marks one that does
        # not answer "(Not Responding)" in its title.
        for sender, opcode, body in self.events:
            if sender == self.bound["xdg_wm_base"] and opcode == WM_BASE_PING:
                self._send(sender, WM_BASE_PONG, body[:4])
        threading.Thread(target=self._answer_pings, daemon=True).start()

    def _answer_pings(self):
        wm_base = self.bound["xdg_wm_base"]
        try:
            while True:
                sender, opcode, body = self._read_message()
                if sender == wm_base and opcode == WM_BASE_PING:
                    self._send(wm_base, WM_BASE_PONG, body[:4])
        except (OSError, RuntimeError):
            return  # closed
