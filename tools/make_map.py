#!/usr/bin/env python3
"""Draws the map's ten pictures, assets/ui/map/map_0.png .. map_9.png, from the
house's own plan (tools/house/plan.py): the ground floor with the yard above,
the upper floor below, rooms, walls, doors (locked ones in their key's
colour), the stairs, the barrel and the car.

The picture is cut into nine pieces (three by three); map_n shows the first n
of them in PIECE_ORDER and blank paper elsewhere, so each map piece found
reveals one ninth more. Run from anywhere: python3 tools/make_map.py
"""
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from house import output, plan  # noqa: E402
from house.location import FENCE, WALLS, openings  # noqa: E402
from house.png import Canvas, circle  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "ui", "map")
SIZE = 512
SCALE = 12.0  # pixels per metre
MARGIN = 14
# Where each storey's plan starts on the picture, and the world corner it shows.
GROUND_ORIGIN, GROUND_WORLD = (MARGIN + 24, MARGIN), (-4.0, 14.0)  # x from -4, z down from 14
UPPER_ORIGIN, UPPER_WORLD = (MARGIN + 72, SIZE - MARGIN - 14 * SCALE), (0.0, 14.0)
# The order in which found pieces uncover the picture (row, column): a
# scattered order, so the first pieces already hint at both storeys.
PIECE_ORDER = [(0, 0), (2, 1), (1, 2), (1, 0), (0, 2), (2, 0), (1, 1), (0, 1), (2, 2)]

PAPER = (0.8, 0.72, 0.54, 1)
BLANK = (0.42, 0.37, 0.3, 1)
FLOOR = (0.9, 0.84, 0.68, 1)
OUTDOOR = (0.7, 0.68, 0.52, 1)
WALL = (0.2, 0.15, 0.1, 1)
STAIRS = (0.45, 0.35, 0.25, 1)
KEY_COLOUR = {"KeyBlue": (0.15, 0.3, 0.85, 1), "KeyGreen": (0.1, 0.55, 0.2, 1),
              "KeyRed": (0.75, 0.1, 0.08, 1), "KeyYellow": (0.85, 0.65, 0.05, 1)}
MARK = (0.7, 0.08, 0.05, 1)


def to_px(storey, x, z):
    (ox, oy), (wx, wz) = (GROUND_ORIGIN, GROUND_WORLD) if storey == 0 else (UPPER_ORIGIN, UPPER_WORLD)
    return ox + (x - wx) * SCALE, oy + (wz - z) * SCALE


def rect(c, storey, x0, z0, x1, z1, colour):
    ax, ay = to_px(storey, x0, z1)
    bx, by = to_px(storey, x1, z0)
    c.fill_rect(ax, ay, bx, by, colour)


def draw_plan():
    """The full, uncovered map."""
    c = Canvas(SIZE, SIZE, PAPER)
    rng = random.Random(7)  # the paper's grain, the same every time
    for _ in range(1400):
        x, y = rng.randrange(SIZE), rng.randrange(SIZE)
        c.fill_rect(x, y, x + rng.choice((1, 2)), y + 1, (0.55, 0.45, 0.3, 0.25))
    for r in plan.ROOMS:
        rect(c, r.storey, r.x0, r.z0, r.x1, r.z1, OUTDOOR if r.outdoor else FLOOR)
    t = plan.WALL_T / 2
    for storey, lines in WALLS.items():
        for axis, line, lo, hi in lines:
            cuts = openings(storey, axis, line, lo, hi)
            start = lo - t
            for a, b in cuts + [(hi + t, hi + t)]:
                if axis == "z":
                    rect(c, storey, start, line - t, a, line + t, WALL)
                else:
                    rect(c, storey, line - t, start, line + t, a, WALL)
                start = b
    for axis, line, lo, hi in FENCE:
        if axis == "z":
            rect(c, 0, lo, line - 0.08, hi, line + 0.08, STAIRS)
        else:
            rect(c, 0, line - 0.08, lo, line + 0.08, hi, STAIRS)
    for d in plan.DOORS:
        if not d.key:
            continue
        storey = plan.ROOM[d.a].storey
        half = d.width / 2
        if d.axis == "z":
            rect(c, storey, d.at - half, d.line - 0.18, d.at + half, d.line + 0.18, KEY_COLOUR[d.key])
        else:
            rect(c, storey, d.line - 0.18, d.at - half, d.line + 0.18, d.at + half, KEY_COLOUR[d.key])
    s = plan.STAIRS
    for storey in (0, 1):
        for i in range(s["steps"] + 1):
            z = s["z0"] + i * s["tread"]
            rect(c, storey, s["x0"], z - 0.03, s["x1"], z + 0.03, STAIRS)
    # The barrel and the car: where the fuel is and where the way out is.
    bx, by = to_px(0, plan.BARREL.x, plan.BARREL.z)
    c.shape(circle(bx, by, 6), MARK, (bx - 8, by - 8, bx + 8, by + 8))
    cx, cz = plan.CAR
    rect(c, 0, cx - 2.1, cz - 0.95, cx + 2.1, cz + 0.95, MARK)
    return c


def cover(full, shown):
    """The map with only the pieces in `shown` uncovered."""
    c = Canvas(SIZE, SIZE)
    c.px = [list(p) for p in full.px]
    third = SIZE / 3
    for row in range(3):
        for col in range(3):
            if (row, col) not in shown:
                c.fill_rect(col * third, row * third, (col + 1) * third, (row + 1) * third, BLANK)
    # Torn edges between pieces, found or not.
    for i in (1, 2):
        c.fill_rect(i * third - 1, 0, i * third + 1, SIZE, (0.3, 0.25, 0.18, 0.6))
        c.fill_rect(0, i * third - 1, SIZE, i * third + 1, (0.3, 0.25, 0.18, 0.6))
    return c


def main():
    os.makedirs(OUT, exist_ok=True)
    full = draw_plan()
    for n in range(10):
        cover(full, set(PIECE_ORDER[:n])).write(os.path.join(OUT, f"map_{n}.png"))
    print(f"10 map pictures written to {os.path.normpath(OUT)}")


if __name__ == "__main__":
    OUT = os.path.join(output.root(__doc__), "assets", "ui", "map")
    main()
