"""Configuration of an Xorg server with two or more monitors and no hardware."""

# Xvfb shows one RandR monitor whatever it is told; Xorg's dummy driver has
# sixteen RandR outputs, DUMMY0 to DUMMY15, which Qt reports as one screen
# each. Input devices stay off: the server must not take a real keyboard or
# mouse; xdotool drives it through XTEST all the same.
CONFIG = """
Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AutoEnableDevices" "false"
  Option "DontVTSwitch" "true"
EndSection
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 256000
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual 4096 2560
  EndSubSection
EndSection
"""
XORG = "/usr/lib/xorg/Xorg"


def modeline(width, height, refresh=30):
    """The timings of a mode the driver lacks (1366x768, 2560x1600): the
    dummy driver shows any mode within the monitor's ranges above, so plain
    blanking intervals at a low refresh keep the pixel clock in its bounds.
    Returns xrandr --newmode's arguments after the name."""
    htotal, vtotal = width + 160, height + 30
    clock = htotal * vtotal * refresh / 1e6
    return (
        [f"{clock:.2f}"]
        + [str(v) for v in (width, width + 48, width + 80, htotal, height, height + 3, height + 6)]
        + [str(vtotal), "-HSync", "+VSync"]
    )
