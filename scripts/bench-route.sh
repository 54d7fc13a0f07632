#!/usr/bin/env bash
# Walks the in-game benchmark route ("house": the hall, the corridor, the living
# room, the stairs, the kitchen, with Gruth in view) in a window under Xvfb,
# ROUNDS times, and prints each round's frame times per stretch, then the median
# over the rounds of each stretch's median, 90th and 99th percentile and worst
# frame, with the load average seen. Every round's JSON is kept in OUT.
#
#   scripts/bench-route.sh [--quality N] [--rounds R] [--cores LIST] [--out DIR] [--headless] [extra gruth options]
#
# --cores 0,1 pins the game to those cores (taskset) and gives Mesa's llvmpipe
# as many threads (LP_NUM_THREADS), which is how the 2-core figures in
# docs/perf.md are taken. Without --quality the preset stored in a scratch data
# folder is used, which on its first round is a first launch: the graphics
# benchmark picks one.
set -euo pipefail
cd "$(dirname "$0")/.."
quality=""
rounds=3
cores=""
out=""
headless=""
extra=()
while [ $# -gt 0 ]; do
  case "$1" in
    --quality) quality="$2"; shift 2 ;;
    --rounds) rounds="$2"; shift 2 ;;
    --cores) cores="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    --headless) headless=1; shift ;;
    *) extra+=("$1"); shift ;;
  esac
done
[ -x build/gruth ] || scripts/build.sh build
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
out="${out:-$data/reports}"
mkdir -p "$out"
run=()
if [ -n "$cores" ]; then
  count=0
  IFS=, read -ra parts <<< "$cores"
  for c in "${parts[@]}"; do
    if [[ "$c" == *-* ]]; then count=$(( count + ${c#*-} - ${c%-*} + 1 )); else count=$(( count + 1 )); fi
  done
  run=(env LP_NUM_THREADS="$count" taskset -c "$cores")
fi
args=(--bench-route house --data-dir "$data/game")
[ -n "$quality" ] && args+=(--quality "$quality")
if [ -n "$headless" ]; then
  args+=(--headless)
else
  run+=(xvfb-run -a -s "-screen 0 1280x720x24")
fi
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
for i in $(seq 1 "$rounds"); do
  "${run[@]}" build/gruth "${args[@]}" --route-report "$out/round$i.json" "${extra[@]}" 2>/dev/null
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
python3 - "$out" "$rounds" <<'PY'
import json, statistics, sys
out, rounds = sys.argv[1], int(sys.argv[2])
reports = [json.load(open(f"{out}/round{i}.json")) for i in range(1, rounds + 1)]
print(f"medians of {rounds} rounds at {reports[0]['qualityName']}, {reports[0]['measured']}, {reports[0]['cpus']} CPUs:")
print(f"{'stretch':12} {'median ms':>10} {'p90 ms':>8} {'p99 ms':>8} {'worst ms':>9} {'fps':>7}")
names = [s["name"] for s in reports[0]["stretches"]] + ["whole route"]
for n, name in enumerate(names):
    rows = [r["stretches"][n] if n < len(r["stretches"]) else r["whole"] for r in reports]
    m = {k: statistics.median(row[k] for row in rows) for k in ("medianMs", "p90Ms", "p99Ms", "worstMs", "fps")}
    print(f"{name:12} {m['medianMs']:10.2f} {m['p90Ms']:8.2f} {m['p99Ms']:8.2f} {m['worstMs']:9.2f} {m['fps']:7.1f}")
worst = [r["worstAfterFirstSecondMs"] for r in reports]
print("worst frame after the first second, per round: " + ", ".join(f"{w:.1f}" for w in worst) + " ms")
over = [str(r.get("framesOver50MsAfterFirstSecond", "?")) for r in reports]
print("frames over 50 ms after the first second, per round: " + ", ".join(over))
print("load average at the rounds' starts: " + ", ".join(r["loadAverageStart"].split()[0] for r in reports))
PY
