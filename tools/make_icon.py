#!/usr/bin/env python3
"""Draws the game's icon into packaging/icons: a machete across a blood-red
night with a pale moon, on a rounded square. One PNG per size the desktop's
icon theme looks in (packaging/icons/<size>.png); every pixel is
supersampled 4 x 4, so the small sizes stay clean."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from house import output  # noqa: E402
from house.png import encode_rgba  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "packaging", "icons")
SIZES = (48, 64, 128, 256)
SAMPLES = 4


def write_png(path, size, pixels):
    """pixels: rows of (r, g, b, a) in 0..1."""
    rows = (bytes(max(0, min(255, round(c * 255))) for px in row for c in px) for row in pixels)
    with open(path, "wb") as f:
        f.write(encode_rgba(size, size, rows))


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def rounded_square(x, y, half=0.92, radius=0.26):
    qx, qy = abs(x) - (half - radius), abs(y) - (half - radius)
    return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - radius <= 0


# The machete lies along the line from the pommel to the tip.
POMMEL = (-0.66, -0.58)
TIP = (0.62, 0.40)
AXIS = (TIP[0] - POMMEL[0], TIP[1] - POMMEL[1])
LENGTH = math.hypot(*AXIS)
DIR = (AXIS[0] / LENGTH, AXIS[1] / LENGTH)
NORMAL = (-DIR[1], DIR[0])  # towards the upper left: the cutting edge
HANDLE_END, GUARD_END = 0.27, 0.31


def machete(x, y):
    """The colour of the machete at (x, y), or None off it."""
    px, py = x - POMMEL[0], y - POMMEL[1]
    t = (px * DIR[0] + py * DIR[1]) / LENGTH
    s = px * NORMAL[0] + py * NORMAL[1]
    if 0 <= t < HANDLE_END:
        if abs(s) > 0.062:
            return None
        for rivet in (0.08, 0.19):
            if math.hypot((t - rivet) * LENGTH, s) < 0.022:
                return (0.78, 0.70, 0.52)
        grain = 0.03 * math.sin(t * 160 + s * 40)
        return (0.27 + grain, 0.15 + grain, 0.08)
    if HANDLE_END <= t < GUARD_END:
        return (0.16, 0.15, 0.16) if abs(s) < 0.1 else None
    if GUARD_END <= t <= 1:
        u = (t - GUARD_END) / (1 - GUARD_END)
        edge = 0.085 + 0.07 * math.sin(math.pi * min(u, 0.85) / 0.85 * 0.8)
        # The tip: the edge sweeps back to the spine over the last stretch.
        if u > 0.82:
            edge *= max(0.0, 1 - ((u - 0.82) / 0.18) ** 1.4)
        spine = -0.055
        if not (spine <= s <= edge):
            return None
        steel = mix((0.48, 0.50, 0.54), (0.86, 0.88, 0.91), (s - spine) / max(edge - spine, 1e-6))
        # Blood near the tip, along the edge.
        blood = max(0.0, (u - 0.45) / 0.55) * max(0.0, (s - edge * 0.35) / max(edge * 0.65, 1e-6))
        if blood > 0.25 + 0.12 * math.sin(u * 37):
            return mix(steel, (0.50, 0.02, 0.03), 0.85)
        return steel
    return None


def colour(x, y):
    if not rounded_square(x, y):
        return (0, 0, 0, 0)
    sky = mix((0.42, 0.03, 0.04), (0.05, 0.03, 0.05), (y + 1) / 2)
    moon_d = math.hypot(x + 0.36, y - 0.46)
    glow = max(0.0, 1 - moon_d / 0.55) ** 2 * 0.35
    sky = mix(sky, (0.95, 0.85, 0.70), glow)
    if moon_d < 0.2:
        sky = (0.94, 0.91, 0.80)
    blade = machete(x, y)
    return (*(blade if blade else sky), 1.0)


def render(size):
    rows = []
    for j in range(size):
        row = []
        for i in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sj in range(SAMPLES):
                for si in range(SAMPLES):
                    x = (i + (si + 0.5) / SAMPLES) / (size / 2) - 1
                    y = 1 - (j + (sj + 0.5) / SAMPLES) / (size / 2)
                    r, g, b, a = colour(x, y)
                    acc = [acc[0] + r * a, acc[1] + g * a, acc[2] + b * a, acc[3] + a]
            a = acc[3] / SAMPLES ** 2
            row.append((acc[0] / acc[3], acc[1] / acc[3], acc[2] / acc[3], a) if acc[3] else (0, 0, 0, 0))
        rows.append(row)
    return rows


if __name__ == "__main__":
    OUT = os.path.join(output.root(__doc__), "packaging", "icons")
    os.makedirs(OUT, exist_ok=True)
    for size in SIZES:
        write_png(os.path.join(OUT, f"{size}.png"), size, render(size))
    print("icons written to", os.path.normpath(OUT))
