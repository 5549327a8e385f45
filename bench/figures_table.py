#!/usr/bin/env python3
"""One Markdown table of the figures a run of bench/figures.sh gathered.

Reads the peer bench's results.tsv (Zelcap, Flameshot and ksnip side by
side, one row per figure and screen size) and the "figure<TAB>name<TAB>value"
lines Zelcap's own benchmarks printed (figures no peer has a counterpart
for), and prints both as one table, Zelcap first, a dash where a tool has
no such figure or is not installed.

Usage: figures_table.py RESULTS_TSV FIGURE_LOG...
"""

import sys

PEERS = ("zelcap", "flameshot", "ksnip")
ROWS = (
    ("latency_paint_median", "Home -> first full paint, median ms", None),
    ("idle_vmrss", "idle, armed, VmRSS, MiB", 1024),
    ("overlay_open_vmrss", "overlay open, VmRSS, MiB", 1024),
    ("clipboard_png_bytes", "clipboard image/png of the region, bytes", None),
    ("clipboard_png_fetch", "xclip fetch of that PNG, ms", None),
)


def main():
    results, logs = sys.argv[1], sys.argv[2:]
    values = {}
    sizes = []
    with open(results) as f:
        for line in f:
            parts = line.rstrip("\n").split("\t")
            if len(parts) < 4:
                continue
            size, peer, metric, value = parts[:4]
            if size not in sizes:
                sizes.append(size)
            values[(size, peer, metric)] = value
    print("| figure | Zelcap | Flameshot | ksnip |")
    print("|---|---|---|---|")
    for size in sizes:
        for metric, label, scale in ROWS:
            cells = []
            for peer in PEERS:
                value = values.get((size, peer, metric), "")
                if scale and value.replace(".", "", 1).isdigit():
                    value = f"{float(value) / scale:.1f}"
                cells.append(value if value not in ("", "NA") else "–")
            print(f"| {label}, {size} | " + " | ".join(cells) + " |")
    for log in logs:
        with open(log) as f:
            for line in f:
                if line.startswith("figure\t"):
                    _, name, value = line.rstrip("\n").split("\t")[:3]
                    print(f"| {name} | {value} | – | – |")


if __name__ == "__main__":
    main()
