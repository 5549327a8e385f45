#!/usr/bin/env python3
"""Takes the screenshot shipped in the AppStream metadata
(packaging/screenshot.png): the real program on a private Xvfb display, a
region drawn over its own main window and annotated, the toolbar below it.

    ZELCAP_BIN=build/zelcap python3 scripts/take-screenshot.py packaging/screenshot.png
"""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "e2e"))
from harness.toolbar_geometry import button_center  # noqa: E402
from harness.xsession import XSession  # noqa: E402

WIDTH, HEIGHT = 1280, 800


def desktop_picture(x, path):
    """A calm desktop: a blue-grey gradient with a window-like card."""
    x.run(
        "convert",
        "-size",
        f"{WIDTH}x{HEIGHT}",
        "gradient:#3a6186-#89253e",
        "-fill",
        "#f4f4f4",
        "-draw",
        "roundrectangle 720,140 1180,560 8,8",
        "-fill",
        "#2d2d2d",
        "-draw",
        "rectangle 720,140 1180,172",
        "-fill",
        "#c8c8c8",
        "-draw",
        "rectangle 750,210 1150,222",
        "-draw",
        "rectangle 750,240 1090,252",
        "-draw",
        "rectangle 750,270 1120,282",
        "-fill",
        "#1c8ded",
        "-draw",
        "rectangle 750,320 980,500",
        path,
    )
    return path


def main():
    output = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "screenshot.png")
    with XSession(WIDTH, HEIGHT) as x:
        x.set_root_picture(desktop_picture(x, os.path.join(x.tmp, "desktop.png")))
        x.start_zelcap()
        main_window = x.main_window()
        x.run("xdotool", "windowmove", str(main_window), "250", "300")
        time.sleep(0.5)
        x.open_overlay_with_home(settle=0.5)

        left, top, right, bottom = 700, 120, 1200, 580
        x.drag((left, top), (right, bottom))

        def tool(name):
            x.click(*button_center((left, top, right, bottom), name, HEIGHT))
            time.sleep(0.2)

        tool("rectangle")
        x.drag((740, 310), (990, 510))
        tool("arrow")
        x.drag((1150, 420), (1000, 420))
        tool("text")
        x.click(1010, 440)
        time.sleep(0.3)
        x.type_text("Zelcap")
        time.sleep(0.2)
        x.click(1100, 540)
        time.sleep(0.3)
        x.move(1060, 220)
        time.sleep(0.5)
        x.capture("root", output)
    print(output)


if __name__ == "__main__":
    main()
