#!/usr/bin/env bash
# Runs every benchmark of one build folder and prints the figures: the Google
# Benchmark program (offscreen, reference desktop pictures), then the overlay
# latency and idle memory of the real program under Xvfb, the same latency
# with 50 and 500 windows open, its memory at each
# stage of a capture, a 7680 x 4320 screen, 20 pins, and a soak of many
# captures in a row.
#
# The soak's default is short: 200 captures alternating Escape and
# "复制退出" at 1920 x 1080. ZELCAP_SOAK=full (make bench SOAK=full) runs the
# long one instead: 500 captures at 1920 x 1080 and at 3840 x 2160,
# alternating Escape, "复制退出", a save and a pin (about an hour).
# bench/figures.sh prints all of it as one table beside the peers.
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
runtime=$(mktemp -d)
chmod 700 "$runtime"
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR=$runtime
QT_QPA_PLATFORM=offscreen "$build/bench/zelcap_bench" --benchmark_min_time=0.2
python3 "$here/overlay_latency.py" "$build" 10
python3 "$here/window_stack_latency.py" "$build" 10
python3 "$here/capture_command_latency.py" "$build" 10
python3 "$here/memory_probe.py" "$build"
python3 "$here/large_screen.py" "$build" 5
python3 "$here/pins.py" "$build" 20
if [ "${ZELCAP_SOAK:-}" = full ]; then
    python3 "$here/soak.py" "$build" --captures=500 1920x1080 3840x2160
else
    python3 "$here/soak.py" "$build" --captures=200 --copy-only 1920x1080
fi
