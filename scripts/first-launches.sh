#!/usr/bin/env bash
# Plays N first launches in a row (default 5), each with a fresh data folder, in
# a window under Xvfb, and prints what the graphics benchmark measured for each
# preset and which preset it stored: scripts/first-launches.sh [N] [extra gruth options]
# For a 2-core figure: LP_NUM_THREADS=2 taskset -c 0,1 scripts/first-launches.sh
# BUSY=N keeps N busy processes running through all the launches (BUSY=half: nproc / 2), the steady
# load under which five launches should still store one preset.
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-5}"
shift || true
[ -x build/gruth ] || scripts/build.sh build
work="$(mktemp -d)"
busy_pids=()
cleanup() {
  for p in "${busy_pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
busy="${BUSY:-0}"
[ "$busy" = half ] && busy=$(( $(nproc) / 2 ))
for _ in $(seq 1 "$busy"); do
  ( while :; do :; done ) &
  busy_pids+=("$!")
done
[ "$busy" -gt 0 ] && echo "busy processes: $busy"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
for i in $(seq 1 "$runs"); do
  data="$work/launch$i"
  # 450 frames: the loading, five presets of 66 frames each (5 untimed) and the way into the game.
  # A first launch has no shader cache yet either: Mesa's goes in the fresh folder too.
  MESA_SHADER_CACHE_DIR="$data/shader-cache" xvfb-run -a -s "-screen 0 1280x720x24" build/gruth --data-dir "$data" --frames 450 "$@" >/dev/null 2>&1
  # the log file's lines start with their time
  rates="$(grep -E '\[info\] [0-9]+/ \(' "$data/gruth.log" | sed 's/.*= //' | tr '\n' ' ')"
  stored="$(grep -o '"LastQualityPresetKey": *[0-9]*' "$data/prefs.json" | grep -o '[0-9]*$' || echo none)"
  echo "launch $i: frames per second by preset: ${rates}-> stored preset $stored"
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
