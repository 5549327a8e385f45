#!/usr/bin/env bash
# Runs the ctest suite of one build folder with a private runtime folder, so that
# no test touches the user's session. Extra arguments go to ctest (e.g. -L unit).
set -euo pipefail
build=${1:?build folder}
shift
runtime=$(mktemp -d)
chmod 700 "$runtime"
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR=$runtime
export QT_QPA_PLATFORM=offscreen
unset DISPLAY WAYLAND_DISPLAY
ctest --test-dir "$build" --output-on-failure --timeout 600 "$@"
