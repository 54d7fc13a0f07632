"""Checks that every one of the game's 1000 item layouts can be won.

The game seeds its random generator with the millisecond (0 to 999) when it
scatters the items, so there are exactly 1000 layouts of the house. This tool
replays the placement of each one exactly as the game does it (the same
std::mt19937, the same bounded integer draw, the same three placement steps
over the lists and points of plan.py) and then walks the house like a player:

  start in the player's room; every room reachable through open doors and the
  stairs is visited; an item at a hide point in a visited room is taken; a
  chest in a visited room is opened if it has no lock or its key is held; a
  locked door opens once its key is held; repeat until nothing new is found.

A layout is sound when, at the end, the empty can and the hose are held, the
barrel and an end zone are reachable, and every placed item was taken (so no
key ever lies behind its own lock and nothing is out of reach for good).
Lists with more items than places are reported as unsound unless the list is
named in plan.INTENDED_SURPLUS.

Run: python3 tools/house/check_layouts.py [--seed N] [--json]
It prints one summary line per check and the first few unsound seeds; the exit
code is 1 if any layout is unsound. --seed N prints where layout N puts every
item (the same places as `gruth --layout N --dump-state`).
"""
import argparse
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

from house import plan  # noqa: E402

LAYOUTS = 1000
GAME_SEEDS = (0, 1, 7, 500, 999)  # the layouts compared with the game by --game


class MT19937:
    """std::mt19937: the 32-bit Mersenne twister seeded as the C++ library does."""

    def __init__(self, seed):
        self.mt = [0] * 624
        self.mt[0] = seed & 0xFFFFFFFF
        for i in range(1, 624):
            self.mt[i] = (1812433253 * (self.mt[i - 1] ^ (self.mt[i - 1] >> 30)) + i) & 0xFFFFFFFF
        self.index = 624

    def _twist(self):
        mt = self.mt
        for i in range(624):
            y = (mt[i] & 0x80000000) | (mt[(i + 1) % 624] & 0x7FFFFFFF)
            v = mt[(i + 397) % 624] ^ (y >> 1)
            if y & 1:
                v ^= 0x9908B0DF
            mt[i] = v
        self.index = 0

    def next(self):
        if self.index >= 624:
            self._twist()
        y = self.mt[self.index]
        self.index += 1
        y ^= y >> 11
        y ^= (y << 7) & 0x9D2C5680
        y ^= (y << 15) & 0xEFC60000
        y ^= y >> 18
        return y & 0xFFFFFFFF


class Random:
    """The game's integer draw: a + r mod n for the first r below the largest
    multiple of n, so every value is equally likely."""

    def __init__(self, seed):
        self.gen = MT19937(seed)

    def range(self, a, b):
        n = b - a
        if n <= 0:
            return a
        limit = (1 << 32) - ((1 << 32) % n)
        while True:
            r = self.gen.next()
            if r < limit:
                return a + r % n


def place(seed, hide_items=None, hide_points=None, locked_items=None, locked_points=None,
          chest_items=None, locked_chest_items=None, chests=None):
    """The layout of one seed, as the game's item manager makes it.

    Returns {"hide": [(item index, point index)], "locked_hide": [...],
    "chests": [(chest index, ("plain" | "locked", item index))]} with indices
    into the lists given (plan.py's by default)."""
    hide_items = plan.HIDE_ITEMS if hide_items is None else hide_items
    hide_points = plan.HIDE_POINTS if hide_points is None else hide_points
    locked_items = plan.LOCKED_HIDE_ITEMS if locked_items is None else locked_items
    locked_points = plan.LOCKED_HIDE_POINTS if locked_points is None else locked_points
    chest_items = plan.CHEST_ITEMS if chest_items is None else chest_items
    locked_chest_items = plan.LOCKED_CHEST_ITEMS if locked_chest_items is None else locked_chest_items
    chests = plan.CHESTS if chests is None else chests
    rnd = Random(seed)
    out = {"hide": [], "locked_hide": [], "chests": []}

    # Open hide points: selection sampling, items in list order.
    left, nxt, a = len(hide_items), 0, len(hide_points) + 1
    for p in range(len(hide_points)):
        if rnd.range(1, a) <= left:
            out["hide"].append((nxt, p))
            nxt += 1
            left -= 1
        a -= 1

    # Locked hide points: a draw without replacement for every point.
    pool = list(range(len(locked_points)))
    k = 0
    for _ in range(len(locked_points)):
        x = rnd.range(0, len(pool))
        if k < len(locked_items):
            out["locked_hide"].append((k, pool.pop(x)))
            k += 1

    # Chests: selection sampling over two lists.
    p, q, m, k, j = len(chest_items), len(locked_chest_items), len(chests) + 1, 0, 0
    for c in range(len(chests)):
        draw = rnd.range(1, m)
        if draw <= p:
            out["chests"].append((c, ("plain", k)))
            k += 1
            p -= 1
        elif draw <= p + q:
            out["chests"].append((c, ("locked", j)))
            j += 1
            q -= 1
        m -= 1
    return out


