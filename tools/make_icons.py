#!/usr/bin/env python3
"""Draws the item icons into assets/ui/items/<Kind>.png for all fourteen item
kinds, and the door and chest icons of the interaction button into assets/ui
(door.png, door_locked.png, door_unlock.png, chest.png).

Every icon is a few flat shapes with a dark outline on a transparent ground,
128 pixels square, in the colours the items have in the house (the keys'
colours match their padlocks). Run from anywhere: python3 tools/make_icons.py
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from house import output  # noqa: E402
from house.png import Canvas, box, circle, polygon, ring, segment, subtract, union  # noqa: E402
from make_textures import Fractal, mix, shade, smooth  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "ui")
SIZE = 128
OUTLINE = 3.0

PAPER = (0.86, 0.79, 0.6, 1)
INK = (0.3, 0.22, 0.15, 1)
RED = (0.8, 0.16, 0.1, 1)
BLUE = (0.2, 0.42, 0.92, 1)
GREEN = (0.22, 0.72, 0.3, 1)
YELLOW = (0.96, 0.8, 0.2, 1)
STEEL = (0.7, 0.72, 0.76, 1)
DARK_STEEL = (0.32, 0.34, 0.38, 1)
WOOD = (0.56, 0.35, 0.17, 1)
BRASS = (0.86, 0.66, 0.26, 1)
WHITE = (0.93, 0.93, 0.91, 1)
BLACK = (0.08, 0.08, 0.09, 1)
RUBBER = (0.18, 0.3, 0.2, 1)
RUST = (0.56, 0.3, 0.14, 1)
AMBER = (0.75, 0.5, 0.12, 1)


def key(colour):
    return [(ring(42, 44, 20, 12), colour),
            (segment(56, 58, 104, 106, 6), BRASS),
            (box(90, 104, 7, 5, 45), BRASS),
            (box(100, 94, 7, 5, 45), BRASS)]


def fuel_can(colour, mark):
    body = box(64, 72, 34, 42, 0, 8)
    return [(body, colour),
            (box(52, 26, 18, 6, 0, 3), colour),
            (polygon([(86, 34), (100, 14), (108, 20), (96, 40)]), DARK_STEEL),
            (segment(40, 52, 88, 100, 4), tuple(c * 0.75 for c in colour[:3]) + (1,)),
            (segment(88, 52, 40, 100, 4), tuple(c * 0.75 for c in colour[:3]) + (1,))] + mark


ICONS = {
    "MapPart": [(polygon([(18, 30), (104, 18), (112, 98), (26, 110)]), PAPER),
                (segment(40, 40, 48, 96, 2.5), INK), (segment(40, 68, 98, 60, 2.5), INK),
                (segment(72, 34, 80, 90, 2.5), INK),
                (segment(86, 72, 100, 86, 3.5), RED), (segment(100, 72, 86, 86, 3.5), RED)],
    "Oil": [(box(64, 80, 24, 34, 0, 6), AMBER), (box(64, 36, 9, 12), AMBER), (box(64, 22, 11, 6, 0, 2), BLACK),
            (box(64, 84, 16, 14, 0, 3), PAPER)],
    "Shotgun": [(polygon([(10, 100), (34, 78), (48, 92), (26, 116)]), WOOD),
                (segment(36, 86, 112, 16, 5), DARK_STEEL),
                (segment(44, 90, 104, 32, 4), DARK_STEEL),
                (segment(62, 68, 78, 52, 7), WOOD)],
    "Spray": [(box(60, 76, 20, 38, 0, 6), RED), (box(60, 32, 13, 8, 0, 3), WHITE), (box(74, 28, 6, 4), BLACK),
              (box(60, 78, 14, 14, 0, 3), WHITE),
              (circle(94, 24, 5), (0.8, 0.8, 0.8, 0.8)), (circle(106, 32, 4), (0.8, 0.8, 0.8, 0.6)),
              (circle(102, 16, 3.5), (0.8, 0.8, 0.8, 0.6))],
    "KeyBlue": key(BLUE),
    "KeyGreen": key(GREEN),
    "KeyRed": key(RED),
    "KeyYellow": key(YELLOW),
    "iPod": [(box(64, 64, 30, 48, 0, 8), WHITE), (box(64, 40, 22, 16, 0, 2), BLACK),
             (ring(64, 86, 14, 8), STEEL), (circle(64, 86, 5), WHITE)],
    "Trap": [(ring(64, 70, 38, 8), DARK_STEEL),
             (polygon([(30, 70), (38, 56), (46, 70), (54, 56), (62, 70), (70, 56), (78, 70), (86, 56), (94, 70),
                       (98, 70), (98, 76), (30, 76)]), STEEL),
             (box(64, 72, 10, 8, 0, 2), RUST), (segment(64, 108, 64, 122, 3), DARK_STEEL)],
    "Pistol": [(polygon([(18, 40), (110, 40), (110, 60), (60, 60), (52, 100), (30, 100), (36, 60), (18, 60)]), DARK_STEEL),
               (ring(62, 68, 9, 4), DARK_STEEL), (box(40, 80, 7, 14, -10), BLACK)],
    "FuelEmpty": fuel_can(RED, []),
    "FuelFull": fuel_can(GREEN, [(union(circle(64, 80, 13), polygon([(52, 76), (64, 52), (76, 76)])), YELLOW)]),
    "Shlang": [(ring(58, 66, 38, 9), RUBBER), (ring(58, 66, 26, 9), RUBBER), (ring(58, 66, 14, 8), RUBBER),
               (segment(94, 70, 112, 100, 5), RUBBER), (box(112, 106, 6, 9, -30, 2), BRASS)],
}


def door(extra):
    return [(box(58, 64, 30, 50, 0, 3), WOOD), (box(58, 40, 20, 18, 0, 2), (0.45, 0.28, 0.13, 1)),
            (box(58, 88, 20, 18, 0, 2), (0.45, 0.28, 0.13, 1)), (circle(80, 66, 4), BRASS)] + extra


def padlock(cx, cy, colour, open_):
    shackle_y = cy - 22 if open_ else cy - 14
    shackle = subtract(ring(cx + (8 if open_ else 0), shackle_y, 11, 6), box(cx, shackle_y + 12, 30, 12))
    return [(shackle, STEEL), (box(cx, cy, 16, 13, 0, 3), colour), (circle(cx, cy - 2, 3.5), BLACK)]


OTHER = {
    "door": door([]),
    "door_locked": door(padlock(92, 92, RED, False)),
    "door_unlock": door(padlock(92, 92, GREEN, True)),
    "chest": [(box(64, 84, 46, 24, 0, 3), WOOD), (box(64, 52, 46, 12, 0, 6), WOOD),
              (box(64, 66, 48, 4), RUST), (box(64, 74, 7, 9, 0, 2), BRASS)],
}


# The HUD's buttons: a plate of rusted iron, and on it a pale, outlined sign
# (no letters: the game is played in any language and on any wall).
BONE = (0.86, 0.82, 0.74, 1)


def crouch_figure():
    """A figure down on one knee, head low."""
    return [(union(circle(58, 34, 11),
                   segment(60, 48, 74, 74, 9),       # the back, bent forward
                   segment(74, 74, 50, 84, 7.5),     # thigh of the kneeling leg
                   segment(50, 84, 58, 104, 6.5),    # its shin down to the floor
                   segment(74, 76, 94, 92, 7.5),     # the other thigh forward
                   segment(94, 92, 92, 108, 6.5),    # its shin
                   segment(62, 54, 84, 66, 5.5)), BONE),  # an arm hanging
            (polygon([(98, 30), (118, 30), (108, 44)]), ACCENT_HUD)]  # down


ACCENT_HUD = (0.72, 0.12, 0.08, 1)

HUD = {
    "pause": [(box(50, 64, 9, 28, 0, 2), BONE), (box(78, 64, 9, 28, 0, 2), BONE)],
    "crouch": None,  # drawn by crouch_figure()
    # A shop: a sack of coins with its neck tied.
    "shop": [(union(circle(64, 80, 30), polygon([(48, 56), (80, 56), (72, 40), (56, 40)])), BONE),
             (box(64, 40, 14, 4, 0, 2), ACCENT_HUD),
             (ring(64, 82, 13, 5), (0.62, 0.48, 0.2, 1)), (box(64, 82, 2.5, 8), (0.62, 0.48, 0.2, 1))],
}


def plate():
    """The buttons' plate: a disc of dark iron, rust blotched over it, four rivets."""
    c = Canvas(SIZE, SIZE)
    c.shape(circle(64, 64, 60), (0.13, 0.11, 0.1, 0.92), outline=2.0, outline_colour=(0.02, 0.02, 0.02, 0.9))
    c.shape(ring(64, 64, 55, 3), (0.3, 0.22, 0.16, 0.9))
    # Rust: seeded blotches, so the picture is the same every time it is drawn.
    seed = 7
    for i in range(22):
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        a = (seed % 628) / 100.0
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        r = 10 + seed % 44
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        size = 3 + seed % 7
        x, y = 64 + r * math.cos(a), 64 + r * math.sin(a)
        c.shape(circle(x, y, size), (0.36, 0.17, 0.08, 0.35))
    for a in (45, 135, 225, 315):
        x, y = 64 + 48 * math.cos(math.radians(a)), 64 + 48 * math.sin(math.radians(a))
        c.shape(circle(x, y, 3.2), (0.42, 0.36, 0.3, 1), outline=1.0)
    return c


