#!/usr/bin/env bash
# Installs the Debian packages Zelcap needs, in three lists, so that a fresh
# Debian 12 machine needs nothing else:
#   (no flag)  RUN_PACKAGES: building and running the program (`make run`)
#   --test     adds TEST_PACKAGES: the test sessions, desktops and tools
#              (`make test`, CI)
#   --bench    adds TEST_PACKAGES and BENCH_PACKAGES (`make bench`)
# A person trying the program on their own desktop gets no other desktop.
# Versions are the ones the project is built and tested against; when the
# archive has moved on (a security update), the archive's current version is
# taken instead and a note is printed.
set -euo pipefail

RUN_PACKAGES=(
  # toolchain
  build-essential=12.9
  cmake=3.25.1-1
  ninja-build=1.11.1-2~deb12u1
  pkg-config=1.8.1-1
  # rebuilds after a branch switch or in a second checkout reuse the objects
  ccache=4.8+really4.7.5-1
  # Qt 6: widgets, painting, clipboard, tray, dialogs, HTTP, codecs
  qt6-base-dev=6.4.2+dfsg-10
  qt6-base-dev-tools=6.4.2+dfsg-10
  qt6-svg-dev=6.4.2-2
  qt6-image-formats-plugins=6.4.2-1
  qt6-translations-l10n=6.4.2-1
  qt6-qpa-plugins=6.4.2+dfsg-10
  qt6-wayland=6.4.2-1
  libxcb1-dev=1.15-1
  libxcb-shm0-dev=1.15-1
  # each monitor's size in device pixels (RandR), and the pointer's device
  # position in the XInput 2 events that Qt rounds to logical pixels
  libxcb-randr0-dev=1.15-1
  libxcb-xinput-dev=1.15-1
  libxkbcommon-dev=1.5.0-1
  libgl-dev=1.6.0-1
  # the wlroots screen copy speaks Wayland on a connection of its own: the
  # client library, and the scanner that turns the vendored protocol file
  # (protocols/) into C; xdg-output tells each output's name and place, which
  # Qt's screens carry
  libwayland-dev=1.21.0-1
  libwayland-bin=1.21.0-1
  wayland-protocols=1.31-1
  # codecs and compression where Qt falls short
  libzstd-dev=1.5.4+dfsg2-5+deb12u1
  libdeflate-dev=1.14-1
  libimagequant-dev=2.17.0-1
  libcgif-dev=0.3.0-1
  libtiff-dev
  # text recognition: Tesseract for the helper zelcap-ocr, with the models of
  # simplified Chinese and English, which the recognition runs with
  libtesseract-dev=5.3.0-2
  tesseract-ocr-chi-sim=1:4.1.0-2
  tesseract-ocr-eng=1:4.1.0-2
  # fonts: a Song-style simplified Chinese face, and the tool that cuts the
  # interface's own characters out of it at build time
  fonts-noto-cjk=1:20220127+repack1-1
  fontconfig
  python3-fonttools=4.38.0-1+deb12u1
  # the PNG icons are rendered from the SVG at build time
  librsvg2-bin=2.54.7+dfsg-1~deb12u2
  # the keeper: xclip (X11) and wl-copy (sway, KWin) serve the last copy
  # once the program has quit
  xclip=0.13-2
  wl-clipboard=2.1.0-0.1+b1
)

