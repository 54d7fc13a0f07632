#!/usr/bin/env bash
# Builds the game and plays it: in a window where there is a display,
# otherwise the headless demo. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ "${GRUTH_HEADLESS:-0}" != 1 ]; then
  exec build/gruth "$@"
else
  echo "run: no display, running the headless demo (a first launch; start and skip the intro as a player would, one run until Gruth finds you)"
  exec build/gruth --headless --autostart --frames 3000 --dt 0.02 "$@"
fi
