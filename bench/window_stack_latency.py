#!/usr/bin/env python3
"""Home -> overlay with many windows open.

The overlay reads the window stack (for picking a window with a click)
before it shows. Beside Home's latency, the read itself is timed by
probes/window_stack_probe.cpp: as the program does it, and with the same
requests asked one by one, as it was done before. For 0, 50 and 500 small
windows framed by openbox on a 1920 x 1080 Xvfb display, `xdotool key Home`
is pressed again and again and the time to the overlay's first paint is
taken as overlay_latency.py takes it. Target: with 500 windows at most 1.5 x the time with none.

Usage: window_stack_latency.py BUILD_DIR [RUNS]
"""

import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
sys.path.insert(0, HERE)
from overlay_latency import PICTURES, press_home_until_painted  # noqa: E402
from harness.titles import MAIN_TITLE, title_pattern  # noqa: E402
from harness.xsession import XSession  # noqa: E402

COUNTS = (0, 50, 500)


def stages(x):
    """From the last Home's trace: (Home -> window asked to show, shown ->
    first paint) in ms; the stack is read in the first."""
    with open(x.log_path) as f:
        log = f.read()
    stamp = {}
    for name in ("hotkey", "overlay-shown", "overlay-painted"):
        found = re.findall(rf"zelcap-trace {name} (\d+)", log)
        stamp[name] = int(found[-1])
    return (
        (stamp["overlay-shown"] - stamp["hotkey"]) / 1e6,
        (stamp["overlay-painted"] - stamp["overlay-shown"]) / 1e6,
    )


def stack_read(build, x, runs):
    """Median ms of the stack read itself, pipelined and one by one."""
    out = x.run(os.path.join(build, "bench", "zelcap_window_stack_probe"), str(runs)).decode()
    rows = [line.split() for line in out.splitlines() if line.startswith("stack ")]
    return (
        statistics.median(float(r[1]) for r in rows),
        statistics.median(float(r[3]) for r in rows),
    )


def build_probe(workdir):
    probe = os.path.join(workdir, "many_windows")
    subprocess.run(
        ["gcc", "-O2", "-o", probe, os.path.join(HERE, "probes", "many_windows.c"), "-lX11"],
        check=True,
    )
    return probe


def windows_framed(x):
    result = subprocess.run(["wmctrl", "-l"], env=x.env, capture_output=True, text=True)
    return result.stdout.count(" many-") if result.returncode == 0 else -1


def measure(build, probe, count, runs):
    os.environ["ZELCAP_BIN"] = os.path.join(build, "zelcap")
    picture = os.path.join(PICTURES, "desktop-1920x1080.png")
    with XSession(1920, 1080, root_picture=picture) as x:
        # The program first: finding its main window among 500 others
        # takes the harness longer than it waits.
        x.start_zelcap(extra_env={"ZELCAP_TRACE": "1"}, wait_main=False)
        x.wait_for(lambda: x.window_ids(title_pattern(MAIN_TITLE)), timeout=120, what="main")
        x.arm()
        windows = subprocess.Popen(
            [probe, str(count)], env=x.env, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True
        )
        try:
            if windows.stdout.readline().strip() != "ready":
                raise RuntimeError("the window probe did not start")
            # openbox frames 500 windows in tens of seconds on a busy machine.
            x.wait_for(lambda: windows_framed(x) >= count, timeout=600, what="windows framed")
            time.sleep(2)
            pipelined, one_by_one = stack_read(build, x, runs)
            press_home_until_painted(x, timeout=60)  # the first overlay warms up
            homes, before_show, after_show = [], [], []
            for _ in range(runs):
                homes.append(press_home_until_painted(x, timeout=60))
                to_show, to_paint = stages(x)
                before_show.append(to_show)
                after_show.append(to_paint)
            return (
                statistics.median(homes),
                pipelined,
                one_by_one,
                statistics.median(before_show),
                statistics.median(after_show),
            )
        finally:
            windows.stdin.close()
            windows.wait()


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    if not shutil.which("gcc"):
        sys.exit("window_stack_latency.py: needs gcc for its window probe")
    workdir = tempfile.mkdtemp(prefix="zelcap-windows-")
    try:
        probe = build_probe(workdir)
        print(
            f"{'windows':>8} {'overlay ms':>11} {'x none':>7} {'stack read ms':>14} "
            f"{'one by one ms':>14} {'Home->show ms':>14} {'show->paint ms':>15}"
        )
        baseline = None
        for count in COUNTS:
            latency, pipelined, one_by_one, to_show, to_paint = measure(build, probe, count, runs)
            baseline = baseline or latency
            print(
                f"{count:8d} {latency:11.1f} {latency / baseline:7.2f} {pipelined:14.2f} "
                f"{one_by_one:14.2f} {to_show:14.1f} {to_paint:15.1f}",
                flush=True,
            )
    finally:
        shutil.rmtree(workdir)


if __name__ == "__main__":
    main()
