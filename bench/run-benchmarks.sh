#!/usr/bin/env bash
# Runs every benchmark of one build folder and prints the figures: the Google
# Benchmark program (offscreen, reference desktop pictures), then the overlay
# latency and idle memory of the real program under Xvfb, and its memory at
# each stage of a capture.
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
runtime=$(mktemp -d)
chmod 700 "$runtime"
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR=$runtime
QT_QPA_PLATFORM=offscreen "$build/bench/zelcap_bench" --benchmark_min_time=0.2
python3 "$here/overlay_latency.py" "$build" 10
python3 "$here/capture_command_latency.py" "$build" 10
python3 "$here/memory_probe.py" "$build"
