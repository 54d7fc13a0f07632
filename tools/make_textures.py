#!/usr/bin/env python3
"""Draws the house's surface textures into assets/textures/ (PNG, 256 x 256),
each with its normal map (<name>_n.png), and the decals' pictures (stains
and blood, with their cover in the alpha channel).

Everything is computed here from seeded noise: no picture is downloaded or
copied. Each texture tiles (the noise wraps around its edges), because the
renderer repeats a texture across a wall at a fixed number of metres per tile
(see TextureScale in tools/materials.py). The colours are kept near a mid grey
with the hue of the material; the scene's colour on the MeshRenderer tints
them, so one picture serves for several rooms.

A recipe returns the colour and the height of the surface at each point, both
from the same noise: the cracks that darken the plaster are the grooves its
normal map bends the light into, the grout between tiles sits lower than the
tiles. The normal map is the height's slope, wrapped at the edges as the
texture is: tangent space, x to the right along the picture's columns, y down
its rows (the renderer finds that frame on the surface from the texture
coordinates), 128 meaning flat.

Pure Python (zlib for the PNG), so it runs anywhere python3 does. Run it again
after changing a recipe: `python3 tools/make_textures.py`.
"""
import math
import os
import random
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from house import output  # noqa: E402

SIZE = 256
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "textures")


# ---------------------------------------------------------------- noise

class Noise:
    """Tiling value noise: a grid of random values, smoothly interpolated, wrapping every `period` cells."""

    def __init__(self, seed, period, period_y=None):
        rng = random.Random(seed)
        self.px, self.py = period, period_y or period
        self.grid = [[rng.random() for _ in range(self.px)] for _ in range(self.py)]

    def at(self, x, y):
        """x, y in 0..1 of the texture; returns 0..1."""
        px, py = self.px, self.py
        fx, fy = x * px, y * py
        ix, iy = int(math.floor(fx)), int(math.floor(fy))
        tx, ty = fx - ix, fy - iy
        tx, ty = tx * tx * (3 - 2 * tx), ty * ty * (3 - 2 * ty)
        g = self.grid
        a, b = g[iy % py][ix % px], g[iy % py][(ix + 1) % px]
        c, d = g[(iy + 1) % py][ix % px], g[(iy + 1) % py][(ix + 1) % px]
        top = a + (b - a) * tx
        bottom = c + (d - c) * tx
        return top + (bottom - top) * ty


class Fractal:
    """Octaves of tiling noise, each twice as fine and half as strong."""

    def __init__(self, seed, base_period, octaves, stretch=1):
        # `stretch` > 1 makes the noise that many times finer across x than along y (wood grain).
        self.layers = [Noise(seed * 31 + i, (base_period * stretch) << i, base_period << i) for i in range(octaves)]

    def at(self, x, y):
        total, weight, w = 0.0, 0.0, 1.0
        for layer in self.layers:
            total += layer.at(x, y) * w
            weight += w
            w *= 0.5
        return total / weight


def clamp(v, lo=0.0, hi=1.0):
    return lo if v < lo else hi if v > hi else v


def smooth(e0, e1, v):
    t = clamp((v - e0) / (e1 - e0))
    return t * t * (3 - 2 * t)


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def shade(c, k):
    return tuple(x * k for x in c)


# ---------------------------------------------------------------- recipes
# Each takes (u, v) in 0..1 and returns an RGB triple in 0..1.

def grime_layer(seed, strength=1.0):
    """Dark blotches and water stains that every surface of an old house shares."""
    blotch = Fractal(seed, 3, 4)
    stain = Fractal(seed + 7, 2, 3)

    def grime(u, v, c):
        g = smooth(0.55, 0.75, blotch.at(u, v))
        c = shade(c, 1.0 - 0.45 * strength * g)
        # Stains run downwards: stretch their noise along v.
        s = stain.at(u, v * 0.35 + 0.2 * blotch.at(u, 0.5))
        ring = smooth(0.6, 0.64, s) - smooth(0.66, 0.72, s)
        c = mix(c, shade((0.42, 0.34, 0.2), 0.8), 0.35 * strength * smooth(0.62, 0.75, s))
        return shade(c, 1.0 - 0.25 * strength * ring)

    return grime


def plaster():
    grain = Fractal(11, 16, 4)
    cracks = Fractal(12, 4, 4)
    grime = grime_layer(13)

    def f(u, v):
        n = grain.at(u, v)
        c = shade((0.82, 0.78, 0.7), 0.85 + 0.3 * (n - 0.5))
        # Hairline cracks where the noise crosses one value.
        k = abs(cracks.at(u, v) - 0.5)
        crack = 1.0 - smooth(0.0, 0.012, k)
        c = shade(c, 1.0 - 0.5 * crack)
        return grime(u, v, c), 0.6 * n - 0.5 * crack

    return f


