#!/usr/bin/env bash
# Zelcap beside ksnip and Flameshot in one run of ../shared/peer-bench, at
# 1920 x 1080 and 3840 x 2160, plus the bare-grab baseline the overlay's
# latency is held to: QScreen::grabWindow(0) (bench/probes/grab_probe.cpp)
# timed on the same Xvfb display, just before Zelcap starts there.
#
# Usage: bench/peer_bench.sh [BUILD_DIR] [SIZE...]
#   ZELCAP_BENCH_COMPOSITOR=1  also runs xcompmgr on that display, so the
#                              whole run is composited.
#   PEER_BENCH                 where peer-bench lies, if not there.
#   BENCH_OPTS, PEERS          passed on to run-all.sh (default peers:
#                              "zelcap flameshot ksnip").
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
shift || true
bench=${PEER_BENCH:-$root/../shared/peer-bench}
[ -x "$bench/run-all.sh" ] || { echo "peer-bench not found at $bench" >&2; exit 1; }

# peer-bench starts $ZELCAP/build/zelcap: a stand-in that times the bare
# grab on the display it is given, then becomes the real program.
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir -p "$stage/build"
grabs=$stage/grabs.log
cat >"$stage/build/zelcap" <<STANDIN
#!/usr/bin/env bash
size=\$(xdpyinfo | awk '/dimensions:/ {print \$2}')
"$build/bench/zelcap_grab_probe" 11 | tail -n 10 | sed "s/^/\$size /" >>"$grabs"
if [ "\${ZELCAP_BENCH_COMPOSITOR:-}" = 1 ]; then
    xcompmgr >/dev/null 2>&1 &
    sleep 1
fi
exec "$build/zelcap" "\$@"
STANDIN
chmod +x "$stage/build/zelcap"

ZELCAP=$stage "$bench/run-all.sh" -p "${PEERS:-zelcap flameshot ksnip}" "$@"

echo
echo "bare QScreen::grabWindow(0) on the same displays (the first of 11 grabs left out):"
printf '%-11s %8s %22s\n' screen "grab ms" "target 2 x grab + 15"
for size in $(awk '{print $1}' "$grabs" | sort -u); do
    awk -v s="$size" '$1 == s {print $3}' "$grabs" | sort -n |
        awk -v s="$size" '{v[NR] = $1}
            END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2;
                  printf "%-11s %8.1f %22.1f\n", s, m, 2 * m + 15 }'
done
