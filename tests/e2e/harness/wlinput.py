"""A pointer and a keyboard for a headless compositor, over the Wayland wire
protocol.

sway's headless backend has no input devices, so its seat offers no pointer
and clients never see a click, not even the ones `swaymsg seat seat0 cursor
press` makes. A virtual pointer (zwlr_virtual_pointer_v1) gives the seat its
pointer and moves and presses like a real mouse; `swaymsg seat seat0 cursor
set` only warps the cursor, which a held button does not follow, so a drag
made with it never moves.

The keyboard (zwp_virtual_keyboard_v1) is made once, before the program
starts, with one keymap that holds every key the tests press: the program
reads that keymap when it takes the seat's keyboard, before any key. A tool
that brings a keyboard of its own per run (wtype) gives the seat a new
keymap each time, which the program must take in before the keys mean
anything; nothing outside tells when it has.

It is a few messages, written here with the standard library alone rather
than pulling a Wayland binding in for tests.
"""

import array
import os
import socket
import struct
import time

# Request opcodes, in the order the protocols declare them.
DISPLAY_SYNC, DISPLAY_GET_REGISTRY = 0, 1
REGISTRY_BIND = 0
POINTER_MANAGER_CREATE = 0
POINTER_MOTION_ABSOLUTE, POINTER_BUTTON, POINTER_FRAME = 1, 2, 4
KEYBOARD_MANAGER_CREATE = 0
KEYBOARD_KEYMAP, KEYBOARD_KEY, KEYBOARD_MODIFIERS = 0, 1, 2
BTN_LEFT = 0x110
KEYMAP_FORMAT_XKB_V1 = 1
# The modifier masks of the "complete" compatibility map.
MODIFIERS = {"shift": 1, "ctrl": 4, "alt": 8}
# Keys by keysym name; printable characters are added by their code.
NAMED_KEYS = (
    "Escape",
    "Return",
    "BackSpace",
    "Tab",
    "Home",
    "Delete",
    "Left",
    "Right",
    "Up",
    "Down",
)


def _string(text):
    data = text.encode() + b"\0"
    return struct.pack("<I", len(data)) + data + b"\0" * (-len(data) % 4)


class _Client:
    """One connection to the compositor; binds the globals it is asked for."""

    def __init__(self, runtime_dir, display, interfaces):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect(os.path.join(runtime_dir, display))
        self._buffer = b""
        self.events = []  # (object, opcode, body) of whatever else arrived
        self._next_id = 2
        self._time = 0
        self.registry = self._new_id()
        self._send(1, DISPLAY_GET_REGISTRY, struct.pack("<I", self.registry))
        globals_ = self.roundtrip()
        self.bound = {}
        for interface, version in interfaces:
            if interface not in globals_:
                raise RuntimeError(f"the compositor offers no {interface}")
            name = globals_[interface][0]
            self.bound[interface] = self._new_id()
            self._send(
                self.registry,
                REGISTRY_BIND,
                struct.pack("<I", name)
                + _string(interface)
                + struct.pack("<II", version, self.bound[interface]),
            )

    def close(self):
        self.sock.close()

    def _tick(self):
        self._time += 10
        return self._time

    def _new_id(self):
        self._next_id += 1
        return self._next_id - 1

    def _send(self, target, opcode, payload, fds=()):
        message = struct.pack("<II", target, ((8 + len(payload)) << 16) | opcode) + payload
        if fds:
            self.sock.sendmsg(
                [message], [(socket.SOL_SOCKET, socket.SCM_RIGHTS, array.array("i", fds))]
            )
        else:
            self.sock.sendall(message)

    def _read_message(self):
        """The next event: (object, opcode, body)."""
        while len(self._buffer) < 8 or len(self._buffer) < self._size_of_first():
            chunk = self.sock.recv(65536)
            if not chunk:
                raise RuntimeError("the compositor closed the connection")
            self._buffer += chunk
        sender, word = struct.unpack_from("<II", self._buffer)
        size, opcode = word >> 16, word & 0xFFFF
        body, self._buffer = self._buffer[8:size], self._buffer[size:]
        return sender, opcode, body

    def _size_of_first(self):
        return struct.unpack_from("<I", self._buffer, 4)[0] >> 16

    def roundtrip(self):
        """Waits until the compositor has handled every request so far;
        returns the globals the registry announced meanwhile."""
        callback = self._new_id()
        self._send(1, DISPLAY_SYNC, struct.pack("<I", callback))
        found = {}
        while True:
            sender, opcode, body = self._read_message()
            if sender == 1 and opcode == 0:
                raise RuntimeError(f"protocol error: {body!r}")
            if sender == self.registry and opcode == 0:
                name, length = struct.unpack_from("<II", body)
                interface = body[8 : 8 + length - 1].decode()
                (version,) = struct.unpack_from("<I", body, 8 + length + (-length % 4))
                found[interface] = (name, version)
            elif sender == callback:
                return found
            elif sender != 1:
                self.events.append((sender, opcode, body))