def wallpaper():
    grain = Fractal(21, 32, 3)
    peel = Fractal(22, 3, 4)
    grime = grime_layer(23)
    base, print_ = (0.55, 0.5, 0.36), (0.34, 0.22, 0.16)

    def f(u, v):
        # Damask-like stripes with a repeating diamond in each (4 repeats across the tile).
        su, sv = (u * 4) % 1.0, (v * 4) % 1.0
        stripe = smooth(0.42, 0.46, abs(su - 0.5)) * 0.6
        dx, dy = abs(su - 0.5), abs(sv - 0.5)
        diamond = 1.0 - smooth(0.2, 0.24, dx + dy * 0.6)
        dot = 1.0 - smooth(0.04, 0.06, math.hypot(dx - 0.5 if dx > 0.25 else dx, dy - 0.5 if dy > 0.25 else dy))
        c = mix(base, print_, clamp(stripe + diamond * 0.8 + dot * 0.6))
        c = shade(c, 0.9 + 0.2 * grain.at(u, v))
        # Where the paper peeled, the grey plaster shows.
        p = smooth(0.68, 0.7, peel.at(u, v))
        c = mix(c, (0.5, 0.48, 0.44), p)
        # The paper stands a little proud of the plaster where it peeled; the print is flat.
        return grime(u, v, c), 0.35 * (1.0 - p) + 0.1 * grain.at(u, v)

    return f


def wood_planks(seed, planks, tone):
    """Boards across u, wood grain along v, dark seams between boards."""
    grain = Fractal(seed, 2, 4, stretch=planks * 4)
    fine = Fractal(seed + 1, 16, 2, stretch=8)
    grime = grime_layer(seed + 2)
    rng = random.Random(seed)
    offsets = [rng.random() for _ in range(planks)]
    shades = [0.75 + 0.5 * rng.random() for _ in range(planks)]

    def f(u, v):
        x = u * planks
        i = int(x) % planks
        across = x - int(x)
        seam = 1.0 - smooth(0.0, 0.04, min(across, 1.0 - across))
        # Board ends at a different place on each board.
        end_v = (v + offsets[i]) % 1.0
        end = 1.0 - smooth(0.0, 0.01, min(end_v, 1.0 - end_v))
        g = grain.at(u, v)
        rings = 0.5 + 0.5 * math.sin((g * 6.0 + across * 0.7) * math.pi * 2)
        c = shade(tone, shades[i] * (0.8 + 0.25 * rings) * (0.9 + 0.2 * fine.at(u, v)))
        c = shade(c, 1.0 - 0.7 * max(seam, end))
        return grime(u, v, c), 0.12 * rings + 0.1 * fine.at(u, v) - 0.6 * max(seam, end)

    return f


def tiles():
    grain = Fractal(41, 32, 2)
    grime = grime_layer(43, 0.45)
    rng = random.Random(41)
    per = 8
    tint = [[0.92 + 0.12 * rng.random() for _ in range(per)] for _ in range(per)]
    cracked = {(rng.randrange(per), rng.randrange(per)) for _ in range(5)}
    crack = Fractal(44, 8, 3)

    def f(u, v):
        x, y = u * per, v * per
        i, j = int(x) % per, int(y) % per
        fx, fy = x - int(x), y - int(y)
        edge = min(fx, 1 - fx, fy, 1 - fy)
        grout = 1.0 - smooth(0.03, 0.06, edge)
        c = shade((0.8, 0.84, 0.82), tint[j][i] * (0.95 + 0.1 * grain.at(u, v)))
        if (i, j) in cracked:
            k = abs(crack.at(u, v) - 0.5)
            c = shade(c, 1.0 - 0.6 * (1.0 - smooth(0.0, 0.015, k)))
        c = mix(c, (0.3, 0.28, 0.22), grout)
        return grime(u, v, c), 0.05 * grain.at(u, v) - 0.6 * grout

    return f


def concrete():
    grain = Fractal(51, 8, 5)
    pits = Fractal(52, 32, 1)
    grime = grime_layer(53)

    def f(u, v):
        n = grain.at(u, v)
        c = shade((0.6, 0.6, 0.58), 0.75 + 0.5 * (n - 0.5) * 1.4)
        p = pits.at(u, v)
        c = shade(c, 1.0 - 0.3 * smooth(0.7, 0.9, p))
        # Shuttering seams every half tile.
        seam = 1.0 - smooth(0.0, 0.008, abs((v * 2) % 1.0 - 0.5) - 0.49 + 0.008)
        c = shade(c, 1.0 - 0.3 * seam)
        return grime(u, v, c), 0.5 * n - 0.25 * smooth(0.7, 0.9, p) - 0.3 * seam

    return f