# Only for `make test` (and asan, format-check): compilers and linters of the
# checks, the test frameworks, private displays and the desktops the
# end-to-end tests run the program in.
TEST_PACKAGES=(
  clang=1:14.0-55.7~deb12u1
  clang-format=1:14.0-55.7~deb12u1
  # the Python of the tests and scripts: formatter and linter (scripts/format.sh)
  black=23.1.0-1
  flake8=5.0.4-4
  libclang-rt-14-dev=1:14.0.6-12
  libfuzzer-14-dev=1:14.0.6-12
  # tests and benchmarks (the test build compiles the benchmarks too)
  libgtest-dev=1.12.1-0.2
  libgmock-dev=1.12.1-0.2
  libbenchmark-dev=1.7.1-1
  xvfb
  # QR codes for the decoding tests
  qrencode=4.1.1-1
  # two monitors for the end-to-end tests: Xorg's dummy driver has RandR
  # outputs, which Qt reports as separate screens (Xvfb has one)
  xserver-xorg-core=2:21.1.7-3+deb12u13
  xserver-xorg-video-dummy=1:0.4.0-1
  xauth=1:1.1.2-1
  openbox=3.6.1-10
  trayer=1.1.8-4
  xdotool=1:3.20160805.1-5
  x11-utils=7.7+5
  # xwd: the X server's own picture of the root, which copies are compared with
  x11-apps=7.7+9
  x11-xserver-utils=7.7+9+b1
  wmctrl=1.07-7+b1
  # windows with frames of their own for the window-picking test, and the
  # side by side benchmark's
  xterm=379-1
  imagemagick
  python3
  # a clipboard manager for the end-to-end tests, speaking X11 from Python
  python3-xlib=0.33-2
  # packaging checks: the desktop entry and AppStream validators, the .deb's
  # shared-library Depends and its lint
  desktop-file-utils=0.26-1
  appstream=0.16.1-2+b1
  dpkg-dev=1.21.23
  lintian=2.116.3+deb12u1
  # the Wayland rig: a headless compositor, the desktop portals, a private
  # session bus, and tools that read the screen and the clipboard
  dbus-daemon=1.14.10-1~deb12u2
  dbus-bin=1.14.10-1~deb12u2
  libglib2.0-bin=2.74.6-2+deb12u8
  sway=1.7-6
  swaybg=1.2.0-1
  pipewire=0.3.65-3+deb12u1
  xdg-desktop-portal=1.16.0-2
  xdg-desktop-portal-wlr=0.7.0-1
  xdg-desktop-portal-gtk=1.14.1-1
  grim=1.4.0+ds-2
  # a panel's tray (StatusNotifierWatcher and host) on that bus, in Python
  # through GLib's D-Bus
  python3-gi=3.42.2-3+b1
  gir1.2-glib-2.0=1.74.0-3
  # real desktops in the end-to-end tests: headless KDE Plasma (KWin, its
  # portal, which needs the Wayland plugin of Qt 5 and Plasma's QML modules
  # that Debian does not pull in, and Spectacle for reference shots) ...
  kwin-wayland=4:5.27.5-3
  xdg-desktop-portal-kde=5.27.5-2
  qtwayland5=5.15.8-2
  qml-module-org-kde-kirigami2=5.103.0-1
  qml-module-qtquick-layouts=5.15.8+dfsg-3
  qml-module-qtquick-controls2=5.15.8+dfsg-2
  plasma-workspace=4:5.27.5-2+deb12u2
  kde-spectacle=22.12.3-1
  # ... and headless GNOME 43 (its portal, and the session manager of
  # pipewire, without which mutter's remote desktop, the rig's input, has
  # no stream)
  gnome-shell=43.9-0+deb12u2
  xdg-desktop-portal-gnome=43.1-2
  wireplumber=0.4.13-1
  # Chinese input in the overlay's text box: an input method with pinyin and
  # its Qt 6 module
  fcitx5=5.0.21-3
  fcitx5-chinese-addons=5.0.16-1
  fcitx5-frontend-qt6=5.0.16-1+b3
)

# Only for `make bench`: the peers measured beside Zelcap and what the side by
# side benchmark builds and starts (a compositing manager for the run that
# looks for a black first frame). `make test` does not need them.
BENCH_PACKAGES=(
  flameshot=12.1.0-2
  ksnip=1.10.0-1
  gcc
  libx11-dev
  libxdamage-dev=1:1.1.6-1
  dbus
  xcompmgr=1.1.8-1
)
PACKAGES=("${RUN_PACKAGES[@]}")
case "${1:-}" in
  "") ;;
  --test) PACKAGES+=("${TEST_PACKAGES[@]}") ;;
  --bench) PACKAGES+=("${TEST_PACKAGES[@]}" "${BENCH_PACKAGES[@]}") ;;
  *)
    echo "usage: $0 [--test | --bench]" >&2
    exit 2
    ;;
esac

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

wanted=()
missing=()
for spec in "${PACKAGES[@]}"; do
  name=${spec%%=*}
  if ! dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$name")
    wanted+=("$spec")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
resolved=()
for spec in "${wanted[@]}"; do
  name=${spec%%=*}
  if [[ $spec == *=* ]]; then
    ver=${spec#*=}
    if apt-cache madison "$name" | awk -F'|' '{gsub(/ /,"",$2); print $2}' | grep -qxF "$ver"; then
      resolved+=("$spec")
    else
      echo "install-deps: $name $ver is no longer in the archive; taking the current version"
      resolved+=("$name")
    fi
  else
    resolved+=("$name")
  fi
done
$SUDO apt-get install -y -qq --no-install-recommends "${resolved[@]}"