def reachable_rooms(keys):
    """Rooms the player can walk to holding `keys`, from the start room."""
    start_room = plan.room_of(plan.PLAYER_START[0])
    if start_room is None:
        return set()  # reported by static_problems
    start = start_room.name
    links = [(d.a, d.b, d.key) for d in plan.DOORS] + [(a, b, None) for a, b in plan.STAIR_LINKS]
    seen, todo = {start}, [start]
    while todo:
        room = todo.pop()
        for a, b, key in links:
            if key is not None and key not in keys:
                continue
            for here, there in ((a, b), (b, a)):
                if here == room and there not in seen:
                    seen.add(there)
                    todo.append(there)
    return seen


def walk(layout):
    """Play a layout through; returns (kinds held, rooms reached, items left)."""
    spots = []  # (room, key needed besides the room, kind)
    for item, point in layout["hide"]:
        spots.append((plan.HIDE_POINTS[point].room, None, plan.HIDE_ITEMS[item]))
    for item, point in layout["locked_hide"]:
        spots.append((plan.LOCKED_HIDE_POINTS[point].room, None, plan.LOCKED_HIDE_ITEMS[item]))
    for chest, (kind, item) in layout["chests"]:
        room = plan.CHESTS[chest].room
        if kind == "plain":
            spots.append((room, None, plan.CHEST_ITEMS[item]))
        else:
            # A locked item without a lock of its own is a plan fault reported on its own.
            lock = plan.CHEST_LOCKS[item] if item < len(plan.CHEST_LOCKS) else None
            spots.append((room, lock, plan.LOCKED_CHEST_ITEMS[item]))
    held, taken = [], set()
    while True:
        rooms = reachable_rooms(set(held))
        new = [i for i, (room, key, _) in enumerate(spots)
               if i not in taken and room in rooms and (key is None or key in held)]
        if not new:
            break
        for i in new:
            taken.add(i)
            held.append(spots[i][2])
    left = [spots[i] for i in range(len(spots)) if i not in taken]
    return held, rooms, left


def surplus():
    """Lists that hold more items than their places, not named as intended."""
    lists = {"itemsForHide": (len(plan.HIDE_ITEMS), len(plan.HIDE_POINTS)),
             "itemsForLockedHide": (len(plan.LOCKED_HIDE_ITEMS), len(plan.LOCKED_HIDE_POINTS)),
             "itemsForChests + itemsForLockedChests": (len(plan.CHEST_ITEMS) + len(plan.LOCKED_CHEST_ITEMS),
                                                       len(plan.CHESTS))}
    return {name: n for name, n in lists.items() if n[0] > n[1] and name not in plan.INTENDED_SURPLUS}


def problems(layout):
    """What makes a layout unwinnable or leaves items out of reach."""
    held, rooms, left = walk(layout)
    out = []
    for kind in ("FuelEmpty", "Shlang"):
        if kind not in held:
            out.append(f"no {kind}")
    if plan.BARREL.room not in rooms:
        out.append("barrel out of reach")
    if not any(plan.room_of(c) and plan.room_of(c).name in rooms for c, _ in plan.END_ZONES):
        out.append("no end zone in reach")
    if held.count("MapPart") >= plan.MAP_PIECES and plan.SHOTGUN_POINT.room not in rooms:
        out.append("shotgun point out of reach")
    for room, key, kind in left:
        out.append(f"{kind} out of reach in {room}" + (f" under the {key} lock" if key else ""))
    return out