def rusty_metal():
    rust = Fractal(61, 4, 5)
    fine = Fractal(62, 64, 2)
    streak = Fractal(63, 8, 3)

    def f(u, v):
        r = rust.at(u, v)
        metal = shade((0.55, 0.56, 0.58), 0.85 + 0.3 * fine.at(u, v))
        orange = shade((0.55, 0.27, 0.1), 0.7 + 0.6 * fine.at(v, u))
        c = mix(metal, orange, smooth(0.42, 0.6, r))
        # Rust runs down from the rivets.
        s = streak.at(u, v * 0.2)
        c = mix(c, (0.3, 0.14, 0.06), 0.5 * smooth(0.6, 0.8, s))
        # A row of rivets near the top of the tile.
        du, dv = (u * 8) % 1.0 - 0.5, v - 0.08
        rivet = 1.0 - smooth(0.0003, 0.0006, du * du / 64 + dv * dv)
        # Rust flakes stand off the smooth metal; the rivets' heads are domes.
        return mix(c, (0.25, 0.22, 0.2), rivet), 0.5 * smooth(0.42, 0.6, r) + 0.15 * fine.at(u, v) + 0.8 * rivet

    return f


def fabric():
    weave = Fractal(71, 64, 1)
    blot = Fractal(72, 4, 4)
    grime = grime_layer(73)

    def f(u, v):
        # Warp and weft: threads alternate over and under.
        tu, tv = (u * 96) % 1.0, (v * 96) % 1.0
        over = (int(u * 96) + int(v * 96)) % 2
        thread = 0.75 + 0.25 * math.sin((tu if over else tv) * math.pi)
        c = shade((0.55, 0.2, 0.17), thread * (0.85 + 0.3 * weave.at(u, v)))
        # Worn, darker patches and old blood-brown spots.
        b = blot.at(u, v)
        c = mix(c, (0.22, 0.05, 0.04), 0.7 * smooth(0.62, 0.7, b))
        return grime(u, v, c), 0.5 * thread

    return f


def ceiling():
    grain = Fractal(81, 16, 4)
    mould = Fractal(82, 3, 5)

    def f(u, v):
        c = shade((0.75, 0.73, 0.68), 0.85 + 0.3 * (grain.at(u, v) - 0.5))
        m = smooth(0.55, 0.75, mould.at(u, v))
        c = mix(c, (0.18, 0.2, 0.12), 0.8 * m)
        return c, 0.4 * grain.at(u, v) + 0.3 * m

    return f


def skin():
    blotch = Fractal(91, 4, 5)
    veins = Fractal(92, 6, 4)

    def f(u, v):
        c = shade((0.62, 0.56, 0.5), 0.8 + 0.4 * (blotch.at(u, v) - 0.5))
        k = abs(veins.at(u, v) - 0.5)
        c = mix(c, (0.3, 0.3, 0.36), 0.5 * (1.0 - smooth(0.0, 0.02, k)))
        c = mix(c, (0.4, 0.12, 0.08), 0.5 * smooth(0.65, 0.8, blotch.at(v, u)))
        return c, 0.3 * blotch.at(u, v) + 0.3 * (1.0 - smooth(0.0, 0.02, k))

    return f


# How steep the bumps come out of each recipe's height (normal map x, y per unit of height per texel).
BUMPS = {"plaster": 2.0, "wallpaper": 1.5, "wood_floor": 2.0, "wood": 1.2, "tiles": 3.0, "concrete": 1.2,
         "rusty_metal": 2.0, "fabric": 1.5, "ceiling": 1.5, "skin": 1.0}


# ---------------------------------------------------------------- decals
# Each returns (r, g, b, a): the colour the surface under it is multiplied by,
# and how much (a). They fade to nothing at their edges, so a stain has no
# border; they do not tile.

def oil_stain():
    """Black engine oil soaked into concrete: a dark pool with a darker rim and splashes."""
    shape = Fractal(101, 3, 4)
    fine = Fractal(102, 24, 2)

    def f(u, v):
        dx, dy = u - 0.5, v - 0.5
        r = math.hypot(dx, dy) * 2 + 0.55 * (shape.at(u, v) - 0.5)
        pool = 1.0 - smooth(0.55, 0.75, r)
        rim = smooth(0.45, 0.62, r) * pool
        drops = smooth(0.78, 0.84, fine.at(u, v)) * (1.0 - smooth(0.7, 0.95, r))
        a = clamp(0.9 * pool + 0.1 * rim + 0.6 * drops) * (0.85 + 0.15 * fine.at(v, u))
        return (0.12, 0.11, 0.1, a)

    return f


