#!/usr/bin/env bash
# Takes the pictures in docs/screenshots/ from the game itself, under Xvfb at
# 1280x720 with a stored preset (so no benchmark runs first), fixed frame time
# and seed, so that a run gives the same pictures again:
#   corridor.png   the corridor at the start of a run
#   room.png       the living room, walked into by scripts/screenshots/room.input
#   garage.png     the garage's oil stains in the flashlight, walked into by scripts/screenshots/garage.input
#   gruth.png      Gruth close in the flashlight as his blow comes, the view turned to him
#   walk.png       Gruth walking up the corridor ahead of the player (the benchmark route's corridor)
#   blow.png       Gruth's blow: the view bleeding red as it falls, before the dead window
#   dead.png       the dead window
#   menu.png       the main menu, before a run
#   shop.png       the shop, opened from the main menu by scripts/screenshots/shop.input
#   full_can.png   the full fuel can in the hand in the hall (scripts/screenshots/full_can.input)
#   kitchen.png    the kitchen in the flashlight: the fridge, the counter and the table
#   bathroom.png   the bathroom upstairs: the toilet with its lid up, the bathtub
#   nursery.png    the nursery upstairs: the cot, the rocking chair and the toy shelf
# The three rooms are locked or out of the way, so the player starts in them: the script copies the
# scenes tools/make_scenes.py writes and stands the player elsewhere in the copy (--scenes).
# The frames of Gruth's blow and of the dead window are found first by quick
# headless runs (the game plays the same with and without a window), so the
# script keeps working when the house or Gruth's search changes.
#
# Usage: scripts/screenshots.sh [build folder, default build] [preset index, default 4]
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BIN="${1:-$ROOT/build}/gruth"
PRESET="${2:-4}"
OUT="$ROOT/docs/screenshots"
[ -x "$BIN" ] || { echo "screenshots: no game at $BIN (build it first)" >&2; exit 1; }
command -v xvfb-run > /dev/null || { echo "screenshots: xvfb-run is needed" >&2; exit 1; }
mkdir -p "$OUT"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

common=(--autostart --dt 0.02 --seed 1 --width 1280 --height 720)

# A fresh data folder with the stored preset for each run.
data() {
    rm -rf "$WORK/data"
    mkdir -p "$WORK/data"
    printf '{\n  "LastQualityPresetKey": %s\n}\n' "$PRESET" > "$WORK/data/prefs.json"
    echo "$WORK/data"
}

# The first frame (up to $2) by which the log holds the line $1, found by halving.
first_frame_with() {
    local line="$1" lo=1 hi="$2"
    "$BIN" --headless "${common[@]}" --data-dir "$(data)" --frames "$hi" > /dev/null 2>&1
    grep -q "$line" "$WORK/data/gruth.log" || { echo "screenshots: '$line' never logged in $hi frames" >&2; exit 1; }
    while [ $((hi - lo)) -gt 1 ]; do
        local mid=$(((lo + hi) / 2))
        "$BIN" --headless "${common[@]}" --data-dir "$(data)" --frames "$mid" > /dev/null 2>&1
        if grep -q "$line" "$WORK/data/gruth.log"; then hi=$mid; else lo=$mid; fi
    done
    echo "$hi"
}

shoot() {
    local name="$1" frames="$2"
    shift 2
    shoot_with "$name" "$frames" "${common[@]}" "$@"
}

# As shoot, with the given options in place of the common ones (the menus: no --autostart).
shoot_with() {
    local name="$1" frames="$2"
    shift 2
    rm -f "$OUT/$name.png"
    xvfb-run -a -s "-screen 0 1280x720x24" "$BIN" --data-dir "$(data)" --frames "$frames" \
        --screenshot "$OUT/$name.png" "$@" > "$WORK/$name.log" 2>&1 || written "$name" ||
        { cat "$WORK/$name.log" >&2; echo "screenshots: $name failed" >&2; exit 1; }
    echo "screenshots: $OUT/$name.png (frame $frames)"
}

# xvfb-run now and then exits 5 after the game has quit, when it cannot remove its own temporary
# folder: a picture written is then taken all the same.
written() {
    [ -s "$OUT/$1.png" ] && grep -q "Screenshot saved to" "$WORK/$1.log"
}

# A copy of the scenes with the player standing at x y z (metres), turned `yaw` degrees from +z.
placed_scenes() {
    local dir="$WORK/scenes-$1"
    rm -rf "$dir"
    cp -r "$ROOT/assets/scenes" "$dir"
    python3 - "$dir/MainGameScene.json" "$2" "$3" "$4" "$5" <<'PLACE'
import json, sys
path, x, y, z, yaw = sys.argv[1], *map(float, sys.argv[2:])
scene = json.load(open(path))
player = next(o for o in scene["objects"] if o["name"] == "Player")
player["transform"]["position"] = [x, y, z]
player["transform"]["rotation"] = [0, yaw, 0]
json.dump(scene, open(path, "w"))
PLACE
    echo "$dir"
}

start=$(first_frame_with "Run started" 3000)
attack=$(first_frame_with "Gruth attacks" 6000)
dead=$(first_frame_with "Dead window shown" $((attack + 500)))
shoot corridor $((start + 60))
# The walk into the living room takes about 4.5 s of the run (see the input script); Gruth is kept idle.
shoot room $((start + 326)) --peaceful --input "$ROOT/scripts/screenshots/room.input"
shoot garage $((start + 556)) --peaceful --input "$ROOT/scripts/screenshots/garage.input"
# T hands over the full can half a second into the run, its slot puts it in the hand; Gruth is kept idle.
shoot full_can $((start + 75)) --peaceful --input "$ROOT/scripts/screenshots/full_can.input"
# Standing in the three rooms, the view tipped down a little (look.input), once the opening line has
# gone (5 s); Gruth is kept idle.
look=(--peaceful --input "$ROOT/scripts/screenshots/look.input")
shoot kitchen $((start + 330)) "${look[@]}" --scenes "$(placed_scenes kitchen 4.6 0.92 6.3 155)"
shoot bathroom $((start + 330)) "${look[@]}" --scenes "$(placed_scenes bathroom 14.8 4.12 3.8 208)"
shoot nursery $((start + 330)) "${look[@]}" --scenes "$(placed_scenes nursery 5.2 4.12 8.8 -35)"
# Gruth comes into the house from behind the player now: the view has turned to him in the doorway
# as he raises the machete, just before the blow's red comes over the view.
shoot gruth $((attack + 46))
# The blow lands a second after the attack (50 frames); the fall is 0.4 s in.
shoot blow $((attack + 70))
shoot dead $((dead + 10))
# The benchmark route puts Gruth on a fixed path: in its fifth second he walks up the corridor ahead of
# the player. Cut short there, the route says so with exit code 7, which is expected here.
rm -f "$OUT/walk.png"
xvfb-run -a -s "-screen 0 1280x720x24" "$BIN" --data-dir "$(data)" --frames 300 --width 1280 --height 720 \
    --bench-route house --screenshot "$OUT/walk.png" > "$WORK/walk.log" 2>&1 || [ $? -eq 7 ] || written walk ||
    { cat "$WORK/walk.log" >&2; echo "screenshots: walk failed" >&2; exit 1; }
echo "screenshots: $OUT/walk.png (frame 300 of the route)"
menu_options=(--dt 0.02 --seed 1 --width 1280 --height 720)
shoot_with menu 90 "${menu_options[@]}"
shoot_with shop 90 "${menu_options[@]}" --input "$ROOT/scripts/screenshots/shop.input"
