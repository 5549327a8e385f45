#!/usr/bin/env python3
"""What the capture command costs, and the Wayland screenshot path.

On X11 (Xvfb, 1920x1080): the time from just before the key press or the
command to the overlay's first paint reaching the screen (the program's
ZELCAP_TRACE line, same monotonic clock), for Home while armed and for
`zelcap --capture` started as a new process that hands the request over.

On Wayland (sway headless with the desktop portals, when installed): the
time from starting `zelcap --capture` to the painted overlay, beside one run
of `grim -t ppm` of the same output (a bare screen copy over wlr-screencopy,
written uncompressed) from start to end, in turns in one session, against
the target of twice grim's time plus 50 ms; and
with two outputs (1280x800, and 1024x768 beside it, lower), the same on each
output, split at the program's trace points: the portal's picture, the
output probe and cut, the window shown, its first paint.

On KDE Plasma (headless KWin 1920x1080, when installed): the same time for
the program laid out as installed, which grabs through KWin's ScreenShot2,
beside `spectacle -b -n -o FILE` from start to end, in turns in one session.
On GNOME (headless gnome-shell 1920x1080, when installed): the same time
through the desktop portal, with the screenshot permission granted
beforehand; the rig drives no keyboard to close an overlay, so each run is
a program of its own, started and ended around it.

The overlay counts as mapped at its first frame (the program's
overlay-painted trace): a Wayland compositor maps a window with the first
buffer it commits.

Usage: capture_command_latency.py BUILD_DIR [RUNS] [--wayland-only]
"""

import os
import re
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
from harness import gnomesession  # noqa: E402
from harness import kwinsession  # noqa: E402
from harness import wlsession  # noqa: E402
from harness.xsession import XSession  # noqa: E402
from harness.titles import MAIN_TITLE, OVERLAY_TITLE  # noqa: E402

PICTURE = os.path.join(HERE, "..", "..", "shared", "bench", "desktop-1920x1080.png")


def painted_after(log_path, before, wait_for):
    def painted():
        with open(log_path) as f:
            stamps = re.findall(r"zelcap-trace overlay-painted (\d+)", f.read())
        return stamps[before] if len(stamps) > before else None

    return int(wait_for(painted, timeout=20, what="overlay paint", interval=0.005))


def count_paints(log_path):
    with open(log_path) as f:
        return f.read().count("overlay-painted")


def x11_figures(runs):
    home, command = [], []
    with XSession(1920, 1080, root_picture=PICTURE if os.path.exists(PICTURE) else None) as x:
        x.start_zelcap(extra_env={"ZELCAP_TRACE": "1"})
        x.arm()
        for trigger, out in (("home", home), ("command", command)) * runs:
            before = count_paints(x.log_path)
            t0 = time.monotonic_ns()
            if trigger == "home":
                x.key("Home")
            else:
                subprocess.run([os.environ["ZELCAP_BIN"], "--capture"], env=x.env, check=True)
            out.append((painted_after(x.log_path, before, x.wait_for) - t0) / 1e6)
            overlay = x.wait_for(lambda: x.windows_titled(OVERLAY_TITLE), what="overlay")[0].id
            x.activate(overlay)
            x.key("Escape")
            x.wait_for(lambda: not x.windows_titled(OVERLAY_TITLE), what="overlay closed")
            time.sleep(0.2)
    return statistics.median(home), statistics.median(command)


def wayland_figures(runs):
    overlay, grim = [], []
    with wlsession.WaylandSession() as w:
        w.start_zelcap(extra_env={"ZELCAP_TRACE": "1"})
        w.wait_for(lambda: w.windows_titled(MAIN_TITLE), timeout=20, what="main window")
        log = os.path.join(w.tmp, "zelcap.log")
        for _ in range(runs):
            t0 = time.monotonic_ns()
            w.run("grim", "-t", "ppm", "-o", "HEADLESS-1", os.path.join(w.tmp, "grim.ppm"))
            grim.append((time.monotonic_ns() - t0) / 1e6)
            before = count_paints(log)
            t0 = time.monotonic_ns()
            w.zelcap("--capture")
            overlay.append((painted_after(log, before, w.wait_for) - t0) / 1e6)
            w.wait_for(lambda: w.windows_titled(OVERLAY_TITLE), what="overlay")
            w.key("Escape")
            w.wait_for(lambda: not w.windows_titled(OVERLAY_TITLE), what="overlay closed")
            time.sleep(0.2)
    return statistics.median(overlay), statistics.median(grim)


