#!/usr/bin/env python3
"""Lets the player bot play every item layout of the game and reports which
were won.

    python3 tools/sweep_layouts.py                     # all 1000 layouts, Gruth idle
    python3 tools/sweep_layouts.py --active            # with Gruth hunting: the bot's win rate
    python3 tools/sweep_layouts.py --layouts 0-99,417 --jobs 4 --pictures all

Each layout is one headless run of the game (`--autoplay --layout N`) on a
fixed frame time, many at once (one per core by default). The bot's JSON
report of each run goes to the output folder; the summary (won, game seconds
taken, and for a run not won why and where) is written as Markdown, with a
plan picture (PNG) of every layout not won, or of all with --pictures all.
The exit code is 1 when a peaceful sweep leaves any layout not won.
"""
import argparse
import concurrent.futures
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

TOOLS = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(TOOLS)
sys.path.insert(0, TOOLS)

from house import plan  # noqa: E402

LAYOUTS = 1000
FRAME_TIME = 0.05         # game seconds a frame: the bot and the game need no finer step
FRAME_CAP = 40000         # frames, a backstop far above the bot's own limit of 1200 game seconds
MAX_ROWS = 50             # rows of the table of layouts not won
SEED = 1                  # the random stream's seed (Gruth's search points): a run repeats for its layout
REAL_TIMEOUT = 300        # seconds of wall time one run may take before it counts as hung


def parse_layouts(text):
    """'0-9,417' -> [0, 1, ..., 9, 417]; every number within 0..999."""
    out = []
    for part in text.split(","):
        part = part.strip()
        if not part:
            continue
        lo, _, hi = part.partition("-")
        a, b = int(lo), int(hi or lo)
        if not (0 <= a <= b < LAYOUTS):
            raise argparse.ArgumentTypeError(f"layouts run from 0 to {LAYOUTS - 1}: '{part}'")
        out.extend(range(a, b + 1))
    if not out:
        raise argparse.ArgumentTypeError("no layouts given")
    return sorted(set(out))


def room_name(pos):
    r = plan.room_of(pos)
    return r.name if r else "outside every room"


class Runner:
    """Runs each layout in a data folder of its own that starts with the same preferences (a
    stored graphics preset, so no run measures the machine first): a run never depends on the
    runs before it, and repeats for its layout."""

    def __init__(self, game, out_dir, active, difficulty="normal"):
        self.game, self.out_dir, self.active, self.difficulty = game, out_dir, active, difficulty
        self.scratch = tempfile.TemporaryDirectory(prefix="gruth-sweep-")

    def data_dir(self):
        folder = tempfile.mkdtemp(dir=self.scratch.name)
        with open(os.path.join(folder, "prefs.json"), "w") as f:
            json.dump({"LastQualityPresetKey": 2}, f)
        return folder

    def run(self, layout):
        report = os.path.join(self.out_dir, f"layout_{layout:03d}.json")
        if os.path.exists(report):
            os.remove(report)
        cmd = [self.game, "--headless", "--autoplay", "--layout", str(layout), "--dt", str(FRAME_TIME),
               "--frames", str(FRAME_CAP), "--bot-report", report, "--data-dir", self.data_dir(),
               "--difficulty", self.difficulty, "--seed", str(SEED)]
        if not self.active:
            cmd.append("--peaceful")
        try:
            proc = subprocess.run(cmd, capture_output=True, text=True, timeout=REAL_TIMEOUT)
        except subprocess.TimeoutExpired:
            return {"layout": layout, "won": False, "outcome": "hung", "seconds": None,
                    "reason": f"the game did not end within {REAL_TIMEOUT} s of wall time", "position": None}
        try:
            with open(report) as f:
                result = json.load(f)
        except (OSError, ValueError):
            tail = (proc.stderr or proc.stdout).strip().splitlines()[-3:]
            return {"layout": layout, "won": False, "outcome": "crashed", "seconds": None,
                    "reason": f"exit code {proc.returncode}, no report: " + " / ".join(tail), "position": None}
        result["exit"] = proc.returncode
        return result


