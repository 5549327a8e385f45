#!/usr/bin/env python3
"""Resident memory of the real program at each stage of a capture, under Xvfb.

For each screen size: the reference desktop picture goes on the root window
and Zelcap starts; its memory is read unarmed, armed, with the overlay open,
and after a region of 50 % x 55 % of the screen (the peer bench's region:
1920 x 1188 at 3840 x 2160) is drawn, 20 rectangles are drawn in it (the
peer bench's drawing) and it is copied with the toolbar's copy button; twice,
so that a second capture shows what the first one left behind. The figure to
hold after a copy is the armed one plus 1.2 x the region's pixels at 4 bytes
each.

With --smaps, the first stage also lists the largest mappings from
/proc/PID/smaps (resident kB, of them anonymous), and every later one what
changed by mapping since the stage before, which says where the memory went:
heap, shared-memory segments, libraries, fonts.

Usage: memory_probe.py BUILD_DIR [--smaps] [--rects=N] [WIDTHxHEIGHT ...]
"""

import collections
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
from harness.toolbar_geometry import button_center  # noqa: E402
from harness.xsession import XSession  # noqa: E402
from harness.titles import OVERLAY_TITLE  # noqa: E402


PICTURES = os.environ.get(
    "ZELCAP_BENCH_PICTURES", os.path.join(HERE, "..", "..", "shared", "bench")
)


def status(pid):
    fields = {}
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            key, _, value = line.partition(":")
            if key in ("VmRSS", "RssAnon", "RssFile", "RssShmem"):
                fields[key] = int(value.split()[0])
    return fields


def mappings(pid):
    """Resident and anonymous kB per mapped object, largest first."""
    rss = collections.Counter()
    anon = collections.Counter()
    name = None
    with open(f"/proc/{pid}/smaps") as f:
        for line in f:
            parts = line.split()
            if "-" in parts[0] and not parts[0].endswith(":"):
                name = parts[5] if len(parts) > 5 else "[anonymous]"
                if name.startswith("/SYSV"):
                    name = "[shared-memory segment]"
            elif parts[0] == "Rss:":
                rss[name] += int(parts[1])
            elif parts[0] == "Anonymous:":
                anon[name] += int(parts[1])
    return [(n, kb, anon[n]) for n, kb in rss.most_common()]


smaps_before = []


def report(stage, pid, smaps, base=None):
    s = status(pid)
    extra = f"  (+{(s['VmRSS'] - base) / 1024:.1f} MB)" if base is not None else ""
    print(
        f"  {stage:<22} VmRSS {s['VmRSS'] / 1024:6.1f} MB  anon {s['RssAnon'] / 1024:5.1f}"
        f"  file {s['RssFile'] / 1024:5.1f}  shmem {s['RssShmem'] / 1024:5.1f}{extra}",
        flush=True,
    )
    if smaps:
        now = mappings(pid)
        if smaps_before:
            # What changed since the stage before, by mapping.
            earlier = {name: kb for name, kb, _ in smaps_before}
            changes = [(kb - earlier.get(name, 0), name) for name, kb, _ in now]
            changes += [
                (-kb, name) for name, kb in earlier.items() if name not in {n for n, _, _ in now}
            ]
            for delta, name in sorted(changes, key=lambda c: -abs(c[0]))[:16]:
                if delta:
                    print(f"      {delta:+7d} kB  {name}")
        else:
            for name, kb, anon in now[:18]:
                print(f"      {kb:7d} kB  anon {anon:7d}  {name}")
        smaps_before[:] = now
    return s["VmRSS"]


def overlay_gone(x):
    try:
        return not x.windows_titled(OVERLAY_TITLE)
    except RuntimeError:  # wmctrl met a window that went while it listed them
        return False


def draw_rectangles(x, region, count):
    """Rectangles on a 5 x 4 grid inside the region, as the peer bench draws them."""
    left, top, right, bottom = region
    x.click(*button_center(region, "rectangle", x.height))
    time.sleep(0.3)
    width, height = right - left, bottom - top
    x0, y0 = left + width * 12 // 100, top + height * 12 // 100
    w, h = width * 76 // 100, height * 76 // 100
    for j in range(count):
        cx = x0 + (j % 5) * w * 17 // 100
        cy = y0 + (j // 5 % 4) * h * 22 // 100
        x.drag((cx, cy), (cx + w * 14 // 100, cy + h * 17 // 100), steps=3)
        time.sleep(0.1)
    time.sleep(0.8)


def measure(build, width, height, smaps, rects):
    picture = os.path.join(PICTURES, f"desktop-{width}x{height}.png")
    os.environ["ZELCAP_BIN"] = os.path.join(build, "zelcap")
    smaps_before.clear()
    with XSession(width, height, root_picture=picture) as x:
        pid = x.start_zelcap().pid
        print(f"{width}x{height}, pid {pid}", flush=True)
        time.sleep(5)
        report("unarmed", pid, smaps)
        x.arm()
        time.sleep(2)
        armed = report("armed", pid, smaps)
        left, top = width * 20 // 100, height * 20 // 100
        right, bottom = width * 70 // 100, height * 75 // 100
        for attempt in range(2):
            x.key("Home")
            overlay = x.wait_for(lambda: x.windows_titled(OVERLAY_TITLE), what="overlay")[0].id
            time.sleep(1)
            report("overlay open", pid, smaps, armed)
            x.activate(overlay)
            x.drag((left, top), (right, bottom))
            time.sleep(0.5)
            if rects:
                draw_rectangles(x, (left, top, right, bottom), rects)
                report(f"{rects} rectangles", pid, smaps, armed)
            x.click(*button_center((left, top, right, bottom), "copy_exit", height))
            x.wait_for(lambda: overlay_gone(x), what="overlay closed")
            time.sleep(2)
            report(f"after copy {attempt + 1}", pid, smaps, armed)
        if os.environ.get("ZELCAP_PROBE_PAUSE"):
            print(f"pid {pid}: waiting", flush=True)
            while not os.path.exists(os.environ["ZELCAP_PROBE_PAUSE"]):
                time.sleep(0.2)
        targets = x.clipboard_targets()
        region = (right - left) * (bottom - top)
        print(
            f"  region {right - left}x{bottom - top}: allowance 1.2 x pixels = "
            f"{1.2 * region * 4 / 1024 / 1024:.1f} MB; clipboard offers {' '.join(targets)}"
        )


def main():
    args = sys.argv[1:]
    build = args.pop(0) if args else "build"
    smaps = "--smaps" in args
    rects = next((int(a.split("=")[1]) for a in args if a.startswith("--rects=")), 20)
    sizes = [a for a in args if not a.startswith("--")] or ["1920x1080", "3840x2160"]
    for size in sizes:
        width, height = (int(v) for v in size.split("x"))
        measure(build, width, height, smaps, rects)


if __name__ == "__main__":
    main()
