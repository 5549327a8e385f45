#!/usr/bin/env python3
"""The overlay at fractional scales on sway, and what `--capture` costs there.

For each of sway's outputs at 1.25 (1366 x 768 and 1920 x 1080) and 1.5
(1920 x 1080), with
the benchmarks' reference desktop as the wallpaper: grim's picture of the
output, then the overlay as the output shows it (grim again, once the
overlay has painted), and their sharpness (sharpness.py: the mean gradient
magnitude of the overlay over grim's, 1 for the same sharpness) with the
share of pixels that differ. Qt 6.4 draws the window at a ratio of 2 and
sway shrinks it to the output's scale, so a ratio under 1 is the blur of
that round trip.

At 1.5, the time from starting `zelcap --capture` to the painted overlay
(the program's ZELCAP_TRACE line, same monotonic clock), beside `grim -t ppm`
of the same output from start to end, in turns in one session.

Each build given is measured in sessions of its own, so that one from
before a change can stand beside one from after it.

Usage: wayland_scales.py BUILD_DIR [BUILD_DIR ...] [--runs N]
"""

import os
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
sys.path.insert(0, HERE)
import sharpness  # noqa: E402
from harness import wlsession  # noqa: E402
from harness.pictures import reference_desktop  # noqa: E402
from harness.titles import MAIN_TITLE, OVERLAY_TITLE  # noqa: E402
from capture_command_latency import count_paints, painted_after  # noqa: E402

WALLPAPER = reference_desktop()
OUTPUTS = [
    wlsession.ScaledOutput(0, 0, 1366, 768, 1.25),
    wlsession.ScaledOutput(0, 0, 1920, 1080, 1.25),
    wlsession.ScaledOutput(0, 0, 1920, 1080, 1.5),
]


def session(build, output):
    os.environ["ZELCAP_BIN"] = os.path.abspath(os.path.join(build, "zelcap"))
    return wlsession.WaylandSession(outputs=[output], wallpaper=WALLPAPER)


def open_overlay(w, log):
    before = count_paints(log)
    t0 = time.monotonic_ns()
    w.zelcap("--capture")
    painted = (painted_after(log, before, w.wait_for) - t0) / 1e6
    w.wait_for(lambda: w.windows_titled(OVERLAY_TITLE), what="overlay")
    return painted


def close_overlay(w):
    w.key("Escape")
    w.wait_for(lambda: not w.windows_titled(OVERLAY_TITLE), what="overlay closed")
    time.sleep(0.2)


def measure(build, output, runs):
    scale = output.scale
    with session(build, output) as w:
        w.start_zelcap(extra_env={"ZELCAP_TRACE": "1"})
        w.wait_for(lambda: w.windows_titled(MAIN_TITLE), timeout=20, what="main window")
        log = os.path.join(w.tmp, "zelcap.log")
        w.wait_cursor_hidden()
        truth = os.path.join(w.tmp, "truth.ppm")
        w.run("grim", "-t", "ppm", "-o", "HEADLESS-1", truth)
        open_overlay(w, log)
        # The overlay's first frame is up; let the compositor settle.
        time.sleep(0.5)
        shown = os.path.join(w.tmp, "shown.ppm")
        w.run("grim", "-t", "ppm", "-o", "HEADLESS-1", shown)
        close_overlay(w)
        ratio, differing = sharpness.compare(shown, truth)
        keep = os.environ.get("ZELCAP_BENCH_KEEP")
        if keep:
            os.makedirs(keep, exist_ok=True)
            tag = f"{os.path.basename(os.path.abspath(build))}-{output.pixel_width}-{scale}"
            for name, path in (("truth", truth), ("shown", shown)):
                os.replace(path, os.path.join(keep, f"{tag}-{name}.ppm"))
        overlay, grim = [], []
        for _ in range(runs if scale == 1.5 else 0):
            t0 = time.monotonic_ns()
            w.run("grim", "-t", "ppm", "-o", "HEADLESS-1", os.path.join(w.tmp, "grim.ppm"))
            grim.append((time.monotonic_ns() - t0) / 1e6)
            overlay.append(open_overlay(w, log))
            close_overlay(w)
    return ratio, differing, overlay, grim


def main():
    args = sys.argv[1:]
    runs = 10
    if "--runs" in args:
        at = args.index("--runs")
        runs = int(args[at + 1])
        del args[at : at + 2]
    missing = wlsession.missing_tools()
    if missing:
        print(f"skipped, missing {', '.join(missing)}")
        return
    for build in args or ["build"]:
        for o in OUTPUTS:
            scale = o.scale
            ratio, differing, overlay, grim = measure(build, o, runs)
            print(
                f"{build}: sway {o.pixel_width}x{o.pixel_height} at {scale}: overlay sharpness "
                f"{ratio:.3f} of grim's, {100 * differing:.1f} % of pixels differ"
            )
            if overlay:
                print(
                    f"{build}: sway at {scale}, median of {runs}: zelcap --capture -> painted "
                    f"overlay {statistics.median(overlay):.1f} ms, grim -t ppm alone "
                    f"{statistics.median(grim):.1f} ms"
                )


if __name__ == "__main__":
    main()
