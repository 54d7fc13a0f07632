#!/usr/bin/env python3
"""Draws the loading screen's widgets into assets/ui: gear.png (an eight-tooth
gear that the gear widget turns a tooth at a time; three holes in its web show
each step, which the teeth alone would hide) and arc.png (a ring with a gap, so
the ring widget's smooth turn shows). White on transparent; the scene tints
them."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from house import output  # noqa: E402
from house.png import encode_rgba  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "ui")


def png(path, size, coverage):
    """coverage(x, y) in -1..1 gives the alpha of a pixel, 0..1."""
    def row(j):
        y = 1 - (j + 0.5) / (size / 2)
        out = bytearray()
        for i in range(size):
            x = (i + 0.5) / (size / 2) - 1
            out += bytes([255, 255, 255, max(0, min(255, int(coverage(x, y) * 255)))])
        return out

    with open(path, "wb") as f:
        f.write(encode_rgba(size, size, (row(j) for j in range(size))))


def edge(distance, soft=0.02):
    """1 inside (distance < 0), 0 outside, with a soft edge."""
    return max(0.0, min(1.0, 0.5 - distance / soft))


def gear(x, y, teeth=8):
    r = math.hypot(x, y)
    a = math.atan2(y, x)
    # Teeth: the outline swings between 0.72 and 0.95 in flat-topped bumps.
    bump = 0.5 + 0.5 * math.cos(a * teeth)
    outer = 0.72 + 0.23 * min(1.0, max(0.0, (bump - 0.35) * 3))
    body = edge(r - outer) * (1 - edge(r - 0.3))
    # Three holes, 120 degrees apart: a turn by one tooth (45 degrees) moves them visibly.
    for k in range(3):
        ha = math.pi / 2 + k * 2 * math.pi / 3
        body *= 1 - edge(math.hypot(x - 0.51 * math.cos(ha), y - 0.51 * math.sin(ha)) - 0.1)
    return body


def arc(x, y):
    r = math.hypot(x, y)
    a = math.degrees(math.atan2(y, x)) % 360
    ring = edge(r - 0.95) * (1 - edge(r - 0.8))
    return ring * (0.25 if 300 < a < 360 else 1.0)


if __name__ == "__main__":
    OUT = os.path.join(output.root(__doc__), "assets", "ui")
    os.makedirs(OUT, exist_ok=True)
    png(os.path.join(OUT, "gear.png"), 128, gear)
    png(os.path.join(OUT, "arc.png"), 192, arc)
    print("sprites written to", os.path.normpath(OUT))
