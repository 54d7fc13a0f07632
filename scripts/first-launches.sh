#!/usr/bin/env bash
# Plays N first launches in a row (default 5), each with a fresh data folder, in
# a window under Xvfb, and prints what the graphics benchmark measured for each
# preset and which preset it stored: scripts/first-launches.sh [N] [extra gruth options]
# For a 2-core figure: LP_NUM_THREADS=2 taskset -c 0,1 scripts/first-launches.sh
# BUSY=N keeps N busy processes running through all the launches (BUSY=half: nproc / 2), the steady
# load under which five launches should still store one preset.
# CORES=11-14 runs the launches and the busy processes on those cores only: the game and Mesa's
# llvmpipe (LP_NUM_THREADS) get all of them, the busy processes one core each from the end of the
# list, and BUSY=half is half of them. Every launch logs its loading screen's longest frame.
# GRUTH_SHADER_PRIMER=0 runs them without the program primer (every program built on the main thread).
# GRUTH=path/to/gruth plays another build (to compare two in turn); LOGS=DIR keeps each launch's log there.
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-5}"
shift || true
game="${GRUTH:-build/gruth}"
[ -n "${GRUTH:-}" ] || [ -x build/gruth ] || scripts/build.sh build
work="$(mktemp -d)"
busy_pids=()
cleanup() {
  for p in "${busy_pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
cores=()
if [ -n "${CORES:-}" ]; then
  # 11-14 or 11,12,13 (or both): one entry per core
  IFS=, read -ra parts <<< "$CORES"
  for part in "${parts[@]}"; do
    if [[ "$part" == *-* ]]; then cores+=($(seq "${part%-*}" "${part#*-}")); else cores+=("$part"); fi
  done
fi
busy="${BUSY:-0}"
if [ "$busy" = half ]; then
  if [ "${#cores[@]}" -gt 0 ]; then busy=$(( ${#cores[@]} / 2 )); else busy=$(( $(nproc) / 2 )); fi
fi
for i in $(seq 1 "$busy"); do
  if [ "${#cores[@]}" -gt 0 ]; then
    core="${cores[$(( (${#cores[@]} - i % ${#cores[@]}) % ${#cores[@]} ))]}"
    taskset -c "$core" bash -c 'while :; do :; done' &
  else
    ( while :; do :; done ) &
  fi
  busy_pids+=("$!")
done
[ "$busy" -gt 0 ] && echo "busy processes: $busy${CORES:+ on the last of cores $CORES}"
run=()
if [ "${#cores[@]}" -gt 0 ]; then
  run=(env LP_NUM_THREADS="${#cores[@]}" taskset -c "$CORES")
  echo "launches on cores $CORES"
fi
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
for i in $(seq 1 "$runs"); do
  data="$work/launch$i"
  # 2000 frames: the loading (with an empty shader cache each preset first builds its programs: hundreds
  # of frames, nearly a thousand on 15 cores), the presets of 66 timed frames each and the way into the game.
  # A first launch has no shader cache yet either: Mesa's goes in the fresh folder too.
  MESA_SHADER_CACHE_DIR="$data/shader-cache" "${run[@]}" xvfb-run -a -s "-screen 0 1280x720x24" "$game" --data-dir "$data" --frames 2000 "$@" >/dev/null 2>&1
  [ -n "${LOGS:-}" ] && mkdir -p "$LOGS" && cp "$data/gruth.log" "$LOGS/launch$i.log"
  # the log file's lines start with their time
  rates="$(grep -E '\[info\] [0-9]+/ \(' "$data/gruth.log" | sed 's/.*= //' | tr '\n' ' ' || true)"
  stored="$(grep -o '"LastQualityPresetKey": *[0-9]*' "$data/prefs.json" | grep -o '[0-9]*$' || echo none)"
  closed="$(grep -o 'Loading screen closed at .*' "$data/gruth.log" | head -1 | sed 's/Loading screen closed at //' || true)"
  # Frames of 100 ms or more (the engine logs them) before the benchmark applies its first preset and
  # after it has stored one: the loading screen apart from the benchmark's own building and timing.
  before="$(awk '/SetQualityLevel/ { exit } /Slow frame/ { n++; sub(/.*: /, ""); if ($1 + 0 > m) m = $1 + 0 } END { print n + 0 " (longest " m + 0 " ms)" }' "$data/gruth.log")"
  after="$(awk '/\] [0-9]+\/ \(/ { n = 0; m = 0; on = 1; next } /Loading screen closed/ { exit } on && /Slow frame/ { n++; sub(/.*: /, ""); if ($1 + 0 > m) m = $1 + 0 } END { print n + 0 " (longest " m + 0 " ms)" }' "$data/gruth.log")"
  # The same frames by the level they were drawn at while the benchmark steps through them, and
  # all told apart from the benchmark's timed frames (a level the machine draws at under 10 frames
  # a second has every timed frame over 100 ms by what it costs): those are the frames of each rate
  # line's last "now - start" seconds, by the log lines' own times.
  # (The counters start at 0: an unset one would file the first slow frame under the index "".)
  levels="$(awk 'function t(s) { split(substr(s, 12, 12), p, ":"); return p[1] * 3600 + p[2] * 60 + p[3] }
    BEGIN { f = 0; w = 0 }
    /Loading screen closed/ { exit }
    /SetQualityLevel/ { l = $NF }
    /\] [0-9]+\/ \(/ { line = $0; sub(/.*\/ \(/, "", line); split(line, q, /[ -]+/); e = t($1); timedFrom[w] = e - (q[1] - q[2]); timedTo[w++] = e }
    /Slow frame/ { at[f] = t($1); lvl[f] = l; line = $0; sub(/.*: /, "", line); ms[f++] = line + 0 }
    END {
      for (i = 0; i < f; i++) {
        timed = 0
        for (j = 0; j < w; j++) if (at[i] >= timedFrom[j] && at[i] <= timedTo[j] + 0.001) timed = 1
        if (lvl[i] != "") { n[lvl[i]]++; if (ms[i] > m[lvl[i]]) m[lvl[i]] = ms[i] }
        if (timed) { nt++; continue }
        all++; if (ms[i] > most) most = ms[i]
      }
      for (k = 0; k < 6; k++) if (k in n) printf "level %d: %d (longest %d ms); ", k, n[k], m[k]
      printf "the whole loading apart from timed frames %d (longest %d ms), timed %d", all, most, nt
    }' "$data/gruth.log")"
  echo "launch $i: frames per second by preset: ${rates}-> stored preset $stored; loading screen closed at ${closed:-?}; slow frames before the benchmark ${before}, after it ${after}; by level ${levels}"
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