# The menus' plates: one style, rusted iron, for every button and panel of the
# game (the HUD's round plate above is the same metal). Drawn as frames: the
# UI keeps FRAME_BORDER pixels at each edge unstretched (Image.Border).
FRAME_BORDER = 28


def iron_plate(w, h, seed, base, rivets):
    """A sheet of iron w x h pixels: rust blotched and streaked over it, a
    bevelled edge (lit from the top left), a rolled dark rim, rounded corners
    and a rivet in each corner of its frame."""
    rust = Fractal(seed, 3, 5)
    fine = Fractal(seed + 1, 24, 2)
    streak = Fractal(seed + 2, 6, 3)
    radius = 10.0
    c = Canvas(w, h)
    studs = [(x, y) for x in (FRAME_BORDER / 2, w - FRAME_BORDER / 2) for y in (FRAME_BORDER / 2, h - FRAME_BORDER / 2)] if rivets else []
    for y in range(h):
        for x in range(w):
            # The noise is read at the pixel's place in a 256 px square, so a wide button is not a stretched one.
            u, v = (x + 0.5) / 256.0, (y + 0.5) / 256.0
            # Distance inside the rounded rectangle (positive inside).
            qx = max(radius - (x + 0.5), (x + 0.5) - (w - radius), 0.0)
            qy = max(radius - (y + 0.5), (y + 0.5) - (h - radius), 0.0)
            inside = radius - (qx * qx + qy * qy) ** 0.5 if qx or qy else min(x + 0.5, w - x - 0.5, y + 0.5, h - y - 0.5)
            if inside <= -0.5:
                continue
            r = rust.at(u, v)
            col = shade(base, 0.8 + 0.35 * fine.at(u, v))
            col = mix(col, shade((0.42, 0.2, 0.08), 0.7 + 0.5 * fine.at(v, u)), 0.75 * smooth(0.45, 0.68, r))
            col = mix(col, (0.16, 0.08, 0.04), 0.45 * smooth(0.55, 0.75, streak.at(u, v * 0.25)))
            # The bevel: the first pixels inside catch the light on the top and left, fall dark on the others.
            if inside < 7:
                lit = ((w - x) / w + (h - y) / h) - 1.0
                col = shade(col, 1.0 + 0.45 * lit * (1.0 - inside / 7))
            if inside < 2.5:
                col = shade(col, 0.35)
            for sx, sy in studs:
                d = ((x + 0.5 - sx) ** 2 + (y + 0.5 - sy) ** 2) ** 0.5
                if d < 5.5:
                    # A dome: lighter towards the top left of its head, a dark ring at its foot.
                    k = 0.55 + 0.5 * (sx - x + sy - y) / 8.0
                    col = shade((0.42, 0.36, 0.3), max(0.25, k)) if d < 4.5 else shade(col, 0.4)
            c.blend(x, y, tuple(col) + (1.0,), min(1.0, inside + 0.5))
    return c


