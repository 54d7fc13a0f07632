#!/usr/bin/env bash
# Fuzzes the readers of outside input with libFuzzer under AddressSanitizer and
# UndefinedBehaviorSanitizer: the scene-file reader, the preferences reader, the
# input-script reader, the asset readers (one target; the first byte of an input
# picks the kind) and fonts through FreeType, each seeded with the real files.
#
#   scripts/fuzz.sh                  60 seconds per target
#   scripts/fuzz.sh --seconds 600    longer runs (the corpus grows in build-fuzz/corpus and is kept)
#   scripts/fuzz.sh --fresh ...      start from the seeds alone (what CI does)
#   scripts/fuzz.sh --only scene_file
#
# Any crash, sanitizer report, leak, input slower than 10 s (a hang) or run over
# 2 GB fails the script; the input that did it is saved in build-fuzz/findings/
# (replay it with build-fuzz/fuzz/fuzz_<target> <file>).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=60
fresh=0
only=""
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --fresh) fresh=1; shift ;;
    --only) only="$2"; shift 2 ;;
    *) echo "fuzz.sh: unknown option '$1'" >&2; exit 2 ;;
  esac
done

targets=(scene_file preferences input_script assets font)
[ -n "$only" ] && targets=("$only")

echo "== fuzz: building (clang, address + undefined)"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Sanitize -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DGRUTH_FUZZ=ON -DGRUTH_TESTS=OFF -DGRUTH_BENCH=OFF -DGRUTH_SANITIZE=address,undefined >/dev/null
cmake --build build-fuzz --target "${targets[@]/#/fuzz_}"

# The seeds: every real file of each kind.
seeds() {
  case "$1" in
    scene_file) ls assets/scenes/*.json; find tests/fixtures -name '*.json' ;;
    preferences) find tests/fixtures/prefs -name '*.json' ;;
    input_script) find tests/fixtures/input -name '*.txt' ;;
    font) ls assets/fonts/*.ttf ;;
  esac
}

# The asset readers' seeds: each shipped file behind the byte that picks its kind
# (the order of kFiles in fuzz/assets.cpp).
asset_seeds() {
  local corpus="$1" kind=0 f
  for pattern in "assets/config/controls.json" "assets/render/quality.json" "assets/anim/*.json" "" \
                 "assets/presets/*.json" "assets/config/store.json" "assets/config/ads.json" "assets/config/connectivity.json"; do
    for f in $pattern; do
      [ -f "$f" ] && { printf "\\$(printf '%03o' "$kind")"; cat "$f"; } > "$corpus/seed-$kind-$(basename "$f")"
    done
    kind=$((kind + 1))
  done
  # A mesh of one triangle: the game's meshes are built in code.
  { printf '\003'; echo '{"positions": [0,0,0, 0,1,0, 1,0,0], "uvs": [0,0, 0,1, 1,0], "indices": [0, 1, 2]}'; } > "$corpus/seed-3-triangle.json"
}

mkdir -p build-fuzz/findings
# Files the readers write (preferences, set-aside copies) go to a scratch folder in memory.
scratch="$(mktemp -d "${TMPDIR:-/dev/shm}/gruth-fuzz.XXXXXX" 2>/dev/null || mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failed=0
for t in "${targets[@]}"; do
  corpus="build-fuzz/corpus/$t"
  [ "$fresh" = 1 ] && rm -rf "$corpus"
  mkdir -p "$corpus"
  if [ "$t" = assets ]; then asset_seeds "$corpus"; else
    seeds "$t" | while read -r f; do cp "$f" "$corpus/seed-$(basename "$(dirname "$f")")-$(basename "$f")"; done
  fi
  # A font is larger than the other inputs: the whole of each shipped one is a seed.
  max_len=65536
  [ "$t" = font ] && max_len=1048576
  echo "== fuzz: $t for ${seconds}s ($(ls "$corpus" | wc -l) inputs to start from)"
  if ! TMPDIR="$scratch" ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
      "build-fuzz/fuzz/fuzz_$t" "$corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len="$max_len" -print_final_stats=1 -artifact_prefix="build-fuzz/findings/$t-" \
      > "build-fuzz/fuzz_$t.log" 2>&1; then
    echo "fuzz: $t FAILED; the end of its log (build-fuzz/fuzz_$t.log):"
    grep -v '^#[0-9]' "build-fuzz/fuzz_$t.log" | tail -40
    failed=1
  else
    grep -E '^stat::number_of_executed_units|^Done' "build-fuzz/fuzz_$t.log" | tail -2
  fi
done
[ "$failed" = 0 ] && echo "== fuzz: no findings"
exit "$failed"
