#!/usr/bin/env python3
"""Paints Gruth's texture into assets/textures/: gruth.png (512 x 512), the
colours that multiply the materials' of its skinned body, and gruth_n.png, its
normal map.

One picture for the whole figure, as the figure is one draw. It is an atlas
in four bands, from the top (see tools/gruth_head.py, whose mapping the Blender
script gives the model's texture coordinates):
  the head    the skull and face wrapped by longitude (the face in the middle)
              and latitude: the features of the head's shape are painted where
              the shape has them: the sockets dark and raw-rimmed under the
              brow, the cheeks hollow, thin lips round a black slit, veins over
              the temples, a stitched scar down over the right eye;
  the cloth   once round each limb and down the figure: a coarse weave, creases
              running down it, grime and mud rising to the hem, old blood down
              the front;
  the skin    the hands and the neck: mottled, veined;
  the plain   the eyes, teeth and machete: near white, a little grime.
Each band repeats across (u past 1 comes round again), so the seams at the
back of the head and of each limb do not show.

Seeded noise from tools/make_textures.py, pure Python: `python3 tools/gruth_textures.py`.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import gruth_head as head  # noqa: E402
from house import output  # noqa: E402
from make_textures import Fractal, clamp, mix, normal_rows, shade, smooth, write_png  # noqa: E402
from make_textures import render as render_surface  # noqa: E402

SIZE = 512
BUMP = 0.7 * SIZE / 64


def _segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy))
    return math.hypot(px - ax - dx * t, py - ay - dy * t), t


def _norm(p):
    k = 1.0 / math.sqrt(sum(c * c for c in p))
    return tuple(c * k for c in p)


def head_band():
    """(u, v) of the head's band -> colour, height."""
    mottle = Fractal(201, 6, 3, stretch=2)
    blotch = Fractal(202, 3, 3, stretch=2)
    veins = Fractal(203, 5, 3, stretch=2)
    pores = Fractal(204, 64, 1, stretch=2)
    spots = Fractal(205, 40, 1, stretch=2)
    grime = Fractal(206, 4, 3, stretch=2)
    strands = Fractal(207, 3, 3, stretch=24)  # fine across, long down the skull: lank hair
    # The scar: from above the right brow, over the socket, down the cheek (the figure's right is +x).
    a = head.sphere_uv(_norm((0.26, 0.72, 0.64)))
    b = head.sphere_uv(_norm((0.56, -0.42, 0.72)))
    aspect = 0.5  # the band's v runs half a turn, its u a whole one: lv * aspect is in u's measure

    def f(u, v):
        lv = (v - head.HEAD_BAND[0]) / (head.HEAD_BAND[1] - head.HEAD_BAND[0])
        p = head.uv_sphere(u, v)
        ft = head.features(p)
        push = ft["push"]
        m = mottle.at(u, lv)
        c = shade((0.74, 0.72, 0.66), 0.82 + 0.36 * (m - 0.5))
        # Bruised and jaundiced patches.
        bl = blotch.at(u, lv)
        c = mix(c, (0.72, 0.52, 0.55), 0.6 * smooth(0.55, 0.75, bl))
        c = mix(c, (0.85, 0.8, 0.5), 0.35 * smooth(0.6, 0.75, blotch.at(lv, u)))
        # Veins, most over the temples and the skull, few on the face.
        k = abs(veins.at(u, lv) - 0.5)
        vein = 1.0 - smooth(0.0, 0.018, k)
        on_face = smooth(0.3, 0.8, p[2]) * smooth(0.45, 0.1, p[1])
        c = mix(c, (0.38, 0.4, 0.55), 0.6 * vein * (1.0 - 0.7 * on_face))
        # What lies deep is dark: the sockets (raw at their rims), under the brow, the cheeks' hollows.
        s = ft["socket"]
        rim = smooth(0.12, 0.35, s) * (1.0 - smooth(0.45, 0.75, s))
        c = mix(c, (0.55, 0.24, 0.2), 0.55 * rim)
        c = shade(c, 1.0 - 0.9 * smooth(0.3, 0.85, s))
        c = shade(c, 1.0 - 0.55 * clamp(-push * 2.5))
        c = shade(c, 1.0 - 0.3 * clamp(ft["hollow"]))
        c = shade(c, 1.0 + 0.1 * clamp(ft["cheekbone"]) + 0.08 * clamp(ft["brow"]))
        # Thin, dark lips round a black slit; the nostrils.
        c = mix(c, (0.4, 0.18, 0.17), 0.8 * clamp(ft["lips"] * 1.4))
        c = shade(c, 1.0 - 0.95 * clamp(ft["slit"] * 1.5))
        c = shade(c, 1.0 - 0.85 * clamp(ft["nostril"] * 1.3))
        # Dark lesions, and grime ground in (most round the jaw and the back of the neck).
        sp = smooth(0.89, 0.92, spots.at(u, lv))
        c = mix(c, (0.3, 0.12, 0.1), 0.7 * sp)
        g = grime.at(u, lv) * (0.6 + 0.6 * smooth(0.2, -0.8, p[1]))
        c = mix(c, (0.35, 0.27, 0.18), 0.5 * smooth(0.45, 0.8, g))
        # Lank, thin hair over the back and crown, the scalp grimy under it: from behind he is no bare egg.
        back = smooth(0.35, -0.2, p[2]) * smooth(-0.45, -0.1, p[1])
        hair = (1.0 - smooth(0.0, 0.07, abs(strands.at(u, lv) - 0.5))) * back
        c = shade(c, 1.0 - 0.45 * back)
        c = mix(c, (0.13, 0.11, 0.09), 0.85 * hair)
        # The scar and its stitches.
        d, t = _segment_distance(u, lv * aspect, a[0], (a[1] - head.HEAD_BAND[0]) / (head.HEAD_BAND[1] - head.HEAD_BAND[0]) * aspect,
                                 b[0], (b[1] - head.HEAD_BAND[0]) / (head.HEAD_BAND[1] - head.HEAD_BAND[0]) * aspect)
        scar = 1.0 - smooth(0.002, 0.006, d)
        stitch = (1.0 - smooth(0.06, 0.14, abs((t * 14.0) % 1.0 - 0.5))) * (1.0 - smooth(0.006, 0.01, d)) \
            * smooth(0.02, 0.06, t) * smooth(0.98, 0.94, t)
        c = mix(c, (0.78, 0.5, 0.46), 0.8 * scar)
        c = mix(c, (0.12, 0.08, 0.06), 0.9 * stitch)
        # Forehead wrinkles: lines across it that the torch picks out.
        lat = math.asin(max(-1.0, min(1.0, p[1])))
        forehead = smooth(0.3, 0.45, p[1]) * smooth(0.85, 0.65, p[1]) * smooth(0.4, 0.8, p[2])
        wrinkle = forehead * (0.5 + 0.5 * math.sin(lat * 70.0 + 3.0 * (m - 0.5)))
        c = shade(c, 1.0 - 0.1 * wrinkle)
        height = 0.3 * hair + 0.1 * pores.at(u, lv) + 0.5 * vein * (1.0 - on_face) + 0.8 * scar - 0.5 * stitch - 0.2 * wrinkle + 0.2 * m
        return c, height

    return f