FULL_HD = (1920, 1080)


def traced_steps(log_path, start, t0):
    """ms after t0 of each trace point logged past offset `start`."""
    with open(log_path) as f:
        found = dict(re.findall(r"zelcap-trace (\S+) (\d+)", f.read()[start:]))
    return {step: (int(stamp) - t0) / 1e6 for step, stamp in found.items()}


def log_size(log_path):
    with open(log_path) as f:
        return len(f.read())


# The trace points of one capture, in order, as the figures name them.
CAPTURE_STEPS = ("overlay-create", "overlay-grabbed", "overlay-shown", "overlay-painted")


def medians(step_runs):
    """The median ms of each of CAPTURE_STEPS over runs of traced_steps()."""
    return {step: statistics.median(run[step] for run in step_runs) for step in CAPTURE_STEPS}


def describe(at):
    return ", ".join(f"{step} {at[step]:.1f}" for step in CAPTURE_STEPS)


def kwin_captures(k, runs, reference):
    """Median ms of each capture step of the running program and, taken in
    turns with it when `reference`, of Spectacle's shot."""
    step_runs, spectacle = [], []
    for _ in range(runs):
        if reference:
            t0 = time.monotonic_ns()
            k.spectacle("spectacle.png")
            spectacle.append((time.monotonic_ns() - t0) / 1e6)
        before, start = count_paints(k.log_path), log_size(k.log_path)
        t0 = time.monotonic_ns()
        k.zelcap("--capture")
        painted_after(k.log_path, before, k.wait_for)
        step_runs.append(traced_steps(k.log_path, start, t0))
        k.wait_for(
            lambda: [w for w in k.windows_titled(OVERLAY_TITLE) if w.focused and w.fullscreen],
            timeout=20,
            what="overlay",
        )
        k.key("Escape")
        k.wait_for(lambda: not k.windows_titled(OVERLAY_TITLE), what="overlay closed")
        time.sleep(0.2)
    return medians(step_runs), statistics.median(spectacle) if spectacle else None


