#!/usr/bin/env bash
# Every figure Zelcap is held to, in one run, as one Markdown table: Zelcap
# beside Flameshot and ksnip where they are installed (../shared/peer-bench
# through bench/peer_bench.sh), then Zelcap's own: the bare grab, the
# black-frame count under xcompmgr, idle memory by mapping, a 7680 x 4320
# screen, 20 pins, the clipboard's PNG against Qt's default writer, and the
# soak. The short soak (200 captures alternating Escape and "复制退出" at
# 1920 x 1080) runs by default; --full runs 500 captures at 1920 x 1080 and
# 3840 x 2160 alternating Escape, "复制退出", a save and a pin, which takes
# about an hour.
#
# Usage: bench/figures.sh [BUILD_DIR] [--full]
# PEER_BENCH names the peer bench where it is not ../shared/peer-bench beside
# the checkout (a git worktree elsewhere).
# The table goes to stdout and to $OUT/table.md; everything else to $OUT.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
full=0
[ "${2:-}" = --full ] && full=1
OUT=${OUT:-/tmp/zelcap-figures-$(date +%Y%m%d-%H%M%S)}
mkdir -p "$OUT"
runtime=$(mktemp -d)
chmod 700 "$runtime"
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR=$runtime

step() { echo "== $*" >&2; }

# The reference desktops: without them every screen would be blank, and a
# blank screen grabs, compresses and paints unrealistically fast.
export ZELCAP_BENCH_PICTURES=${ZELCAP_BENCH_PICTURES:-$here/../../shared/bench}
[ -f "$ZELCAP_BENCH_PICTURES/desktop-3840x2160.png" ] || {
    echo "reference desktops not found in $ZELCAP_BENCH_PICTURES (set ZELCAP_BENCH_PICTURES)" >&2
    exit 1
}

step "peer bench (Zelcap, Flameshot, ksnip)"
bash "$here/peer_bench.sh" "$build" >"$OUT/peer.log" 2>&1
results=$(sed -n 's/^results: //p' "$OUT/peer.log" | tail -n 1)
[ -n "$results" ] || results=$(ls -d /tmp/peer-bench/run-* | tail -n 1)
awk '/bare QScreen::grabWindow/ {on = 1} on' "$OUT/peer.log" |
    awk 'NR > 2 && NF == 3 {printf "figure\t%s bare grab, ms (target 2 x + 15 = %s)\t%s\n", $1, $3, $2}' \
    >"$OUT/grab.log"

step "overlay latency, black frames under xcompmgr"
python3 "$here/overlay_latency.py" "$build" 10 >"$OUT/overlay.log" 2>&1
awk '/samples,/ {printf "figure\tblack samples under xcompmgr, %s\t%s of %s\n", $1, $4, $2}' \
    "$OUT/overlay.log" >>"$OUT/grab.log"

step "idle memory by mapping"
python3 "$here/memory_probe.py" "$build" --smaps --rects=0 >"$OUT/memory.log" 2>&1

step "7680 x 4320"
python3 "$here/large_screen.py" "$build" 5 >"$OUT/large.log" 2>&1

step "20 pins"
python3 "$here/pins.py" "$build" 20 >"$OUT/pins.log" 2>&1

step "clipboard PNG against Qt's default writer"
QT_QPA_PLATFORM=offscreen "$build/bench/zelcap_bench" --benchmark_filter=ClipboardPng \
    --benchmark_min_time=0.2 >"$OUT/png.log" 2>&1
awk '/BM_ClipboardPng\/quick/ {for (i = 1; i <= NF; i++) if ($i ~ /^x_qt_default=/) {
        sub(/x_qt_default=/, "", $i); sub(/BM_ClipboardPng\/quick_/, "", $1)
        printf "figure\tclipboard PNG of %s (shared desktop), x Qt default bytes\t%s\n", $1, $i }}' \
    "$OUT/png.log" >>"$OUT/grab.log"

if [ "$full" = 1 ]; then
    step "soak: 500 captures at 1920 x 1080 and 3840 x 2160"
    python3 "$here/soak.py" "$build" --captures=500 1920x1080 3840x2160 >"$OUT/soak.log" 2>&1
else
    step "soak: 200 captures, Escape and copy, at 1920 x 1080"
    python3 "$here/soak.py" "$build" --captures=200 --copy-only 1920x1080 >"$OUT/soak.log" 2>&1
fi
awk '/: capture [0-9]+ -> / {printf "figure\tsoak %s, VmRSS change capture %s\t%s\n", $1, $3 " " $4 " " $5, $6}' \
    "$OUT/soak.log" >"$OUT/soak-figures.log"

python3 "$here/figures_table.py" "$results/results.tsv" "$OUT/grab.log" "$OUT/large.log" \
    "$OUT/pins.log" "$OUT/soak-figures.log" | tee "$OUT/table.md"
echo "logs: $OUT" >&2
