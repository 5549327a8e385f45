"""A pointer device for a headless compositor, over the Wayland wire protocol.

sway's headless backend has no input devices, so its seat offers no pointer
and clients never see a click, not even the ones `swaymsg seat seat0 cursor
press` makes. A virtual pointer (zwlr_virtual_pointer_v1) gives the seat its
pointer and moves and presses like a real mouse; `swaymsg seat seat0 cursor
set` only warps the cursor, which a held button does not follow, so a drag
made with it never moves. It is a few messages, written here with the
standard library alone rather than pulling a Wayland binding in for tests.
"""

import os
import socket
import struct

# Request opcodes, in the order the protocols declare them.
DISPLAY_SYNC, DISPLAY_GET_REGISTRY = 0, 1
REGISTRY_BIND = 0
MANAGER_CREATE_VIRTUAL_POINTER = 0
POINTER_MOTION_ABSOLUTE, POINTER_BUTTON, POINTER_FRAME = 1, 2, 4
BTN_LEFT = 0x110
MANAGER_INTERFACE = "zwlr_virtual_pointer_manager_v1"


def _string(text):
    data = text.encode() + b"\0"
    return struct.pack("<I", len(data)) + data + b"\0" * (-len(data) % 4)


class VirtualPointer:
    def __init__(self, runtime_dir, display, width, height):
        self.width, self.height = width, height
        self._time = 0
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect(os.path.join(runtime_dir, display))
        self._buffer = b""
        self._next_id = 2
        registry = self._new_id()
        self._send(1, DISPLAY_GET_REGISTRY, struct.pack("<I", registry))
        globals_ = self._roundtrip(registry)
        if MANAGER_INTERFACE not in globals_:
            raise RuntimeError("the compositor offers no virtual pointers")
        name, _version = globals_[MANAGER_INTERFACE]
        manager = self._new_id()
        self._send(registry, REGISTRY_BIND,
                   struct.pack("<I", name) + _string(MANAGER_INTERFACE) +
                   struct.pack("<II", 1, manager))
        self.pointer = self._new_id()
        # A null seat: the compositor's default one.
        self._send(manager, MANAGER_CREATE_VIRTUAL_POINTER, struct.pack("<II", 0, self.pointer))
        self._roundtrip(registry)

    def close(self):
        self.sock.close()

    def move_to(self, x, y):
        self._send(self.pointer, POINTER_MOTION_ABSOLUTE,
                   struct.pack("<IIIII", self._tick(), int(x), int(y), self.width, self.height))
        self._send(self.pointer, POINTER_FRAME, b"")

    def button(self, pressed):
        self._send(self.pointer, POINTER_BUTTON,
                   struct.pack("<III", self._tick(), BTN_LEFT, 1 if pressed else 0))
        self._send(self.pointer, POINTER_FRAME, b"")

    def _tick(self):
        self._time += 10
        return self._time

    def _new_id(self):
        self._next_id += 1
        return self._next_id - 1

    def _send(self, target, opcode, payload):
        self.sock.sendall(struct.pack("<II", target, ((8 + len(payload)) << 16) | opcode) +
                          payload)

    def _roundtrip(self, registry):
        """Waits until the compositor has handled every request so far;
        returns the globals the registry announced meanwhile."""
        callback = self._new_id()
        self._send(1, DISPLAY_SYNC, struct.pack("<I", callback))
        found = {}
        while True:
            while len(self._buffer) < 8:
                chunk = self.sock.recv(65536)
                if not chunk:
                    raise RuntimeError("the compositor closed the connection")
                self._buffer += chunk
            sender, word = struct.unpack_from("<II", self._buffer)
            size, opcode = word >> 16, word & 0xffff
            while len(self._buffer) < size:
                self._buffer += self.sock.recv(65536)
            body, self._buffer = self._buffer[8:size], self._buffer[size:]
            if sender == 1 and opcode == 0:
                raise RuntimeError(f"protocol error: {body!r}")
            if sender == registry and opcode == 0:
                name, length = struct.unpack_from("<II", body)
                interface = body[8:8 + length - 1].decode()
                (version,) = struct.unpack_from("<I", body, 8 + length + (-length % 4))
                found[interface] = (name, version)
            if sender == callback:
                return found