def kwin_figures(runs):
    """Capture steps of the installed program (ScreenShot2), Spectacle's shot
    beside them, then the steps of the program run from its build folder
    (the portal), in one session."""
    figures = {}
    with kwinsession.KWinSession(FULL_HD) as k:
        k.input.move_to(FULL_HD[0] // 2, FULL_HD[1] // 2)
        # The session starts and hands requests to whichever copy `bin` names.
        for name, launcher in (("installed", k.bin), ("build", k.build_bin)):
            k.bin = launcher
            k.start_zelcap(extra_env={"ZELCAP_TRACE": "1"})
            k.wait_for(lambda: k.windows_titled(MAIN_TITLE), timeout=30, what="main window")
            figures[name] = kwin_captures(k, runs, reference=name == "installed")
            refused = "KWin refuses its screenshot interface" in k.log()
            figures[name] += ("the portal" if refused else "KWin's ScreenShot2",)
            k.program.terminate()
            k.program.wait(timeout=10)
            k.program = None
            k.wait_for(lambda: not k.windows_titled(MAIN_TITLE), what="the program's window to go")
    return figures


def gnome_figures(runs):
    """Median ms of each capture step."""
    step_runs = []
    with gnomesession.GnomeSession(FULL_HD) as g:
        g.set_screenshot_permission("yes")
        for _ in range(runs):
            g.start_zelcap(extra_env={"ZELCAP_TRACE": "1"})
            g.wait_for(lambda: g.windows_titled(MAIN_TITLE), timeout=30, what="main window")
            time.sleep(0.5)
            t0 = time.monotonic_ns()
            g.zelcap("--capture")
            painted_after(g.log_path, 0, g.wait_for)
            step_runs.append(traced_steps(g.log_path, 0, t0))
            g.program.terminate()
            g.program.wait(timeout=10)
            g.program = None
            g.wait_for(lambda: not g.windows(), what="the windows to go")
    return medians(step_runs)


TWO_OUTPUTS = [(0, 0, 1280, 800), (1280, 120, 1024, 768)]
# The program's trace points from the command to the painted overlay, in order.
STEPS = ("overlay-create", "grab-shot", "overlay-grabbed", "overlay-shown", "overlay-painted")


def wayland_two_output_figures(runs):
    """Median ms from the command to each step, per output."""
    steps = {index: {step: [] for step in STEPS} for index in range(len(TWO_OUTPUTS))}
    with wlsession.WaylandSession(outputs=TWO_OUTPUTS) as w:
        w.start_zelcap(extra_env={"ZELCAP_TRACE": "1"})
        w.wait_for(lambda: w.windows_titled(MAIN_TITLE), timeout=20, what="main window")
        log = os.path.join(w.tmp, "zelcap.log")
        for index in list(range(len(TWO_OUTPUTS))) * runs:
            w.focus_output(index)
            before = count_paints(log)
            with open(log) as f:
                start = len(f.read())
            t0 = time.monotonic_ns()
            w.zelcap("--capture")
            painted_after(log, before, w.wait_for)
            with open(log) as f:
                found = dict(re.findall(r"zelcap-trace (\S+) (\d+)", f.read()[start:]))
            for step in STEPS:
                steps[index][step].append((int(found[step]) - t0) / 1e6)
            w.wait_for(lambda: w.windows_titled(OVERLAY_TITLE), what="overlay")
            w.key("Escape")
            w.wait_for(lambda: not w.windows_titled(OVERLAY_TITLE), what="overlay closed")
            time.sleep(0.2)
    return {
        index: {step: statistics.median(times) for step, times in by_step.items()}
        for index, by_step in steps.items()
    }


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    numbers = [a for a in sys.argv[2:] if a.isdigit()]
    runs = int(numbers[0]) if numbers else 10
    wayland_only = "--wayland-only" in sys.argv
    os.environ["ZELCAP_BIN"] = os.path.abspath(os.path.join(build, "zelcap"))
    if not wayland_only:
        home, command = x11_figures(runs)
        print(
            f"X11 1920x1080, median of {runs}: Home -> painted overlay {home:.1f} ms, "
            f"zelcap --capture -> painted overlay {command:.1f} ms "
            f"(the command adds {command - home:+.1f} ms)"
        )
    missing = wlsession.missing_tools()
    if missing:
        print(f"Wayland: skipped, missing {', '.join(missing)}")
        return
    overlay, grim = wayland_figures(runs)
    target = 2 * grim + 50
    print(
        f"Wayland (sway headless 1920x1080), median of {runs}: "
        f"zelcap --capture -> painted overlay {overlay:.1f} ms, grim -t ppm alone "
        f"{grim:.1f} ms; target 2 x grim + 50 = {target:.1f} ms: "
        f"{'met' if overlay <= target else 'MISSED'}"
    )
    if kwinsession.missing_tools():
        print(f"KDE Plasma: skipped, missing {', '.join(kwinsession.missing_tools())}")
    else:
        figures = kwin_figures(runs)
        at, spectacle, way = figures["installed"]
        print(
            f"KDE Plasma (headless KWin 1920x1080), median of {runs}: installed zelcap --capture "
            f"-> painted overlay {at['overlay-painted']:.1f} ms through {way}, "
            f"spectacle -b -n -o FILE {spectacle:.1f} ms; ms after the command: {describe(at)}"
        )
        at, _, way = figures["build"]
        print(
            f"KDE Plasma, the same from the build folder: painted overlay "
            f"{at['overlay-painted']:.1f} ms through {way}; ms after the command: {describe(at)}"
        )
    if gnomesession.missing_tools():
        print(f"GNOME: skipped, missing {', '.join(gnomesession.missing_tools())}")
    else:
        at = gnome_figures(runs)
        print(
            f"GNOME (headless gnome-shell 1920x1080, the portal), median of {runs}: "
            f"zelcap --capture -> painted overlay {at['overlay-painted']:.1f} ms; "
            f"ms after the command: {describe(at)}"
        )
    if wayland_only:
        return
    for index, at in wayland_two_output_figures(runs).items():
        x, y, width, height = TWO_OUTPUTS[index]
        print(
            f"Wayland two outputs, on output {index + 1} ({width}x{height} at {x},{y}), "
            f"median of {runs}, ms after the command: "
            + ", ".join(f"{step} {at[step]:.1f}" for step in STEPS)
        )


if __name__ == "__main__":
    main()
