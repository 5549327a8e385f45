#!/usr/bin/env python3
"""What each pinned window costs the program, under Xvfb.

On a 3840 x 2160 screen with the reference desktop, Zelcap starts armed and
pins the peer bench's region (1920 x 1188, from 20 % of the screen) 20
times: Home, the region drawn, a double-click inside it. VmRSS is read after
each pin settles; the cost of a pin is the growth from the first pin to the
last divided by 19, beside the region's pixel bytes (4 a pixel). Target: at
most 1.1 x.

Usage: pins.py BUILD_DIR [COUNT]
"""

import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
from harness.xsession import XSession  # noqa: E402
from harness.titles import MAIN_TITLE, OVERLAY_TITLE  # noqa: E402

sys.path.insert(0, HERE)
from overlay_latency import PICTURES, rss_kb  # noqa: E402


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 20
    width, height = 3840, 2160
    left, top, right, bottom = width // 5, height // 5, width * 70 // 100, height * 75 // 100
    os.environ["ZELCAP_BIN"] = os.path.join(build, "zelcap")
    picture = os.path.join(PICTURES, f"desktop-{width}x{height}.png")
    with XSession(width, height, root_picture=picture) as x:
        pid = x.start_zelcap().pid
        x.arm()
        time.sleep(2)
        before = rss_kb(pid)
        after = []
        for n in range(count):
            x.move(width - 1, height - 1)
            x.key("Home")
            overlay = x.wait_for(
                lambda: x.windows_titled(OVERLAY_TITLE), timeout=30, what="overlay"
            )
            x.activate(overlay[0].id)
            x.drag((left, top), (right, bottom), steps=3)
            time.sleep(0.2)
            x.click((left + right) // 2, (top + bottom) // 2, repeat=2)
            x.wait_for(
                lambda: not x.windows_titled(OVERLAY_TITLE), timeout=30, what="overlay closed"
            )
            # A pin keeps its decoded picture for 1.5 s after its last paint.
            time.sleep(2.0)
            after.append(rss_kb(pid))
        pins = len([w for w in x.windows() if w.title not in (MAIN_TITLE, "trayer", OVERLAY_TITLE)])
    pixels = (right - left) * (bottom - top) * 4 / 1024
    per_pin = (after[-1] - after[0]) / (count - 1)
    print(
        f"{count} pins of {right - left}x{bottom - top}: armed {before / 1024:.1f} MB, after the"
        f" first {after[0] / 1024:.1f} MB, after the last {after[-1] / 1024:.1f} MB;"
        f" {pins} pinned windows open"
    )
    print(
        f"per pin {per_pin / 1024:.2f} MB = {per_pin / pixels:.2f} x its pixel bytes"
        f" ({pixels / 1024:.2f} MB)"
    )
    print(
        f"figure\tper pin of {right - left}x{bottom - top}, x pixel bytes\t{per_pin / pixels:.2f}"
    )


if __name__ == "__main__":
    main()
