#!/usr/bin/env python3
"""Overlay latency and idle memory of the real program under Xvfb.

For each screen size: the reference desktop picture goes on the root window,
Zelcap starts armed, and `xdotool key Home` is pressed again and again. The
time from just before xdotool runs to the overlay's first paint reaching the
screen (the program's ZELCAP_TRACE line, same monotonic clock) is the
latency; a bare QScreen::grabWindow(0) is timed on the same display beside
it. Also prints the program's resident memory 5 s after start.

Then once more under a compositing manager (xcompmgr), where a window
mapped before it is painted shows black: probes/first_frame_probe.c reads
the composited screen every 2 ms for 300 ms after each overlay appears and
counts the samples that came out black.
Then the same latency with two 1920 x 1080 monitors side by side (Xorg's
dummy driver), Home pressed with the pointer on each in turn: the second
monitor must be no slower than the first.

Usage: overlay_latency.py BUILD_DIR [RUNS]
"""

import os
import re
import statistics
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
from harness.xsession import XSession  # noqa: E402
from harness.titles import OVERLAY_TITLE  # noqa: E402

PICTURES = os.environ.get(
    "ZELCAP_BENCH_PICTURES", os.path.join(HERE, "..", "..", "shared", "bench")
)


def rss_kb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def measure(build, width, height, runs):
    picture = os.path.join(PICTURES, f"desktop-{width}x{height}.png")
    os.environ["ZELCAP_BIN"] = os.path.join(build, "zelcap")
    with XSession(width, height, root_picture=picture) as x:
        program = x.start_zelcap(extra_env={"ZELCAP_TRACE": "1"})
        time.sleep(5)
        idle_rss = rss_kb(program.pid)
        x.arm()
        latencies = [press_home_until_painted(x) for _ in range(runs)]
        grabs = []
        out = x.run(os.path.join(build, "bench", "zelcap_grab_probe"), str(runs + 1)).decode()
        for line in out.splitlines()[1:]:  # the first grab warms up shared memory
            grabs.append(float(line.split()[1]))
    return statistics.median(latencies), statistics.median(grabs), idle_rss


def overlay_gone(x):
    try:
        return not x.windows_titled(OVERLAY_TITLE)
    except RuntimeError:  # wmctrl met a window that went while it listed them
        return False


def build_probe(workdir):
    probe = os.path.join(workdir, "first_frame_probe")
    subprocess.run(
        ["gcc", "-O2", "-o", probe, os.path.join(HERE, "probes", "first_frame_probe.c"), "-lX11"],
        check=True,
    )
    return probe


def composited(build, width, height, runs, probe):
    picture = os.path.join(PICTURES, f"desktop-{width}x{height}.png")
    os.environ["ZELCAP_BIN"] = os.path.join(build, "zelcap")
    with XSession(width, height, root_picture=picture) as x:
        # Windows that are not black under the compositor, for the probe to
        # watch (it shows the root window's own picture black).
        extras = [
            subprocess.Popen(
                ["xclock", "-geometry", geometry],
                env=x.env,
                stdout=subprocess.DEVNULL,
                stderr=subprocess.DEVNULL,
            )
            for geometry in (f"{width // 3}x{height // 3}+0+0", f"{width // 3}x{height // 3}-0-0")
        ]
        compositor = subprocess.Popen(
            ["xcompmgr"], env=x.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL
        )
        extras.append(compositor)
        try:
            time.sleep(1)
            x.start_zelcap()
            x.arm()
            samples = black = 0
            for _ in range(runs):
                watcher = subprocess.Popen([probe], env=x.env, stdout=subprocess.PIPE, text=True)
                # "ready": it has picked its blocks and listens before Home
                if "spots=0" in watcher.stdout.readline():
                    raise RuntimeError("nothing on the screen but black to watch")
                x.key("Home")
                line = watcher.communicate(timeout=30)[0]
                fields = dict(f.split("=") for f in line.split())
                samples += int(fields["samples"])
                black += int(fields["black"])
                overlay = x.wait_for(lambda: x.windows_titled(OVERLAY_TITLE), what="overlay")[0].id
                x.activate(overlay)
                x.key("Escape")
                x.wait_for(lambda: overlay_gone(x), what="overlay closed")
                time.sleep(0.2)
        finally:
            for process in extras:
                process.terminate()
                process.wait()
    return samples, black


def press_home_until_painted(x, pid=None, open_rss=None, timeout=10):
    """Presses Home, waits for the first paint, closes the overlay; returns
    the latency in milliseconds. With a pid, the program's VmRSS while the
    overlay is open goes into `open_rss`."""
    with open(x.log_path) as f:
        before = f.read().count("overlay-painted")
    t0 = time.monotonic_ns()
    x.key("Home")

    def painted():
        with open(x.log_path) as f:
            stamps = re.findall(r"zelcap-trace overlay-painted (\d+)", f.read())
        return stamps[before] if len(stamps) > before else None

    stamp = x.wait_for(painted, timeout=timeout, what="overlay paint", interval=0.01)
    time.sleep(0.2)
    overlay = x.wait_for(lambda: x.windows_titled(OVERLAY_TITLE), what="overlay")[0].id
    if pid is not None:
        open_rss.append(rss_kb(pid))
    x.activate(overlay)
    x.key("Escape")
    x.wait_for(lambda: not x.windows_titled(OVERLAY_TITLE), what="overlay closed")
    time.sleep(0.2)
    return (int(stamp) - t0) / 1e6


def measure_two_monitors(build, runs):
    os.environ["ZELCAP_BIN"] = os.path.join(build, "zelcap")
    with XSession(monitors=[(1920, 1080), (1920, 1080)]) as x:
        one = os.path.join(PICTURES, "desktop-1920x1080.png")
        both = os.path.join(x.tmp, "desktop-two.png")
        x.run("convert", one, "-flop", one, "+append", both)
        x.set_root_picture(both)
        x.start_zelcap(extra_env={"ZELCAP_TRACE": "1"})
        x.arm()
        latencies = {0: [], 1920: []}
        for _ in range(runs):
            for left in latencies:
                x.move(left + 960, 540)
                latencies[left].append(press_home_until_painted(x))
    return statistics.median(latencies[0]), statistics.median(latencies[1920])


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    print(f"{'screen':>11} {'overlay ms':>11} {'grab ms':>8} {'target ms':>10} {'idle RSS MB':>12}")
    for width, height in ((1920, 1080), (3840, 2160)):
        latency, grab, rss = measure(build, width, height, runs)
        target = 2 * grab + 15
        print(f"{width}x{height:<6} {latency:11.1f} {grab:8.1f} {target:10.1f} {rss / 1024:12.1f}")
    if shutil.which("xcompmgr") and shutil.which("gcc"):
        workdir = tempfile.mkdtemp(prefix="zelcap-probe-")
        try:
            probe = build_probe(workdir)
            print("under xcompmgr: screen samples in the 300 ms after each overlay appeared")
            for width, height in ((1920, 1080), (3840, 2160)):
                samples, black = composited(build, width, height, runs, probe)
                print(f"{width}x{height:<6} {samples:6d} samples, {black} black")
        finally:
            shutil.rmtree(workdir)
    first, second = measure_two_monitors(build, runs)
    print(
        f"two 1920x1080 monitors: overlay ms on the first {first:.1f}, on the second "
        f"{second:.1f} (target: second at most first + 5)"
    )


if __name__ == "__main__":
    main()