def draw_picture(report, path):
    """The house's plan with this run's things and the bot's route over it."""
    import make_map
    from house.png import circle, segment
    c = make_map.draw_plan()
    colours = {"item": (0.1, 0.1, 0.1, 1), "chest": (0.45, 0.25, 0.05, 1), "barrel": (0.8, 0.1, 0.05, 1)}
    key_colour = make_map.KEY_COLOUR

    def px(p):
        return make_map.to_px(plan.storey_at(p[1]), p[0], p[2])

    for m in report.get("marks", []):
        if m["what"] == "end zone":
            (x, y, z), (sx, _, sz) = m["at"], m["to"]
            storey = plan.storey_at(y - 1)
            make_map.rect(c, storey, x - sx / 2, z - sz / 2, x + sx / 2, z + sz / 2, (0.1, 0.6, 0.1, 0.45))
        elif m["what"] == "door" and m["kind"]:
            (ax, ay), (bx, by) = px(m["at"]), px(m["to"])
            c.shape(segment(ax, ay, bx, by, 2.5), key_colour[m["kind"]])
    route = [px(p) for p in report.get("route", [])]
    for (ax, ay), (bx, by) in zip(route, route[1:]):
        if abs(ax - bx) + abs(ay - by) < 40:  # a jump between the storeys' pictures is the stairs
            c.shape(segment(ax, ay, bx, by, 1.2), (0.85, 0.1, 0.6, 0.9))
    for m in report.get("marks", []):
        if m["what"] in ("item", "chest", "barrel"):
            x, y = px(m["at"])
            colour = key_colour.get(m["kind"], colours[m["what"]])
            if m["what"] == "item" and m["where"] == "not placed":
                continue
            r = 4.5 if m["what"] == "item" else 5.5
            if m["what"] == "chest":
                c.fill_rect(x - r, y - r, x + r, y + r, (0.45, 0.25, 0.05, 1))
                if m["kind"]:
                    c.shape(circle(x, y, 2.5), key_colour[m["kind"]])
            else:
                c.shape(circle(x, y, r), colour, outline=1.0)
                if m["kind"] in ("FuelEmpty", "Shlang"):
                    c.shape(circle(x, y, 2), (1, 1, 1, 1))
    if report.get("position"):
        x, y = px(report["position"])
        c.shape(circle(x, y, 6), (1, 0, 0, 0.8), outline=1.5)
    c.write(path)


