#!/usr/bin/env python3
"""Many captures in a row on X11, and the program's resident size as they go.

For each screen size: the reference desktop goes on the root window, Zelcap
starts armed, and captures follow one another, in turn ended by Escape, by
"复制退出", by a save through the Save As dialog and by a pin (closed again
through its menu). Every 50 captures it prints VmRSS and the windows that
are left open besides the main window; at the end, how far VmRSS moved
from capture 50 on. Flat means within 2 MB.

With --copy-only it alternates Escape and "复制退出" alone (the short run of
`make bench`); --endings=save,pin (of escape, copy, save, pin) takes only
those, to tell which ending a growth comes with; --captures sets how many.

Usage: soak.py BUILD_DIR [--captures=N] [--copy-only | --endings=E,...] [WIDTHxHEIGHT ...]
"""

import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
from harness.toolbar_geometry import button_center  # noqa: E402
from harness.xsession import XSession  # noqa: E402
from harness.titles import MAIN_TITLE, OVERLAY_TITLE  # noqa: E402

sys.path.insert(0, HERE)
from overlay_latency import PICTURES, rss_kb  # noqa: E402

EVERY = 50


def vmrss_mb(pid):
    return rss_kb(pid) / 1024


def others(x):
    """Managed windows other than the main window (overlays, pins, dialogs)."""
    return [w for w in x.windows() if w.title != MAIN_TITLE and w.title != "trayer"]


def settled_others(x):
    for _ in range(5):
        try:
            return others(x)
        except RuntimeError:
            time.sleep(0.1)
    return others(x)


class Soak:
    def __init__(self, x, width, height):
        self.x = x
        self.region = (width * 20 // 100, height * 20 // 100, width * 70 // 100, height * 75 // 100)
        self.saved = os.path.join(x.tmp, "soak.png")

    def open(self):
        x = self.x
        x.move(x.width - 1, x.height - 1)
        x.key("Home")
        return x.wait_for(lambda: x.windows_titled(OVERLAY_TITLE), timeout=30, what="overlay")[0].id

    def gone(self):
        try:
            return not self.x.windows_titled(OVERLAY_TITLE)
        except RuntimeError:
            return False

    def choose(self, overlay):
        left, top, right, bottom = self.region
        self.x.activate(overlay)
        self.x.drag((left, top), (right, bottom), steps=3)
        time.sleep(0.2)

    def escape(self, overlay):
        self.x.activate(overlay)
        self.x.key("Escape")

    def copy_exit(self, overlay):
        self.choose(overlay)
        _, _, right, bottom = self.region
        self.x.click(*button_center(self.region, "copy_exit", self.x.height))

    def save(self, overlay):
        x = self.x
        self.choose(overlay)
        _, _, right, bottom = self.region
        x.click(*button_center(self.region, "save", x.height))
        dialog = x.wait_for(lambda: x.window_ids("^保存为$"), timeout=30, what="Save As")[0]
        if os.path.exists(self.saved):
            os.remove(self.saved)
        x.activate(dialog)
        x.key("ctrl+a")
        x.type_text(self.saved)
        x.key("Return")
        x.wait_for(lambda: os.path.exists(self.saved), timeout=30, what="saved file")

    def pin(self, overlay):
        x = self.x
        self.choose(overlay)
        left, top, right, bottom = self.region
        x.click((left + right) // 2, (top + bottom) // 2, repeat=2)
        x.wait_for(self.gone, timeout=30, what="overlay closed by the pin")
        pins = x.wait_for(lambda: settled_others(x), timeout=30, what="pinned window")
        wid, _, px, py, _, _ = pins[0]
        x.activate(wid)
        x.click(px + 20, py + 20, button=3)
        time.sleep(0.4)
        x.key("c")
        x.wait_for(lambda: not settled_others(x), timeout=30, what="pin closed")


def run(build, width, height, captures, endings_named):
    picture = os.path.join(PICTURES, f"desktop-{width}x{height}.png")
    os.environ["ZELCAP_BIN"] = os.path.join(build, "zelcap")
    with XSession(width, height, root_picture=picture) as x:
        pid = x.start_zelcap().pid
        time.sleep(3)
        x.arm()
        time.sleep(1)
        soak = Soak(x, width, height)
        every = {"escape": soak.escape, "copy": soak.copy_exit, "save": soak.save, "pin": soak.pin}
        endings = [every[name] for name in endings_named]
        start = vmrss_mb(pid)
        print(f"{width}x{height}: armed {start:.1f} MB", flush=True)
        figures = {}
        begun = time.monotonic()
        for n in range(1, captures + 1):
            overlay = soak.open()
            endings[(n - 1) % len(endings)](overlay)
            x.wait_for(soak.gone, timeout=30, what="overlay closed")
            if n % EVERY == 0 or n == captures:
                time.sleep(1.0)
                figures[n] = vmrss_mb(pid)
                left = len(settled_others(x))
                print(
                    f"  capture {n:4d}: VmRSS {figures[n]:6.1f} MB, windows left open {left},"
                    f" {time.monotonic() - begun:5.0f} s",
                    flush=True,
                )
        first = figures.get(EVERY, start)
        print(
            f"{width}x{height}: capture {min(EVERY, captures)} -> {captures}: "
            f"{figures[captures] - first:+.1f} MB; from armed: {figures[captures] - start:+.1f} MB",
            flush=True,
        )
        return start, first, figures[captures]


def main():
    args = sys.argv[1:]
    build = args.pop(0) if args else "build"
    captures = next((int(a.split("=")[1]) for a in args if a.startswith("--captures=")), 500)
    endings = ["escape", "copy"] if "--copy-only" in args else ["escape", "copy", "save", "pin"]
    endings = next(
        (a.split("=")[1].split(",") for a in args if a.startswith("--endings=")), endings
    )
    sizes = [a for a in args if not a.startswith("--")] or ["1920x1080", "3840x2160"]
    for size in sizes:
        width, height = (int(v) for v in size.split("x"))
        run(build, width, height, captures, endings)


if __name__ == "__main__":
    main()