def static_problems():
    """Faults of the plan that do not depend on the seed."""
    out = []
    for name, (items, places) in surplus().items():
        out.append(f"{name}: {items} items for {places} places")
    if len(plan.CHEST_LOCKS) < len(plan.LOCKED_CHEST_ITEMS):
        out.append(f"{len(plan.LOCKED_CHEST_ITEMS)} locked chest items but {len(plan.CHEST_LOCKS)} locks")
    if plan.room_of(plan.PLAYER_START[0]) is None:
        out.append("the player's start lies in no room")
    for i, (centre, _) in enumerate(plan.END_ZONES):
        if plan.room_of(centre) is None:
            out.append(f"end zone {i} lies in no room")
    open_rooms = reachable_rooms(set())
    for i, p in enumerate(plan.HIDE_POINTS):
        if p.room not in open_rooms:
            out.append(f"open hide point {i} is in {p.room}, behind a locked door")
    for i, p in enumerate(plan.LOCKED_HIDE_POINTS):
        if p.room in open_rooms:
            out.append(f"locked hide point {i} is in {p.room}, which no lock closes off")
    for group, points in (("hide", plan.HIDE_POINTS), ("locked hide", plan.LOCKED_HIDE_POINTS),
                          ("search", plan.SEARCH_POINTS)):
        for i, p in enumerate(points):
            if not plan.ROOM[p.room].contains(p.x, p.z, 0.1):
                out.append(f"{group} point {i} lies outside {p.room}")
    for c in plan.CHESTS:
        if not plan.ROOM[c.room].contains(c.x, c.z, 0.3):
            out.append(f"{c.name} lies outside {c.room}")
    kinds = plan.HIDE_ITEMS + plan.LOCKED_HIDE_ITEMS + plan.CHEST_ITEMS + plan.LOCKED_CHEST_ITEMS
    if kinds.count("MapPart") != plan.MAP_PIECES:
        out.append(f"{kinds.count('MapPart')} map pieces in the lists, not {plan.MAP_PIECES}")
    return out


def describe(seed):
    layout = place(seed)
    lines = [f"layout {seed}:"]
    for item, point in layout["hide"]:
        p = plan.HIDE_POINTS[point]
        lines.append(f"  {plan.HIDE_ITEMS[item]:<10} hide point {point:2} ({p.room})")
    for item, point in layout["locked_hide"]:
        p = plan.LOCKED_HIDE_POINTS[point]
        lines.append(f"  {plan.LOCKED_HIDE_ITEMS[item]:<10} locked hide point {point} ({p.room})")
    for chest, (kind, item) in layout["chests"]:
        name = plan.CHESTS[chest].name
        if kind == "plain":
            lines.append(f"  {plan.CHEST_ITEMS[item]:<10} {name}")
        else:
            lines.append(f"  {plan.LOCKED_CHEST_ITEMS[item]:<10} {name}, {plan.CHEST_LOCKS[item]} lock")
    lines.extend(f"  UNSOUND: {p}" for p in problems(layout))
    return "\n".join(lines)


def expected_in_game(seed):
    """{object name: (shown, world position)} that layout `seed` must give the
    placed items and the chest padlocks in the game."""
    from house import level_objects as lo
    layout, out = place(seed), {}
    for (list_name, kinds, points), key in zip(
            ((lo.LIST_NAMES[0], plan.HIDE_ITEMS, plan.HIDE_POINTS),
             (lo.LIST_NAMES[1], plan.LOCKED_HIDE_ITEMS, plan.LOCKED_HIDE_POINTS)), ("hide", "locked_hide")):
        for item, point in layout[key]:
            out[lo.item_name(list_name, item, kinds[item])] = (True, lo.point_position(points[point]))
    for chest, (kind, item) in layout["chests"]:
        loot, lock = lo.chest_points(plan.CHESTS[chest])
        if kind == "plain":
            out[lo.item_name(lo.LIST_NAMES[2], item, plan.CHEST_ITEMS[item])] = (False, loot)
        else:
            out[lo.item_name(lo.LIST_NAMES[3], item, plan.LOCKED_CHEST_ITEMS[item])] = (False, loot)
            out[lo.chest_lock_name(item, plan.CHEST_LOCKS[item])] = (True, lock)
    return out


