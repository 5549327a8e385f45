#!/usr/bin/env python3
"""Home -> first full paint and resident memory on a 7680 x 4320 screen.

The 3840 x 2160 reference desktop, scaled twice, goes on the root window of
an Xvfb screen of that size; Zelcap starts armed, and Home is pressed again
and again (the same timing as overlay_latency.py, from the program's
ZELCAP_TRACE line). Prints the median latency beside a bare
QScreen::grabWindow(0) on the same display, the armed idle VmRSS, and the
VmRSS with the overlay open, against idle + 1.1 x the screen's pixel bytes.

Usage: large_screen.py BUILD_DIR [RUNS] [WIDTHxHEIGHT]
"""

import os
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
from overlay_latency import PICTURES, press_home_until_painted, rss_kb  # noqa: E402
from harness.xsession import XSession  # noqa: E402


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    width, height = (int(v) for v in (sys.argv[3] if len(sys.argv) > 3 else "7680x4320").split("x"))
    os.environ["ZELCAP_BIN"] = os.path.join(build, "zelcap")
    with XSession(width, height) as x:
        picture = os.path.join(x.tmp, "desktop.png")
        x.run(
            "convert",
            os.path.join(PICTURES, "desktop-3840x2160.png"),
            "-resize",
            f"{width}x{height}!",
            picture,
            timeout=300,
        )
        x.run("display", "-window", "root", picture, check=False, timeout=300)
        program = x.start_zelcap(extra_env={"ZELCAP_TRACE": "1"})
        x.arm()
        time.sleep(3)
        idle = rss_kb(program.pid)
        latencies, open_rss = [], []
        for _ in range(runs):
            latencies.append(press_home_until_painted(x, program.pid, open_rss, timeout=120))
        grabs = []
        out = x.run(
            os.path.join(build, "bench", "zelcap_grab_probe"), str(runs + 1), timeout=300
        ).decode()
        for line in out.splitlines()[1:]:
            grabs.append(float(line.split()[1]))
    pixels = width * height * 4 / 1024
    latency, grab = statistics.median(latencies), statistics.median(grabs)
    worst_open = max(open_rss)
    print(
        f"{width}x{height}: Home -> first full paint {latency:.1f} ms (bare grab {grab:.1f} ms,"
        f" target {2 * grab + 15:.1f})"
    )
    print(
        f"{width}x{height}: armed idle VmRSS {idle / 1024:.1f} MB; overlay open"
        f" {worst_open / 1024:.1f} MB (target idle + 1.1 x pixels ="
        f" {(idle + 1.1 * pixels) / 1024:.1f})"
    )
    print(f"figure\t{width}x{height} Home -> first full paint, ms\t{latency:.1f}")
    print(f"figure\t{width}x{height} bare grab, ms (target 2 x + 15)\t{grab:.1f}")
    print(f"figure\t{width}x{height} armed idle VmRSS, MiB\t{idle / 1024:.1f}")
    print(
        f"figure\t{width}x{height} overlay open VmRSS, MiB (target"
        f" {(idle + 1.1 * pixels) / 1024:.1f})\t{worst_open / 1024:.1f}"
    )


if __name__ == "__main__":
    main()