def cloth_band():
    weave = Fractal(211, 128, 1, stretch=4)
    creases = Fractal(212, 3, 3, stretch=8)
    grime = Fractal(213, 4, 4, stretch=2)
    blood = Fractal(214, 8, 3, stretch=2)
    tears = Fractal(215, 12, 2, stretch=2)

    def f(u, v):
        t = (v - head.CLOTH_BAND[0]) / (head.CLOTH_BAND[1] - head.CLOTH_BAND[0])
        # Warp and weft, two texels a thread.
        x, y = u * 256, t * 96
        over = (int(x) + int(y)) % 2
        thread = 0.85 + 0.15 * math.sin(((x if over else y) % 1.0) * math.pi)
        cr = creases.at(u, t)
        crease = smooth(0.35, 0.7, cr)
        c = shade((0.82, 0.78, 0.72), thread * (0.9 + 0.2 * weave.at(u, t)) * (0.7 + 0.4 * crease))
        # Grime and mud rising from the hem.
        g = grime.at(u, t)
        dirt = smooth(0.35, 1.0, t) * smooth(0.4, 0.7, g) + 0.35 * smooth(0.6, 0.8, g)
        c = mix(c, (0.5, 0.38, 0.26), clamp(dirt))
        # Old blood down the front (u near 0 is the front of each limb).
        front = 0.5 + 0.5 * math.cos(u * 2 * math.pi)
        bd = blood.at(u, t)
        c = mix(c, (0.55, 0.12, 0.08), 0.85 * smooth(0.62, 0.7, bd) * front * smooth(0.1, 0.3, t))
        # Worn through in places: dark holes with frayed edges.
        hole = smooth(0.86, 0.88, tears.at(u, t))
        c = shade(c, 1.0 - 0.8 * hole)
        # A side seam down each side.
        seam = 1.0 - smooth(0.0, 0.006, min(abs(u % 0.5 - 0.25), 1.0))
        c = shade(c, 1.0 - 0.35 * seam)
        height = 0.3 * thread + 0.9 * crease - 0.6 * hole - 0.4 * seam
        return c, height

    return f


def skin_band():
    mottle = Fractal(221, 8, 3, stretch=8)
    veins = Fractal(222, 4, 3, stretch=8)
    grime = Fractal(223, 6, 3, stretch=8)

    def f(u, v):
        t = (v - head.SKIN_BAND[0]) / (head.SKIN_BAND[1] - head.SKIN_BAND[0])
        m = mottle.at(u, t)
        c = shade((0.82, 0.78, 0.68), 0.8 + 0.4 * (m - 0.5))
        vein = 1.0 - smooth(0.0, 0.02, abs(veins.at(u, t) - 0.5))
        c = mix(c, (0.36, 0.38, 0.52), 0.6 * vein)
        c = mix(c, (0.32, 0.24, 0.16), 0.55 * smooth(0.5, 0.8, grime.at(u, t)))
        return c, 0.4 * m + 0.6 * vein

    return f


def plain_band():
    grime = Fractal(231, 16, 2, stretch=8)

    def f(u, v):
        g = grime.at(u, (v - head.PLAIN_BAND[0]) / (head.PLAIN_BAND[1] - head.PLAIN_BAND[0]))
        return mix((0.97, 0.95, 0.9), (0.62, 0.52, 0.38), 0.5 * smooth(0.45, 0.8, g)), 0.0

    return f


def render(size=SIZE):
    bands = [(head.HEAD_BAND, head_band()), (head.CLOTH_BAND, cloth_band()), (head.SKIN_BAND, skin_band()),
             (head.PLAIN_BAND, plain_band())]

    def f(u, v):  # each band of the picture painted by its own recipe
        return next(fn for (lo, hi), fn in bands if lo <= v < hi)(u, v)

    return render_surface(lambda: f, size)


def main(root):
    out = os.path.join(root, "assets", "textures")
    os.makedirs(out, exist_ok=True)
    rows, heights = render()
    write_png(os.path.join(out, "gruth.png"), SIZE, rows)
    write_png(os.path.join(out, "gruth_n.png"), SIZE, normal_rows(heights, BUMP))
    print("wrote gruth.png gruth_n.png")


if __name__ == "__main__":
    main(output.root(__doc__))