def button_plate():
    """A button: a riveted strip of iron, a little lighter than the panels so it stands off them."""
    return iron_plate(256, 96, 121, (0.34, 0.31, 0.29), rivets=True)


def panel_plate():
    """A screen's panel: a big dark sheet, the rivets in its corners."""
    return iron_plate(256, 256, 131, (0.16, 0.15, 0.15), rivets=True)


def vignette():
    """Gruth's blow: the edges of the view bleeding red, darker into the corners, with a few
    runs of blood down from the top; clear in the middle. Laid over the whole screen."""
    w, h = 256, 144
    c = Canvas(w, h)
    seed = 11
    runs = []
    for i in range(9):
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        x = 8 + seed % (w - 16)
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        runs.append((x, 20 + seed % 60, 1.2 + (seed % 5) * 0.5))
    for y in range(h):
        for x in range(w):
            dx, dy = (x + 0.5) / w * 2 - 1, (y + 0.5) / h * 2 - 1
            r = math.sqrt(dx * dx * 0.8 + dy * dy)
            a = max(0.0, min(1.0, (r - 0.45) / 0.75)) ** 1.6
            for rx, length, width in runs:
                if abs(x - rx) < width and y < length:
                    a = max(a, 0.85 * (1 - y / length) ** 0.5)
            c.px[y * w + x] = [0.45 - 0.25 * a, 0.0, 0.0, min(1.0, a)]
    return c


def draw(layers):
    c = Canvas(SIZE, SIZE)
    for sdf, colour in layers:
        c.shape(sdf, colour, outline=OUTLINE)
    return c


def main():
    os.makedirs(os.path.join(ROOT, "items"), exist_ok=True)
    for kind, layers in ICONS.items():
        draw(layers).write(os.path.join(ROOT, "items", kind + ".png"))
    for name, layers in OTHER.items():
        draw(layers).write(os.path.join(ROOT, name + ".png"))
    os.makedirs(os.path.join(ROOT, "hud"), exist_ok=True)
    for name, layers in HUD.items():
        draw(layers if layers is not None else crouch_figure()).write(os.path.join(ROOT, "hud", name + ".png"))
    plate().write(os.path.join(ROOT, "hud", "plate.png"))
    vignette().write(os.path.join(ROOT, "hud", "vignette.png"))
    os.makedirs(os.path.join(ROOT, "frame"), exist_ok=True)
    button_plate().write(os.path.join(ROOT, "frame", "button.png"))
    panel_plate().write(os.path.join(ROOT, "frame", "panel.png"))
    print(f"{len(ICONS)} item icons and {len(OTHER)} interaction icons written to {os.path.normpath(ROOT)}")


if __name__ == "__main__":
    ROOT = os.path.join(output.root(__doc__), "assets", "ui")
    main()
