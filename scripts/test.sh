#!/usr/bin/env bash
# Builds everything and runs every test. With CI=true (or --all) it also runs
# the suite under AddressSanitizer and UndefinedBehaviorSanitizer, and fuzzes
# the readers of outside input (scripts/fuzz.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs="$(nproc)"
all=0
if [ "${CI:-}" = true ] || [ "${1:-}" = --all ]; then all=1; fi

# Batched compiles (GRUTH_UNITY_BUILD) build everything in about half the time; a build folder
# configured without them (for quick rebuilds of one file) is switched over here.
batched=-DGRUTH_UNITY_BUILD=ON
started=$SECONDS
stage() { echo "== $1 (at $(( (SECONDS - started) / 60 )) min $(( (SECONDS - started) % 60 )) s)"; }

stage "release build and tests"
scripts/build.sh build "$batched"
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 300

if [ "$all" = 1 ]; then
  stage "AddressSanitizer + UndefinedBehaviorSanitizer"
  scripts/build.sh build-asan "$batched" -DGRUTH_SANITIZE=address,undefined -DGRUTH_BENCH=OFF -DCMAKE_BUILD_TYPE=Sanitize
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure -j "$jobs" --timeout 600

  # Only the services with threads of their own (HTTP worker, advert plugin), to keep CI short.
  stage "ThreadSanitizer (threaded services)"
  cmake -S . -B build-tsan -G Ninja "$batched" -DGRUTH_SANITIZE=thread -DGRUTH_BENCH=OFF -DCMAKE_BUILD_TYPE=Sanitize >/dev/null
  cmake --build build-tsan --target test_engine_net test_engine_ads
  TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
    ctest --test-dir build-tsan --output-on-failure -j "$jobs" --timeout 600 -R "^(HttpRequest|DesktopAdverts|HouseAdvertView)\."

  # The readers of outside input, fuzzed from their seeds for a bounded time (about 5 minutes on 2 cores).
  stage "fuzz (scene files, preferences, input scripts, asset readers, fonts)"
  scripts/fuzz.sh --fresh --seconds 45
fi
stage "all tests passed"