def activation_token(runtime_dir, display):
    """A fresh xdg-activation token, as a desktop gives a program it starts
    (in XDG_ACTIVATION_TOKEN)."""
    manager_name = "xdg_activation_v1"
    client = _Client(runtime_dir, display, [(manager_name, 1)])
    try:
        token = client._new_id()
        client._send(client.bound[manager_name], 1, struct.pack("<I", token))  # get token
        client._send(token, 3, b"")  # commit
        while True:
            client.roundtrip()
            done = [body for sender, opcode, body in client.events if sender == token]
            if done:
                (length,) = struct.unpack_from("<I", done[0])
                return done[0][4 : 4 + length - 1].decode()
    finally:
        client.close()


class VirtualPointer(_Client):
    MANAGER = "zwlr_virtual_pointer_manager_v1"

    def __init__(self, runtime_dir, display, width, height):
        """width, height: the desktop's bounding box, which absolute
        positions are given in."""
        super().__init__(runtime_dir, display, [(self.MANAGER, 1)])
        self.width, self.height = width, height
        self.position = (width // 2, height // 2)  # where sway starts it
        # When the pointer last did anything: sway hides an idle cursor a
        # fixed time after that.
        self.last_activity = time.monotonic()
        self.pointer = self._new_id()
        # A null seat: the compositor's default one.
        self._send(
            self.bound[self.MANAGER], POINTER_MANAGER_CREATE, struct.pack("<II", 0, self.pointer)
        )
        self.roundtrip()

    def move_to(self, x, y):
        self.position = (int(x), int(y))
        self.last_activity = time.monotonic()
        self._send(
            self.pointer,
            POINTER_MOTION_ABSOLUTE,
            struct.pack("<IIIII", self._tick(), int(x), int(y), self.width, self.height),
        )
        self._send(self.pointer, POINTER_FRAME, b"")

    def button(self, pressed):
        self.last_activity = time.monotonic()
        self._send(
            self.pointer,
            POINTER_BUTTON,
            struct.pack("<III", self._tick(), BTN_LEFT, 1 if pressed else 0),
        )
        self._send(self.pointer, POINTER_FRAME, b"")


class VirtualKeyboard(_Client):
    MANAGER = "zwp_virtual_keyboard_manager_v1"

    def __init__(self, runtime_dir, display):
        super().__init__(runtime_dir, display, [("wl_seat", 1), (self.MANAGER, 1)])
        # Every key has a keycode of its own and one level: a capital is a
        # key of its own, as wtype lays its keymaps out. A printable ASCII
        # character's keysym is its code.
        symbols = list(NAMED_KEYS) + [f"0x{code:04x}" for code in range(0x20, 0x7F)]
        self._codes = {}
        lines = []
        for index, symbol in enumerate(symbols):
            self._codes[symbol] = index + 1  # evdev codes; xkb adds 8
            lines.append(f"<K{index + 1}> = {index + 9};")
        keymap = (
            'xkb_keymap {\nxkb_keycodes "zelcap" { minimum = 8; maximum = '
            f"{len(symbols) + 9}; " + " ".join(lines) + " };\n"
            'xkb_types "zelcap" { include "complete" };\n'
            'xkb_compatibility "zelcap" { include "complete" };\n'
            'xkb_symbols "zelcap" { '
            + " ".join(f"key <K{i + 1}> {{[ {s} ]}};" for i, s in enumerate(symbols))
            + " };\n};\n"
        ).encode() + b"\0"
        fd = os.memfd_create("keymap")
        try:
            os.write(fd, keymap)
            self.keyboard = self._new_id()
            self._send(
                self.bound[self.MANAGER],
                KEYBOARD_MANAGER_CREATE,
                struct.pack("<II", self.bound["wl_seat"], self.keyboard),
            )
            self._send(
                self.keyboard,
                KEYBOARD_KEYMAP,
                struct.pack("<II", KEYMAP_FORMAT_XKB_V1, len(keymap)),
                fds=[fd],
            )
            self.roundtrip()
        finally:
            os.close(fd)

    def _code(self, key):
        return self._codes[key if key in self._codes else f"0x{ord(key):04x}"]

    def _modifiers(self, mask):
        self._send(self.keyboard, KEYBOARD_MODIFIERS, struct.pack("<IIII", mask, 0, 0, 0))

    def press(self, key, modifiers=()):
        """Presses and releases one key (a keysym name or a character)
        while the modifiers are held."""
        mask = sum(MODIFIERS[m] for m in modifiers)
        if mask:
            self._modifiers(mask)
        code = self._code(key)
        self._send(self.keyboard, KEYBOARD_KEY, struct.pack("<III", self._tick(), code, 1))
        self._send(self.keyboard, KEYBOARD_KEY, struct.pack("<III", self._tick(), code, 0))
        if mask:
            self._modifiers(0)
        self.roundtrip()

    def type_text(self, text):
        for character in text:
            self.press(character)
