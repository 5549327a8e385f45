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
    Virtual 4096 2160
  EndSubSection
EndSection
"""
XORG = "/usr/lib/xorg/Xorg"