def summary(results, active, elapsed, jobs, pictures):
    won = [r for r in results if r.get("won")]
    lost = [r for r in results if not r.get("won")]
    times = [r["seconds"] for r in won if r.get("seconds") is not None]
    mode = (f"Gruth active, {results[0].get('difficulty') or 'Normal'}" if results else "Gruth active") if active else "peaceful (Gruth idle)"
    lines = [f"# Layout sweep: {mode}", "",
             f"Written by `tools/sweep_layouts.py{' --active --difficulty ' + (results[0].get('difficulty') or 'normal').lower() if active and results else ''}`: the player bot played "
             f"{len(results)} layouts headless, {jobs} at a time, in {elapsed:.0f} s of wall time.", "",
             f"- won: **{len(won)} of {len(results)}** ({100.0 * len(won) / max(1, len(results)):.1f} %)"]
    if times:
        lines.append(f"- game seconds to win: min {min(times):.1f}, median {statistics.median(times):.1f}, "
                     f"max {max(times):.1f}")
    by_outcome = {}
    for r in lost:
        by_outcome.setdefault(r.get("outcome", "?"), []).append(r)
    for outcome, rs in sorted(by_outcome.items()):
        lines.append(f"- {outcome}: {len(rs)}")
    if active:
        met = [r["first_meeting"] for r in results if r.get("first_meeting") is not None]
        never = len(results) - len(met)
        # A run that ended before Gruth was ever seen or heard counts as meeting it after the end.
        everyone = sorted(met) + [float("inf")] * never
        if everyone:
            med = statistics.median(everyone)
            lines.append(f"- first meeting (Gruth in view or heard): in {len(met)} runs, never in {never}; median over "
                         f"all runs {'never' if med == float('inf') else f'{med:.1f} s'}"
                         + (f", over the runs that met it {statistics.median(met):.1f} s" if met else ""))
        hid = [r for r in results if r.get("hides")]
        lines.append(f"- the bot hid from Gruth in {len(hid)} runs, {sum(1 for r in hid if r.get('won'))} of them won")
        blows = sum(r.get("blows_with_spray", 0) for r in results)
        sprays = sum(r.get("sprays", 0) for r in results)
        sprayed = [r for r in results if r.get("sprays")]
        lines.append(f"- Gruth's blow fell {blows} times with a spray at hand, and the bot sprayed in time {sprays} times "
                     f"(in {len(sprayed)} runs, {sum(1 for r in sprayed if r.get('won'))} of them won)")
        shut = [r for r in results if r.get("doors_shut")]
        lines.append(f"- doors shut behind it with Gruth near on the other side: {sum(r['doors_shut'] for r in shut)}, "
                     f"in {len(shut)} runs, {sum(1 for r in shut if r.get('won'))} of them won")
        trapped = [r for r in results if r.get("traps_laid")]
        lines.append(f"- traps laid in Gruth's way while it ran after the bot: {sum(r['traps_laid'] for r in trapped)}, "
                     f"in {len(trapped)} runs, {sum(1 for r in trapped if r.get('won'))} of them won")
        caught = by_outcome.get("caught", [])
        caught_at = [r["seconds"] for r in caught if r.get("seconds") is not None]
        if caught_at:
            lines.append(f"- game seconds until caught: min {min(caught_at):.1f}, median "
                         f"{statistics.median(caught_at):.1f}, max {max(caught_at):.1f}")
        rooms = {}
        for r in caught:
            rooms[room_name(r["position"])] = rooms.get(room_name(r["position"]), 0) + 1
        if rooms:
            lines += ["", "Where the bot was caught:", "", "| Room | Times |", "|---|---|"]
            lines += [f"| {name} | {n} |" for name, n in sorted(rooms.items(), key=lambda kv: -kv[1])]
    if lost:
        lines += ["", "## Layouts not won", "", "| Layout | Outcome | Game s | Why | Last position | Plan |",
                  "|---|---|---|---|---|---|"]
        shown = sorted(lost, key=lambda r: r["layout"])[:MAX_ROWS]
        for r in shown:
            pos = r.get("position")
            where = f"{pos[0]:.1f}, {pos[1]:.1f}, {pos[2]:.1f} ({room_name(pos)})" if pos else "-"
            pic = pictures.get(r["layout"])
            link = f"[png]({pic})" if pic else "-"
            secs = f"{r['seconds']:.0f}" if r.get("seconds") is not None else "-"
            lines.append(f"| {r['layout']} | {r.get('outcome')} | {secs} | {r.get('reason', '')} | {where} | {link} |")
        if len(lost) > len(shown):
            lines += ["", f"(the first {len(shown)} of {len(lost)}; every run's report is in the output folder)"]
    return "\n".join(lines) + "\n"


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--game", default=os.path.join(ROOT, "build", "gruth"), help="the game's executable")
    ap.add_argument("--layouts", type=parse_layouts, default=list(range(LAYOUTS)), help="e.g. 0-999 or 3,17,400-410")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 1, help="runs at once (default: one per core)")
    ap.add_argument("--active", action="store_true", help="Gruth hunts (default: Gruth stays idle)")
    ap.add_argument("--difficulty", choices=("easy", "normal", "hard"), default="normal", help="the runs' difficulty")
    ap.add_argument("--out", default=None, help="folder for the reports and pictures (default: a temporary one)")
    ap.add_argument("--markdown", default=None, help="write the summary here as well as to standard output")
    ap.add_argument("--pictures", choices=("none", "failed", "all"), default="failed", help="plan pictures to draw")
    args = ap.parse_args(argv)
    if not os.access(args.game, os.X_OK):
        ap.error(f"no game at {args.game} (build it first, or pass --game)")
    if args.jobs < 1:
        ap.error("--jobs needs at least 1")
    out = args.out or tempfile.mkdtemp(prefix="gruth-layouts-")
    os.makedirs(out, exist_ok=True)
    runner = Runner(args.game, out, args.active, args.difficulty)
    started = time.monotonic()
    results = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for result in pool.map(runner.run, args.layouts):
            results.append(result)
            if not result.get("won"):
                print(f"layout {result['layout']}: {result.get('outcome')}: {result.get('reason')}", file=sys.stderr)
    elapsed = time.monotonic() - started
    pictures = {}
    for r in results:
        if args.pictures == "all" or (args.pictures == "failed" and not r.get("won")):
            if r.get("marks") is None:
                continue
            path = os.path.join(out, f"layout_{r['layout']:03d}.png")
            draw_picture(r, path)
            pictures[r["layout"]] = os.path.relpath(path, os.path.dirname(os.path.abspath(args.markdown))) if args.markdown else path
    text = summary(results, args.active, elapsed, args.jobs, pictures)
    print(text, end="")
    if args.markdown:
        with open(args.markdown, "w") as f:
            f.write(text)
    return 1 if not args.active and any(not r.get("won") for r in results) else 0


if __name__ == "__main__":
    sys.exit(main())