def blood():
    """An old pool of blood dried brown at its edge, a smear dragged from it and drops around."""
    shape = Fractal(111, 3, 4)
    fine = Fractal(112, 20, 3)

    def f(u, v):
        dx, dy = u - 0.42, v - 0.5
        r = math.hypot(dx, dy * 1.3) * 2.4 + 0.5 * (shape.at(u, v) - 0.5)
        pool = 1.0 - smooth(0.45, 0.6, r)
        # The smear runs off to the right, thinning.
        smear = (1.0 - smooth(0.05, 0.12, abs(dy + 0.06 * math.sin(u * 9)) + 0.3 * (fine.at(u, v) - 0.5) * 0.3)) \
            * smooth(0.45, 0.6, u) * (1.0 - smooth(0.8, 0.97, u))
        drops = smooth(0.8, 0.86, fine.at(u, v)) * (1.0 - smooth(0.6, 0.9, r))
        a = clamp(0.9 * pool + 0.6 * smear * (0.6 + 0.4 * fine.at(v, u)) + 0.8 * drops)
        dried = smooth(0.3, 0.55, r)
        c = mix((0.32, 0.02, 0.02), (0.28, 0.12, 0.06), dried)
        return c + (a,)

    return f


DECALS = {"oil_stain": oil_stain, "blood": blood}


RECIPES = {
    "plaster": plaster,
    "wallpaper": wallpaper,
    "wood_floor": lambda: wood_planks(31, 6, (0.55, 0.38, 0.24)),
    "wood": lambda: wood_planks(35, 3, (0.5, 0.32, 0.18)),
    "tiles": tiles,
    "concrete": concrete,
    "rusty_metal": rusty_metal,
    "fabric": fabric,
    "ceiling": ceiling,
    "skin": skin,
}


# ---------------------------------------------------------------- PNG

def write_png(path, size, rows, alpha=False):
    """rows: `size` bytes objects of RGB triples (RGBA quads with `alpha`). An 8-bit PNG, no filtering."""
    raw = b"".join(b"\x00" + r for r in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6 if alpha else 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def byte(x):
    return int(clamp(x) * 255 + 0.5)


def render(recipe, size=SIZE):
    """The colour's rows and the height field (rows of floats) of a surface recipe."""
    f = recipe()
    rows, heights = [], []
    for y in range(size):
        v = (y + 0.5) / size
        row, line = bytearray(), []
        for x in range(size):
            (r, g, b), h = f((x + 0.5) / size, v)
            row += bytes((byte(r), byte(g), byte(b)))
            line.append(h)
        rows.append(bytes(row))
        heights.append(line)
    return rows, heights


def normal_rows(heights, bump):
    """The normal map of a height field that wraps at its edges: each texel's
    slope from its four neighbours, (-dh/dx, -dh/dy, 1) normalised."""
    size = len(heights)
    rows = []
    for y in range(size):
        up, here, down = heights[y - 1], heights[y], heights[(y + 1) % size]
        row = bytearray()
        for x in range(size):
            sx = (here[(x + 1) % size] - here[x - 1]) * 0.5 * bump
            sy = (down[x] - up[x]) * 0.5 * bump
            k = 1.0 / math.sqrt(sx * sx + sy * sy + 1.0)
            row += bytes((byte(0.5 - 0.5 * sx * k), byte(0.5 - 0.5 * sy * k), byte(0.5 + 0.5 * k)))
        rows.append(bytes(row))
    return rows


def render_decal(recipe, size=SIZE):
    f = recipe()
    rows = []
    for y in range(size):
        v = (y + 0.5) / size
        row = bytearray()
        for x in range(size):
            row += bytes(byte(c) for c in f((x + 0.5) / size, v))
        rows.append(bytes(row))
    return rows


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, recipe in RECIPES.items():
        rows, heights = render(recipe)
        write_png(os.path.join(OUT, name + ".png"), SIZE, rows)
        # Height is in the recipe's units per texture width; per texel for the slope.
        write_png(os.path.join(OUT, name + "_n.png"), SIZE, normal_rows(heights, BUMPS[name] * SIZE / 64))
        print("wrote", name + ".png", name + "_n.png")
    for name, recipe in DECALS.items():
        write_png(os.path.join(OUT, name + ".png"), SIZE, render_decal(recipe), alpha=True)
        print("wrote", name + ".png")


if __name__ == "__main__":
    OUT = os.path.join(output.root(__doc__), "assets", "textures")
    main()