def game_state(binary, seed, workdir):
    """{object name: (shown, position)} of every object of the game's scenes
    right after the first placement of layout `seed`."""
    import subprocess
    dump = os.path.join(workdir, f"layout_{seed}.json")
    with open(os.path.join(workdir, "prefs.json"), "w") as f:
        json.dump({"LastQualityPresetKey": 0}, f)  # straight to the game scene, no benchmark
    subprocess.run([binary, "--headless", "--layout", str(seed), "--frames", "5", "--data-dir", workdir,
                    "--dump-state", dump], check=True, capture_output=True, timeout=120)
    with open(dump) as f:
        state = json.load(f)
    out = {}

    def walk(objects, shown):
        for o in objects:
            out[o["name"]] = (o["active"] and shown, o["transform"]["position"])
            walk(o.get("children", []), o["active"] and shown)
    for scene in state["scenes"]:
        walk(scene["objects"], True)
    return out


def compare_with_game(binary, seeds, workdir):
    """Lines naming every object that the game puts elsewhere than the mirror."""
    faults = []
    for seed in seeds:
        game = game_state(binary, seed, workdir)
        for name, (shown, pos) in expected_in_game(seed).items():
            if name not in game:
                faults.append(f"layout {seed}: no object {name!r} in the game")
                continue
            g_shown, g_pos = game[name]
            if g_shown != shown or max(abs(a - b) for a, b in zip(g_pos, pos)) > 1e-3:
                faults.append(f"layout {seed}: {name} is {'shown' if g_shown else 'hidden'} at "
                              f"{[round(v, 3) for v in g_pos]}, expected {'shown' if shown else 'hidden'} at "
                              f"{[round(v, 3) for v in pos]}")
    return faults


def check_all():
    """(static problems, {seed: problems}) over all layouts."""
    bad = {}
    for seed in range(LAYOUTS):
        found = problems(place(seed))
        if found:
            bad[seed] = found
    return static_problems(), bad


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--seed", type=int, help="print the layout of one seed (0 to 999)")
    ap.add_argument("--game", metavar="BINARY", help="also compare a few layouts with the game's own (build/gruth)")
    args = ap.parse_args(argv)
    if args.seed is not None:
        if not 0 <= args.seed < LAYOUTS:
            ap.error("--seed must be 0 to 999")
        print(describe(args.seed))
        return 1 if problems(place(args.seed)) or static_problems() else 0
    static, bad = check_all()
    print(f"plan: {len(plan.ROOMS)} rooms, {len(plan.DOORS)} doors "
          f"({sum(1 for d in plan.DOORS if d.key)} locked), {len(plan.CHESTS)} chests, "
          f"{len(plan.HIDE_POINTS)} hide points, {len(plan.LOCKED_HIDE_POINTS)} locked hide points")
    print(f"lists: {len(plan.HIDE_ITEMS)} hidden, {len(plan.LOCKED_HIDE_ITEMS)} hidden behind locks, "
          f"{len(plan.CHEST_ITEMS)} in chests, {len(plan.LOCKED_CHEST_ITEMS)} in locked chests")
    for p in static:
        print("plan fault:", p)
    print(f"layouts: {LAYOUTS - len(bad)} of {LAYOUTS} sound")
    for seed in sorted(bad)[:10]:
        print(f"  layout {seed}: " + "; ".join(bad[seed]))
    differ = []
    if args.game:
        import tempfile
        with tempfile.TemporaryDirectory() as tmp:
            differ = compare_with_game(args.game, GAME_SEEDS, tmp)
        print(f"game: layouts {', '.join(map(str, GAME_SEEDS))} "
              + ("placed as mirrored" if not differ else f"differ in {len(differ)} places"))
        for line in differ[:10]:
            print("  " + line)
    return 1 if static or bad or differ else 0


if __name__ == "__main__":
    sys.exit(main())
