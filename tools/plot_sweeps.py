#!/usr/bin/env python3
"""Draws the hunted sweeps of the three difficulties as one PNG: the share of
layouts the bot won, and the median game seconds to its first meeting with
Gruth (over the runs that met it), per difficulty.

    python3 tools/sweep_layouts.py --active --difficulty easy --out OUT/easy   # and normal, hard
    /usr/bin/python3 tools/plot_sweeps.py OUT docs/layouts_difficulties.png

OUT holds one folder per difficulty (easy, normal, hard) with the bot's JSON
reports (layout_NNN.json) that the sweep leaves there. Needs matplotlib
(Debian's python3-matplotlib).
"""
import glob
import json
import os
import statistics
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

LEVELS = ("easy", "normal", "hard")
# What the game is tuned to: the least share of wins, the most, and the least median first meeting.
TARGETS = {"easy": (95, 100, 60), "normal": (50, 80, 30), "hard": (10, 100, 15)}


def figures(folder):
    reports = []
    for path in sorted(glob.glob(os.path.join(folder, "layout_*.json"))):
        with open(path) as f:
            reports.append(json.load(f))
    if not reports:
        raise SystemExit(f"no reports in {folder}")
    won = sum(1 for r in reports if r.get("won"))
    met = [r["first_meeting"] for r in reports if r.get("first_meeting") is not None]
    return {"runs": len(reports), "won": 100.0 * won / len(reports),
            "meeting": statistics.median(met) if met else 0.0, "met": len(met)}


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    out, png = sys.argv[1], sys.argv[2]
    data = {level: figures(os.path.join(out, level)) for level in LEVELS}
    names = [level.capitalize() for level in LEVELS]
    fig, (left, right) = plt.subplots(1, 2, figsize=(9, 3.6), dpi=100)
    bars = left.bar(names, [data[lv]["won"] for lv in LEVELS], color=["#4c9a55", "#d19a2e", "#b8453b"])
    for i, lv in enumerate(LEVELS):
        lo, hi, _ = TARGETS[lv]
        left.plot([i - 0.4, i + 0.4], [lo, lo], color="black", linewidth=1, linestyle="--")
        if hi < 100:
            left.plot([i - 0.4, i + 0.4], [hi, hi], color="black", linewidth=1, linestyle="--")
    left.bar_label(bars, labels=[f"{data[lv]['won']:.1f} %" for lv in LEVELS])
    left.set_ylim(0, 110)
    left.set_ylabel("layouts won (%)")
    left.set_title(f"Won by the bot, Gruth hunting ({data['easy']['runs']} layouts)")
    bars = right.bar(names, [data[lv]["meeting"] for lv in LEVELS], color=["#4c9a55", "#d19a2e", "#b8453b"])
    for i, lv in enumerate(LEVELS):
        right.plot([i - 0.4, i + 0.4], [TARGETS[lv][2]] * 2, color="black", linewidth=1, linestyle="--")
    right.bar_label(bars, labels=[f"{data[lv]['meeting']:.1f} s\n({data[lv]['met']} met)" for lv in LEVELS])
    right.set_ylim(0, max(70, max(data[lv]["meeting"] for lv in LEVELS) * 1.3))
    right.set_ylabel("game seconds")
    right.set_title("Median time to the first meeting")
    fig.text(0.5, 0.01, "dashed: the targets", ha="center", fontsize=8)
    fig.tight_layout(rect=(0, 0.04, 1, 1))
    fig.savefig(png)
    for lv in LEVELS:
        d = data[lv]
        print(f"{lv}: won {d['won']:.1f} %, first meeting median {d['meeting']:.1f} s over {d['met']} of {d['runs']} runs")


if __name__ == "__main__":
    main()
