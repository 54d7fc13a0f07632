"""Builds the props a player takes, uses or passes (the items, the doors, the
chests, the barrel, the furniture) in Blender and writes each as a static glTF
model (assets/models/<name>.glb).

Run headless:
    blender -b --factory-startup --python-exit-code 1 -P tools/props_blender.py -- OUT_DIR [NAME ...]

Each prop is put together from a few solids made here in code (bevelled boxes,
tapered legs, turned profiles, rings, swept tubes, extruded outlines), given
its materials (base colour, roughness, metal, glow) and chamfered by Blender's
Bevel modifier where its edges are sharp, so that the flashlight catches them.
Everything is closed-form, so the same script writes the same files.

Coordinates are the game's (y up, the model facing +z, metres). Items have
their origin at the bottom, where they rest on a surface; the hand view uses
the same files. Where a house texture is laid over a model (wood, fabric,
rusty metal), the model's colour is the one that tints that texture.

PROPS (below) names every model with its builder; props_catalogue.py holds
the same names for the scene tools, which never run Blender.
"""
import math
import os
import sys

import bpy
import bmesh
from mathutils import Vector

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import props_catalogue  # noqa: E402

# name -> base colour, roughness, metallic, glow
MATERIALS = {
    "paint_red": ((0.62, 0.07, 0.05, 1), 0.45, 0.0, None),
    "paint_red_worn": ((0.42, 0.08, 0.05, 1), 0.7, 0.0, None),
    "paint_green": ((0.05, 0.34, 0.11, 1), 0.45, 0.0, None),
    "paint_blue": ((0.1, 0.25, 0.75, 1), 0.4, 0.0, None),
    "paint_yellow": ((0.85, 0.7, 0.1, 1), 0.4, 0.0, None),
    "label_yellow": ((0.75, 0.6, 0.06, 1), 0.6, 0.0, None),
    "steel": ((0.5, 0.52, 0.55, 1), 0.35, 0.9, None),
    "dark_steel": ((0.16, 0.16, 0.17, 1), 0.4, 0.9, None),
    "brass": ((0.6, 0.45, 0.18, 1), 0.3, 1.0, None),
    "rust": ((0.3, 0.16, 0.08, 1), 0.9, 0.3, None),
    "rusty_metal": ((0.55, 0.5, 0.48, 1), 0.85, 0.5, None),  # tints the house's rusty metal texture
    "iron": ((0.26, 0.2, 0.16, 1), 0.8, 0.6, None),  # the same, bare
    "plastic": ((0.08, 0.08, 0.09, 1), 0.5, 0.0, None),
    "rubber": ((0.09, 0.08, 0.07, 1), 0.9, 0.0, None),
    "paper": ((0.62, 0.56, 0.44, 1), 0.9, 0.0, None),
    "ink": ((0.2, 0.16, 0.12, 1), 0.9, 0.0, None),
    "porcelain": ((0.7, 0.69, 0.65, 1), 0.2, 0.0, None),
    "glass": ((0.3, 0.36, 0.38, 1), 0.05, 0.0, None),
    "screen": ((0.05, 0.07, 0.08, 1), 0.1, 0.0, None),
    "wood": ((0.5, 0.4, 0.34, 1), 0.7, 0.0, None),
    "dark_wood": ((0.3, 0.22, 0.17, 1), 0.7, 0.0, None),
    "fabric": ((0.55, 0.45, 0.42, 1), 0.95, 0.0, None),
    "blanket": ((0.36, 0.16, 0.14, 1), 0.95, 0.0, None),
    "linen": ((0.62, 0.6, 0.55, 1), 0.95, 0.0, None),
    "water": ((0.16, 0.2, 0.19, 1), 0.05, 0.0, None),
    "car_paint": ((0.18, 0.22, 0.2, 1), 0.35, 0.3, None),
    # The furniture's cloth, paint and clutter, faded and grimy.
    "upholstery": ((0.34, 0.3, 0.22, 1), 0.95, 0.0, None),
    "upholstery_worn": ((0.42, 0.37, 0.28, 1), 0.95, 0.0, None),
    "paint_cream": ((0.58, 0.54, 0.44, 1), 0.75, 0.0, None),
    "enamel": ((0.42, 0.4, 0.35, 1), 0.35, 0.0, None),
    # The refrigerator's: yellowed and dulled with age, darker than the stove's, as the torch lit it white.
    "enamel_yellowed": ((0.27, 0.25, 0.2, 1), 0.55, 0.0, None),
    "porcelain_old": ((0.5, 0.48, 0.42, 1), 0.25, 0.0, None),
    "cardboard": ((0.34, 0.26, 0.16, 1), 0.9, 0.0, None),
    "toy_red": ((0.4, 0.1, 0.07, 1), 0.6, 0.0, None),
    "toy_blue": ((0.1, 0.16, 0.36, 1), 0.6, 0.0, None),
    "toy_yellow": ((0.5, 0.4, 0.1, 1), 0.6, 0.0, None),
    "toy_green": ((0.1, 0.28, 0.12, 1), 0.6, 0.0, None),
    "worktop": ((0.46, 0.44, 0.4, 1), 0.5, 0.0, None),
    "grime": ((0.2, 0.17, 0.12, 1), 0.9, 0.0, None),
    "book_red": ((0.32, 0.08, 0.06, 1), 0.8, 0.0, None),
    "book_green": ((0.1, 0.2, 0.12, 1), 0.8, 0.0, None),
    "book_blue": ((0.1, 0.13, 0.24, 1), 0.8, 0.0, None),
    "book_brown": ((0.3, 0.2, 0.12, 1), 0.8, 0.0, None),
    "jar_glass": ((0.24, 0.3, 0.24, 1), 0.1, 0.0, None),
    "tin": ((0.26, 0.25, 0.23, 1), 0.5, 0.6, None),
    "bark": ((0.24, 0.19, 0.14, 1), 0.95, 0.0, None),
    "bulb": ((1.0, 0.9, 0.7, 1), 0.2, 0.0, (1.0, 0.8, 0.5)),
    "tail_lamp": ((0.5, 0.04, 0.03, 1), 0.2, 0.0, (0.25, 0.02, 0.01)),
}
for _kind, _paint in props_catalogue.KEY_PAINT.items():
    assert _paint in MATERIALS, _paint


# ---------------------------------------------------------------- solids, in the game's frame

class Part:
    """A closed solid: vertices (game frame), faces (vertex index lists) and one material."""

    def __init__(self, verts, faces, material, chamfer=True):
        self.verts = [tuple(v) for v in verts]
        self.faces = faces
        self.material = material
        self.chamfer = chamfer  # False: the model's bevel leaves this part's edges alone

    def moved(self, f):
        return Part([f(v) for v in self.verts], self.faces, self.material, self.chamfer)


def plain(part):
    """The part with its edges left sharp: small fittings (knobs, rings) that a
    chamfer would only fill with triangles nobody sees."""
    part.chamfer = False
    return part


def rotate(v, rot):
    """Turns v by (x, y, z) degrees: about z, then x, then y (the scenes' order)."""
    x, y, z = v
    rx, ry, rz = (math.radians(a) for a in rot)
    x, y = x * math.cos(rz) - y * math.sin(rz), x * math.sin(rz) + y * math.cos(rz)
    y, z = y * math.cos(rx) - z * math.sin(rx), y * math.sin(rx) + z * math.cos(rx)
    x, z = x * math.cos(ry) + z * math.sin(ry), -x * math.sin(ry) + z * math.cos(ry)
    return (x, y, z)


def place(part, at=(0, 0, 0), rot=(0, 0, 0)):
    return part.moved(lambda v: tuple(a + b for a, b in zip(rotate(v, rot), at)))


def box(centre, size, material, rot=(0, 0, 0), top_scale=1.0):
    """A box; top_scale < 1 narrows its top face (tapered legs)."""
    hx, hy, hz = (s / 2 for s in size)
    verts = []
    for y in (-hy, hy):
        k = top_scale if y > 0 else 1.0
        for x, z in ((-hx, -hz), (hx, -hz), (hx, hz), (-hx, hz)):
            verts.append((x * k, y, z * k))
    faces = [[0, 1, 2, 3], [4, 7, 6, 5], [0, 4, 5, 1], [1, 5, 6, 2], [2, 6, 7, 3], [3, 7, 4, 0]]
    return place(Part(verts, faces, material), centre, rot)


def lathe(profile, material, n=12, centre=(0, 0, 0), rot=(0, 0, 0), scale_z=1.0):
    """A turned solid about y from (radius, y) pairs, bottom to top; ends closed."""
    verts, faces = [], []
    for r, y in profile:
        for i in range(n):
            a = 2 * math.pi * i / n
            verts.append((r * math.cos(a), y, r * math.sin(a) * scale_z))
    rings = len(profile)
    for j in range(rings - 1):
        for i in range(n):
            a, b = j * n + i, j * n + (i + 1) % n
            faces.append([a, b, b + n, a + n])
    faces.append([i for i in range(n)])
    faces.append([(rings - 1) * n + i for i in range(n)][::-1])
    return place(Part(verts, faces, material), centre, rot)


def cylinder(a, b, radius, material, n=10):
    """A round bar from point a to point b."""
    a, b = Vector(a), Vector(b)
    axis = b - a
    length = axis.length
    part = lathe([(radius, 0), (radius, length)], material, n)
    q = Vector((0, 1, 0)).rotation_difference(axis.normalized())
    return part.moved(lambda v: tuple(q @ Vector(v) + a))


def torus(centre, major, minor, material, n=16, m=6, arc=360.0, rot=(0, 0, 0), scale=(1, 1, 1)):
    """A ring in the xz plane (its axis y); arc < 360 leaves an open bend with capped ends."""
    closed = arc >= 360.0
    steps = n if closed else n + 1
    verts, faces = [], []
    for i in range(steps):
        a = math.radians(arc) * i / n
        for j in range(m):
            b = 2 * math.pi * j / m
            r = major + minor * math.cos(b)
            verts.append((r * math.cos(a) * scale[0], minor * math.sin(b) * scale[1], r * math.sin(a) * scale[2]))
    for i in range(n):
        i2 = (i + 1) % steps
        for j in range(m):
            j2 = (j + 1) % m
            faces.append([i * m + j, i * m + j2, i2 * m + j2, i2 * m + j])
    if not closed:
        faces.append([j for j in range(m)])
        faces.append([n * m + j for j in range(m)][::-1])
    return place(Part(verts, faces, material), centre, rot)


def prism(outline, depth, material, centre=(0, 0, 0), rot=(0, 0, 0)):
    """An outline [(x, y), ...] (counter-clockwise) extruded along z by depth, centred on z = 0."""
    n = len(outline)
    verts = [(x, y, -depth / 2) for x, y in outline] + [(x, y, depth / 2) for x, y in outline]
    faces = [list(range(n))[::-1], [n + i for i in range(n)]]
    for i in range(n):
        j = (i + 1) % n
        faces.append([i, j, n + j, n + i])
    return place(Part(verts, faces, material), centre, rot)


def tube(path, radius, material, m=6):
    """A round tube along a path of points, ends closed."""
    verts, faces = [], []
    pts = [Vector(p) for p in path]
    for k, p in enumerate(pts):
        d = (pts[min(k + 1, len(pts) - 1)] - pts[max(k - 1, 0)]).normalized()
        side = d.cross(Vector((0, 1, 0)))
        if side.length < 1e-4:
            side = d.cross(Vector((1, 0, 0)))
        side.normalize()
        up = side.cross(d)
        for j in range(m):
            b = 2 * math.pi * j / m
            verts.append(tuple(p + (side * math.cos(b) + up * math.sin(b)) * radius))
    for k in range(len(pts) - 1):
        for j in range(m):
            j2 = (j + 1) % m
            faces.append([k * m + j, k * m + j2, (k + 1) * m + j2, (k + 1) * m + j])
    faces.append([j for j in range(m)][::-1])
    faces.append([(len(pts) - 1) * m + j for j in range(m)])
    return Part(verts, faces, material)


def superellipse(ax, az, power=4.0, n=24):
    """Points round a rounded rectangle of half sizes ax, az."""
    out = []
    for i in range(n):
        a = 2 * math.pi * i / n
        c, s = math.cos(a), math.sin(a)
        out.append((ax * math.copysign(abs(c) ** (2 / power), c), az * math.copysign(abs(s) ** (2 / power), s)))
    return out


def loft(rings, material):
    """A solid through horizontal rings [(points [(x, z)], y)], bottom to top, ends closed."""
    n = len(rings[0][0])
    verts, faces = [], []
    for pts, y in rings:
        verts += [(x, y, z) for x, z in pts]
    for j in range(len(rings) - 1):
        for i in range(n):
            a, b = j * n + i, j * n + (i + 1) % n
            faces.append([a, a + n, b + n, b])
    faces.append([i for i in range(n)][::-1])
    faces.append([(len(rings) - 1) * n + i for i in range(n)])
    return Part(verts, faces, material)


# ---------------------------------------------------------------- the items

def fuel_can(full):
    """A jerrycan: a pressed steel body with the X stamped in both flanks, a
    seam round its middle, a three-bar handle and a capped spout. The empty
    one is worn red; the full one green with a yellow fuel label, so the two
    never look alike."""
    body, seam = ("paint_green", "paint_green") if full else ("paint_red", "paint_red_worn")
    w, h, d = 0.17, 0.34, 0.30
    parts = [box((0, h / 2, 0), (w, h, d), body),
             box((0, h / 2, 0), (w + 0.008, 0.012, d + 0.008), seam)]
    for side in (-1, 1):
        x = side * (w / 2 + 0.002)
        for tilt in (38, -38):  # the stamped X
            parts.append(box((x, h / 2, 0), (0.008, 0.03, 0.36), body, rot=(tilt, 0, 0)))
        if full:
            parts.append(box((side * (w / 2 + 0.006), h * 0.73, -0.03), (0.004, 0.06, 0.14), "label_yellow"))
    for z in (-0.12, -0.04, 0.04):  # the handle's three posts
        parts.append(box((0, h + 0.025, z), (0.022, 0.05, 0.018), body))
    parts.append(cylinder((0, h + 0.055, -0.14), (0, h + 0.055, 0.06), 0.013, body, n=8))
    neck = (0, h - 0.005, d / 2 - 0.045)
    parts.append(cylinder(neck, (0, h + 0.04, d / 2 - 0.01), 0.024, "dark_steel" if not full else "brass", n=10))
    parts.append(cylinder((0, h + 0.035, d / 2 - 0.014), (0, h + 0.06, d / 2 + 0.004), 0.03, "dark_steel", n=10))
    return parts


def key(paint):
    """A mortice key lying flat: a brass shank and bit, the bow sleeved in the
    key's colour and a tag of the same colour on a ring, readable at a glance."""
    parts = [torus((0, 0.007, -0.038), 0.019, 0.0065, paint, n=14, m=6),
             cylinder((0, 0.007, -0.02), (0, 0.007, 0.062), 0.0045, "brass", n=8),
             box((0, 0.007, -0.018), (0.012, 0.01, 0.006), "brass")]
    for z, length in ((0.046, 0.016), (0.053, 0.011), (0.06, 0.018)):  # the bit's steps
        parts.append(box((0.007 + length / 2 - 0.004, 0.007, z), (length, 0.008, 0.006), "brass"))
    parts.append(torus((0, 0.004, -0.064), 0.009, 0.0015, "steel", n=10, m=4))
    tag = [(-0.018, -0.024), (0.018, -0.024), (0.018, 0.016), (0, 0.028), (-0.018, 0.016)]
    parts.append(prism(tag, 0.003, paint, centre=(0.012, 0.0025, -0.098), rot=(90, 30, 0)))
    return parts


def padlock(paint):
    """A padlock hanging on a door or a chest, its body in the colour of the key it takes (facing +z)."""
    outline = superellipse(0.04, 0.034, power=5, n=16)
    body = prism(outline, 0.028, paint)
    parts = [body,
             box((0, -0.008, 0.0145), (0.008, 0.016, 0.002), "plastic"),
             torus((0, 0.034, 0), 0.022, 0.005, "steel", n=8, m=6, arc=180, rot=(-90, 0, 0))]
    for x in (-0.022, 0.022):
        parts.append(cylinder((x, 0.02, 0), (x, 0.035, 0), 0.005, "steel", n=6))
    return parts


def spray():
    """A pepper spray can: a rounded steel can in red with a paper label, its shoulder and a black actuator."""
    r = 0.032
    profile = [(r - 0.004, 0), (r, 0.004), (r, 0.15), (r - 0.006, 0.162), (0.016, 0.172), (0.012, 0.176)]
    parts = [lathe(profile, "paint_red", n=16),
             lathe([(r + 0.0015, 0.05), (r + 0.0015, 0.11)], "paper", n=16),
             lathe([(0.011, 0.174), (0.011, 0.196), (0.009, 0.2)], "plastic", n=10),
             box((0, 0.19, 0.011), (0.008, 0.006, 0.006), "plastic")]
    return parts


def trap():
    """A bear trap set open: two toothed jaws lying in a ring, the pan on its
    cross bar in the middle, a flat spring either side and a short chain."""
    R = 0.14
    parts = []
    for side in (0, 180):
        parts.append(torus((0, 0.012, 0), R, 0.007, "iron", n=8, m=5, arc=180, rot=(0, side, 0), scale=(1, 1.4, 1)))
        for i in range(1, 8):  # teeth round each jaw, pointing up and in
            a = math.radians(side + 180 * i / 8)
            x, z = R * math.cos(a), R * math.sin(a)
            parts.append(prism([(-0.009, 0), (0.009, 0), (0, 0.026)], 0.004, "steel",
                               centre=(x, 0.018, z), rot=(0, -math.degrees(a) + 90, 0)))
    parts.append(box((0, 0.006, 0), (2 * R + 0.02, 0.012, 0.02), "iron"))
    parts.append(lathe([(0.045, 0.012), (0.045, 0.018), (0.04, 0.021)], "steel", n=12))
    for side in (-1, 1):  # the springs, out past the jaws
        parts.append(box((side * (R + 0.09), 0.008, 0), (0.16, 0.01, 0.034), "iron", top_scale=0.9))
        parts.append(torus((side * (R + 0.01), 0.014, 0), 0.02, 0.005, "iron", n=8, m=4, rot=(0, 0, 90)))
    for i in range(3):
        parts.append(torus((0, 0.006, -R - 0.03 - i * 0.03), 0.014, 0.0035, "steel", n=8, m=4,
                           rot=(0, 90, 90 if i % 2 else 0), scale=(1, 1, 1.5)))
    return parts


def ipod():
    """A music player: a white slab with a dark screen and a steel click wheel, its earphone cord curled beside it."""
    parts = [prism(superellipse(0.03, 0.05, power=6, n=16), 0.01, "porcelain", centre=(0, 0.005, 0), rot=(90, 0, 0)),
             box((0, 0.0102, -0.02), (0.046, 0.001, 0.036), "screen"),
             lathe([(0.017, 0.0095), (0.017, 0.0108)], "steel", n=14, centre=(0, 0, 0.023)),
             lathe([(0.006, 0.0095), (0.006, 0.0112)], "porcelain", n=10, centre=(0, 0, 0.023))]
    cord = [(0.0, 0.003, 0.05)] + [(0.03 + 0.03 * math.cos(a / 4), 0.003, 0.06 + 0.03 * math.sin(a / 4)) for a in range(0, 20)]
    parts.append(tube(cord, 0.0018, "porcelain", m=4))
    return parts


def map_part():
    """A torn piece of the house's plan: a sheet folded once, its edges torn,
    a few ink lines and a red mark."""
    torn = [(-0.105, -0.075), (-0.02, -0.068), (0.03, -0.078), (0.105, -0.07), (0.098, -0.01), (0.108, 0.04),
            (0.1, 0.075), (0.04, 0.07), (-0.03, 0.078), (-0.1, 0.072), (-0.095, 0.02), (-0.108, -0.03)]
    left = [(x, y) for x, y in torn if x <= 0] + [(0, 0.075), (0, -0.072)]
    right = [(x, y) for x, y in torn if x >= 0] + [(0, -0.072), (0, 0.075)]

    def half(points, tilt, sign):
        pts = sorted(points, key=lambda p: math.atan2(p[1], p[0] - sign * 0.05))
        return prism(pts, 0.0015, "paper", centre=(0, 0.004, 0), rot=(90, 15, sign * tilt))
    parts = [half(left, 6, -1), half(right, 6, 1)]
    for x0, z0, x1, z1 in ((-0.08, -0.04, 0.06, -0.04), (-0.02, -0.06, -0.02, 0.05), (0.03, 0.035, 0.09, 0.035)):
        parts.append(place(box(((x0 + x1) / 2, 0.0058, (z0 + z1) / 2), (abs(x1 - x0) + 0.003, 0.0006, abs(z1 - z0) + 0.003), "ink"),
                           rot=(0, 15, 0)))
    parts.append(place(lathe([(0.009, 0.0056), (0.009, 0.0066)], "paint_red", n=10, centre=(-0.045, 0, 0.02)), rot=(0, 15, 0)))
    return parts


def pistol():
    """An old pistol lying on its side: slide with grip serrations, barrel, frame, trigger guard and a chequered grip."""
    parts = [box((0, 0.085, 0.02), (0.026, 0.03, 0.17), "dark_steel"),
             cylinder((0, 0.085, 0.1), (0, 0.085, 0.112), 0.007, "steel", n=8),
             box((0, 0.062, 0.03), (0.022, 0.018, 0.13), "dark_steel")]
    for i in range(5):
        parts.append(box((0, 0.09, -0.05 + i * 0.007), (0.028, 0.018, 0.003), "steel"))
    # Outlines drawn across z (their x is the gun's -z): the grip slants back from the frame.
    grip = [(0.045, 0.0), (0.088, 0.0), (0.062, 0.072), (0.018, 0.072)]
    parts.append(prism(grip, 0.026, "plastic", rot=(0, 90, 0)))
    parts.append(torus((0, 0.055, 0.012), 0.016, 0.0028, "dark_steel", n=8, m=4, arc=180, rot=(90, 90, 0)))
    parts.append(box((0, 0.047, 0.02), (0.005, 0.018, 0.005), "steel", rot=(20, 0, 0)))
    return parts


def shotgun():
    """A double-barrelled shotgun: two barrels side by side, the fore-end under
    them, the action with its hammers and a shaped stock."""
    parts = []
    for x in (-0.011, 0.011):
        parts.append(cylinder((x, 0.06, -0.12), (x, 0.06, 0.58), 0.011, "dark_steel", n=10))
    parts.append(box((0, 0.07, 0.22), (0.01, 0.006, 0.7), "dark_steel"))  # the rib between the barrels
    parts.append(box((0, 0.045, 0.08), (0.04, 0.025, 0.24), "dark_wood", top_scale=0.95))
    parts.append(box((0, 0.055, -0.17), (0.046, 0.06, 0.1), "steel"))
    for x in (-0.012, 0.012):
        parts.append(box((x, 0.09, -0.2), (0.006, 0.024, 0.01), "steel", rot=(-25, 0, 0)))
    parts.append(torus((0, 0.03, -0.17), 0.02, 0.003, "steel", n=8, m=4, arc=180, rot=(90, 90, 0)))
    # The outlines are drawn across z (their x is the gun's -z), from the action back.
    stock = [(0.0, 0.03), (0.12, 0.02), (0.36, -0.02), (0.37, 0.1), (0.12, 0.085), (0.0, 0.085)]
    parts.append(prism(stock, 0.038, "dark_wood", centre=(0, 0, -0.22), rot=(0, 90, 0)))
    parts.append(prism([(0.36, -0.025), (0.375, -0.025), (0.385, 0.105), (0.37, 0.105)], 0.04, "rubber",
                       centre=(0, 0, -0.22), rot=(0, 90, 0)))
    return parts


def hose():
    """A coiled length of garden hose with a brass coupling at its end."""
    path = []
    for i in range(42):
        a = 2 * math.pi * i / 16
        r = 0.15 - 0.04 * i / 42
        path.append((r * math.cos(a), 0.018 + 0.03 * i / 42, r * math.sin(a)))
    path += [(0.19, 0.02, 0.06), (0.25, 0.018, 0.1)]
    parts = [tube(path, 0.016, "rubber", m=6),
             cylinder((0.245, 0.018, 0.097), (0.3, 0.018, 0.13), 0.02, "brass", n=8)]
    return parts


def oil():
    """A bottle of lamp oil: a glass bottle with a shoulder and a black screw cap, a paper label."""
    profile = [(0.036, 0), (0.04, 0.006), (0.04, 0.14), (0.03, 0.175), (0.014, 0.19), (0.014, 0.2)]
    return [lathe(profile, "glass", n=12),
            lathe([(0.0405, 0.04), (0.0405, 0.11)], "paper", n=12),
            lathe([(0.016, 0.195), (0.016, 0.222), (0.013, 0.226)], "plastic", n=10)]


# ---------------------------------------------------------------- doors, chests, the barrel

LEAF_W, LEAF_H, LEAF_T = props_catalogue.DOOR_LEAF


def door_leaf():
    """A four-panel door leaf centred on its origin, its faces along z: stiles,
    rails and a muntin round recessed, fielded panels."""
    w, h, t = LEAF_W, LEAF_H, LEAF_T
    stile, rail_top, rail_mid, rail_bottom = 0.12, 0.12, 0.16, 0.22
    parts = [box((0, 0, 0), (w - 0.02, h - 0.02, t * 0.6), "wood")]
    for x in (-w / 2 + stile / 2, w / 2 - stile / 2):
        parts.append(box((x, 0, 0), (stile, h, t), "wood"))
    mid_y = -h / 2 + 0.95
    for y, size in ((h / 2 - rail_top / 2, rail_top), (mid_y, rail_mid), (-h / 2 + rail_bottom / 2, rail_bottom)):
        parts.append(box((0, y, 0), (w - 2 * stile + 0.002, size, t), "wood"))
    parts.append(box((0, 0, 0), (0.1, h, t * 0.98), "wood"))
    inner_w = (w - 2 * stile - 0.1) / 2
    for x in (-(inner_w + 0.1) / 2, (inner_w + 0.1) / 2):
        for y0, y1 in ((-h / 2 + rail_bottom, mid_y - rail_mid / 2), (mid_y + rail_mid / 2, h / 2 - rail_top)):
            parts.append(box((x, (y0 + y1) / 2, 0), (inner_w - 0.07, y1 - y0 - 0.07, t * 0.8), "wood", top_scale=1.0))
    return parts


def door_knob():
    """A brass knob on a rose with a keyhole plate below, standing out along +z from a leaf's face."""
    knob = [(0.03, 0), (0.03, 0.006), (0.011, 0.012), (0.01, 0.035), (0.026, 0.045), (0.029, 0.06), (0.02, 0.072), (0.006, 0.075)]
    parts = [lathe(knob, "brass", n=12, rot=(90, 0, 0)),
             box((0, -0.08, 0.003), (0.04, 0.09, 0.006), "brass"),
             box((0, -0.09, 0.0062), (0.006, 0.016, 0.001), "plastic")]
    return parts


def door_frame():
    """The casing round a door opening (1.2 m wide and 2.2 m high in a wall 0.2 m
    thick; the opening along x, the wall's faces at z = +-0.1), on both faces,
    with a head lining in the opening; origin on the floor at the opening's middle."""
    ow, oh, wt = props_catalogue.DOOR_OPENING
    cw, ct = 0.08, 0.022  # casing width and how far it stands off the wall
    parts = []
    for side in (-1, 1):
        z = side * (wt / 2 + ct / 2)
        for x in (-(ow / 2 + cw / 2), ow / 2 + cw / 2):
            parts.append(box((x, (oh + cw) / 2, z), (cw, oh + cw, ct), "wood"))
        parts.append(box((0, oh + cw / 2, z), (ow + 2 * cw + 0.02, cw + 0.01, ct + 0.006), "wood"))
        for x in (-(ow / 2 + cw / 2), ow / 2 + cw / 2):  # plinth blocks
            parts.append(box((x, 0.1, side * (wt / 2 + ct / 2 + 0.003)), (cw + 0.01, 0.2, ct + 0.006), "wood"))
    parts.append(box((0, oh - 0.008, 0), (ow, 0.016, wt), "wood"))
    return parts


CHEST_W, CHEST_H, CHEST_D = props_catalogue.CHEST_SIZE


def chest_body():
    """A boarded chest without its lid: planked front and back, sides between
    them, iron bands and corner plates, the hasp where a padlock hangs. Origin
    at the bottom's middle, the front at +z."""
    w, h, d, t = CHEST_W, CHEST_H, CHEST_D, 0.04
    parts = [box((0, t / 2, 0), (w - 2 * t, t, d - 2 * t), "wood")]
    planks = 3
    for z, sign in ((d / 2 - t / 2, 1), (-d / 2 + t / 2, -1)):
        for i in range(planks):  # planks with a dark seam between them
            y0 = h * i / planks
            parts.append(box((0, y0 + h / planks / 2, z), (w, h / planks - 0.006, t), "wood"))
        parts.append(box((0, h / 2, z - sign * 0.004), (w - 0.01, h - 0.01, t - 0.008), "dark_wood"))
    for x in (-w / 2 + t / 2, w / 2 - t / 2):
        parts.append(box((x, h / 2, 0), (t, h, d - 2 * t), "wood"))
    for x in (-w / 2 + 0.12, w / 2 - 0.12):  # bands over the front, the bottom and the back
        parts.append(box((x, h / 2, d / 2 + 0.004), (0.05, h + 0.004, 0.008), "rusty_metal"))
        parts.append(box((x, h / 2, -d / 2 - 0.004), (0.05, h + 0.004, 0.008), "rusty_metal"))
    for sx in (-1, 1):
        for sz in (-1, 1):
            parts.append(box((sx * (w / 2 - 0.03), 0.05, sz * (d / 2 + 0.003)), (0.07, 0.1, 0.006), "rusty_metal"))
            parts.append(box((sx * (w / 2 + 0.003), 0.05, sz * (d / 2 - 0.03)), (0.006, 0.1, 0.07), "rusty_metal"))
    parts.append(box((0, h - 0.07, d / 2 + 0.01), (0.07, 0.1, 0.012), "steel"))
    parts.append(torus((0, h - 0.1, d / 2 + 0.02), 0.012, 0.003, "steel", n=8, m=4, rot=(90, 0, 0)))
    for x in (-w / 2 - 0.006, w / 2 + 0.006):  # carrying handles on the sides
        parts.append(torus((x, h * 0.62, 0), 0.05, 0.006, "rusty_metal", n=8, m=4, arc=180, rot=(90, 90, 0)))
    return parts


def chest_lid():
    """The lid, hinged along its back edge: origin on the hinge line (the body's
    back top edge), the lid reaching to +z. A flat board with a rim, two iron
    bands and the hasp's strap."""
    w, d = CHEST_W + 0.02, CHEST_D + 0.02
    parts = [box((0, 0.03, d / 2 - 0.01), (w, 0.06, d), "wood"),
             box((0, 0.065, d / 2 - 0.01), (w - 0.06, 0.014, d - 0.06), "wood")]
    for x in (-CHEST_W / 2 + 0.12, CHEST_W / 2 - 0.12):
        parts.append(box((x, 0.036, d / 2 - 0.01), (0.05, 0.076, d + 0.008), "rusty_metal"))
    parts.append(box((0, -0.02, d - 0.006), (0.05, 0.1, 0.012), "steel"))
    return parts


def barrel():
    """A steel drum: two rolling hoops and the rims pressed into its side, a lid with two bung caps."""
    r, h = 0.3, 0.9
    profile = [(r - 0.01, 0), (r + 0.008, 0.012), (r, 0.03), (r, 0.28), (r + 0.012, 0.3), (r, 0.32), (r, 0.58),
               (r + 0.012, 0.6), (r, 0.62), (r, h - 0.03), (r + 0.008, h - 0.012), (r - 0.012, h), (r - 0.02, h - 0.008)]
    parts = [lathe(profile, "rusty_metal", n=16),
             cylinder((0.16, h - 0.012, 0.08), (0.16, h + 0.012, 0.08), 0.03, "steel", n=8),
             cylinder((-0.17, h - 0.012, -0.06), (-0.17, h + 0.008, -0.06), 0.018, "steel", n=6),
             box((0.0, 0.45, r + 0.002), (0.2, 0.22, 0.004), "rust")]
    return parts


# ---------------------------------------------------------------- furniture

def table(w, d, h):
    """A table: a top with a small overhang, an apron under it and four tapered legs."""
    top_t, apron = 0.04, 0.1
    parts = [box((0, h - top_t / 2, 0), (w, top_t, d), "wood")]
    inset = 0.07
    parts.append(box((0, h - top_t - apron / 2, d / 2 - inset), (w - 2 * inset, apron, 0.025), "wood"))
    parts.append(box((0, h - top_t - apron / 2, -d / 2 + inset), (w - 2 * inset, apron, 0.025), "wood"))
    parts.append(box((w / 2 - inset, h - top_t - apron / 2, 0), (0.025, apron, d - 2 * inset), "wood"))
    parts.append(box((-w / 2 + inset, h - top_t - apron / 2, 0), (0.025, apron, d - 2 * inset), "wood"))
    for sx in (-1, 1):
        for sz in (-1, 1):
            leg_h = h - top_t
            parts.append(box((sx * (w / 2 - inset), leg_h / 2, sz * (d / 2 - inset)), (0.06, leg_h, 0.06), "wood",
                             rot=(0, 0, 180), top_scale=1.0 / 0.7))
    return parts


def chair():
    """A kitchen chair: seat, tapered legs, stretchers, two back posts with a top rail and slats."""
    s, seat_h = 0.44, 0.45
    parts = [box((0, seat_h - 0.02, 0.01), (s, 0.04, s), "wood")]
    for sx in (-1, 1):
        parts.append(box((sx * (s / 2 - 0.03), (seat_h - 0.04) / 2, s / 2 - 0.04), (0.04, seat_h - 0.04, 0.04), "wood",
                         rot=(0, 0, 180), top_scale=1 / 0.75))
        parts.append(box((sx * (s / 2 - 0.03), 0.45, -s / 2 + 0.03), (0.04, 0.9, 0.04), "wood"))
        parts.append(box((sx * (s / 2 - 0.03), 0.14, 0), (0.02, 0.02, s - 0.08), "wood"))
    parts.append(box((0, 0.86, -s / 2 + 0.03), (s - 0.02, 0.08, 0.03), "wood"))
    for x in (-0.09, 0, 0.09):
        parts.append(box((x, 0.66, -s / 2 + 0.03), (0.04, 0.34, 0.018), "wood"))
    parts.append(box((0, 0.2, s / 2 - 0.04), (s - 0.1, 0.02, 0.02), "wood"))
    return parts


def bed_frame(w, length):
    """A bed's wooden frame, its head at -z: posts, a slatted headboard, a low footboard and the side rails."""
    parts = []
    for z, post_h in ((-length / 2 + 0.04, 1.1), (length / 2 - 0.04, 0.65)):
        for x in (-w / 2 + 0.04, w / 2 - 0.04):
            parts.append(box((x, post_h / 2, z), (0.08, post_h, 0.08), "wood"))
            parts.append(box((x, post_h + 0.02, z), (0.1, 0.04, 0.1), "wood", top_scale=0.6))
        parts.append(box((0, post_h - 0.06, z), (w - 0.08, 0.1, 0.05), "wood"))
        parts.append(box((0, 0.3, z), (w - 0.08, 0.1, 0.05), "wood"))
        slats = int((w - 0.2) / 0.14)
        for i in range(slats):
            x = -w / 2 + 0.12 + (w - 0.24) * (i + 0.5) / slats
            parts.append(box((x, (post_h - 0.06 + 0.3) / 2, z), (0.05, post_h - 0.36, 0.03), "wood"))
    for x in (-w / 2 + 0.04, w / 2 - 0.04):
        parts.append(box((x, 0.28, 0), (0.04, 0.16, length - 0.16), "wood"))
    return parts


def bedding(w, length):
    """What lies on the frame: the mattress, a blanket over its foot and the pillows."""
    parts = [box((0, 0.44, 0.02), (w - 0.1, 0.2, length - 0.14), "linen"),
             box((0, 0.475, 0.2), (w - 0.06, 0.15, length * 0.62), "blanket")]
    pillows = 2 if w > 1.8 else 1
    pw = (w - 0.2) / pillows
    for i in range(pillows):
        x = -w / 2 + 0.1 + pw * (i + 0.5)
        parts.append(box((x, 0.59, -length / 2 + 0.28), (pw - 0.06, 0.1, 0.34), "linen", top_scale=0.85))
    return parts


def wardrobe(w):
    """A wardrobe, its doors facing +z: carcass on a plinth under a cornice, two panelled doors, brass knobs."""
    h, d = 2.1, 0.6
    parts = [box((0, 0.05, 0), (w - 0.04, 0.1, d - 0.04), "dark_wood"),
             box((0, 1.08, 0), (w, 1.96, d), "wood"),
             box((0, 2.08, 0), (w + 0.05, 0.06, d + 0.03), "wood"),
             box((0, 2.04, 0), (w + 0.02, 0.03, d + 0.015), "dark_wood")]
    door_w = (w - 0.06) / 2
    for side in (-1, 1):
        x = side * (door_w / 2 + 0.01)
        parts.append(box((x, 1.08, d / 2 + 0.01), (door_w - 0.01, 1.88, 0.02), "wood"))
        for y0, y1 in ((0.2, 1.0), (1.15, 1.95)):
            parts.append(box((x, (y0 + y1) / 2, d / 2 + 0.022), (door_w - 0.14, y1 - y0 - 0.04, 0.01), "dark_wood"))
        parts.append(lathe([(0.012, 0), (0.018, 0.015), (0.012, 0.03)], "brass", n=8,
                           centre=(side * 0.05, 1.08, d / 2 + 0.02), rot=(90, 0, 0)))
    return parts


def bathtub():
    """A roll-top tub on four feet: an enamelled shell (outside painted, inside
    white), rolled rim, a pool of old water and a tap at the head."""
    rings_out = [(superellipse(0.78, 0.3, 3.0), 0.1), (superellipse(0.86, 0.37, 3.2), 0.35),
                 (superellipse(0.9, 0.4, 3.4), 0.6)]
    rings_in = [(superellipse(0.84, 0.34, 3.4), 0.6), (superellipse(0.8, 0.3, 3.2), 0.4), (superellipse(0.7, 0.22, 3.0), 0.16)]
    outer = loft(rings_out + rings_in, "porcelain")  # down the outside, over the rim, down the inside
    # The loft above turns over the rim and comes down inside: its last ring is the floor.
    parts = [outer,
             loft([(superellipse(0.905, 0.405, 3.4), 0.56), (superellipse(0.92, 0.42, 3.4), 0.6)], "porcelain"),
             loft([(superellipse(0.74, 0.26, 3.0), 0.3), (superellipse(0.76, 0.28, 3.0), 0.31)], "water")]
    for sx in (-1, 1):
        for sz in (-1, 1):
            parts.append(lathe([(0.04, 0), (0.03, 0.05), (0.05, 0.12)], "brass", n=8, centre=(sx * 0.6, 0, sz * 0.2)))
    parts.append(tube([(-0.86, 0.55, 0), (-0.86, 0.75, 0), (-0.8, 0.8, 0), (-0.72, 0.76, 0)], 0.016, "steel", m=6))
    for z in (-0.08, 0.08):
        parts.append(cylinder((-0.86, 0.7, z), (-0.86, 0.74, z), 0.018, "steel", n=6))
    return parts


def car():
    """An old saloon car: a side profile extruded across its width, a glasshouse
    set into it, wheels with hubs in the arches, bumpers and lamps (the
    headlamps glow). Its nose at +x."""
    L, W = 4.2, 1.8
    profile = [(-2.1, 0.3), (-2.1, 0.85), (-1.9, 0.92), (-1.3, 0.95), (-0.9, 0.95), (-0.7, 1.42), (0.5, 1.42),
               (0.9, 0.98), (1.9, 0.9), (2.1, 0.78), (2.1, 0.3), (1.72, 0.3), (1.68, 0.55), (1.3, 0.66), (0.92, 0.55),
               (0.88, 0.3), (-0.88, 0.3), (-0.92, 0.55), (-1.3, 0.66), (-1.68, 0.55), (-1.72, 0.3)]
    parts = [prism(profile, W, "car_paint")]
    glass = [(-0.85, 0.97), (0.85, 0.99), (0.47, 1.38), (-0.66, 1.38)]
    parts.append(prism(glass, W + 0.01, "glass"))
    parts.append(box((-0.12, 1.18, 0), (0.08, 0.42, W + 0.02), "car_paint"))  # the pillar between the windows
    for x in (-1.3, 1.3):
        for z in (-(W / 2 - 0.12), W / 2 - 0.12):
            parts.append(place(lathe([(0.33, -0.11), (0.33, 0.11)], "rubber", n=14), (x, 0.33, z), (90, 0, 0)))
            side = 1 if z > 0 else -1
            parts.append(place(lathe([(0.17, 0.1), (0.12, 0.125)], "steel", n=10), (x, 0.33, z), (90 * side, 0, 0)))
    for x, sign in ((2.13, 1), (-2.13, -1)):
        parts.append(box((x, 0.36, 0), (0.08, 0.12, W + 0.06), "steel"))
    for z in (-0.6, 0.6):
        parts.append(lathe([(0.09, 0), (0.09, 0.03)], "bulb", n=10, centre=(2.1, 0.7, z), rot=(0, 0, -90)))
        parts.append(box((-2.11, 0.72, z), (0.03, 0.1, 0.22), "tail_lamp"))
    parts.append(box((2.11, 0.55, 0), (0.03, 0.14, 0.7), "dark_steel"))  # the grille
    return parts


# ---------------------------------------------------------------- the house's heavier furniture

def cushion(cx, cz, w, d, y0, y1, material, n=8):
    """A loose cushion: a rounded pad whose top domes up a little, as stuffing does."""
    t = y1 - y0
    rings = [(superellipse(w / 2 * 0.95, d / 2 * 0.95, 6, n), y0), (superellipse(w / 2, d / 2, 6, n), y0 + t * 0.45),
             (superellipse(w / 2 * 0.94, d / 2 * 0.92, 5, n), y1 - t * 0.1), (superellipse(w / 2 * 0.6, d / 2 * 0.55, 4, n), y1)]
    return loft(rings, material).moved(lambda v: (v[0] + cx, v[1], v[2] + cz))


def sofa(w, seats, d, arm_w):
    """An old upholstered sofa or armchair, its back at -z: a frame on short
    turned feet, rolled arms, loose seat cushions (the one most sat on faded)
    and back cushions leaning into the back. The cushions' tops lie at the
    collider's top, so what lies on them rests where the game expects."""
    back_t, seat_y0, seat_y1 = 0.2, 0.3, 0.47
    parts = [box((0, 0.19, back_t / 2), (w - 2 * arm_w + 0.01, 0.22, d - back_t), "upholstery"),
             box((0, 0.48, -d / 2 + back_t / 2), (w - 0.01, 0.8, back_t), "upholstery", top_scale=0.97)]
    for side in (-1, 1):
        x = side * (w / 2 - arm_w / 2)
        parts.append(box((x, 0.33, 0.01), (arm_w, 0.5, d - 0.02), "upholstery"))
        parts.append(cylinder((x, 0.58, -d / 2 + back_t), (x, 0.58, d / 2 + 0.005), arm_w / 2 + 0.012, "upholstery", n=10))
        for z in (-d / 2 + 0.07, d / 2 - 0.07):
            parts.append(plain(lathe([(0.022, 0), (0.036, 0.085)], "dark_wood", n=6,
                                     centre=(side * (w / 2 - 0.07), 0, z))))
    inner = w - 2 * arm_w
    cw = inner / seats
    for i in range(seats):
        x = -inner / 2 + cw * (i + 0.5)
        worn = "upholstery_worn" if i == seats // 2 else "upholstery"
        seat_d = d - back_t + 0.01
        parts.append(plain(cushion(x, -d / 2 + back_t + seat_d / 2, cw - 0.012, seat_d, seat_y0, seat_y1, worn)))
        # The back cushion leans back against the frame (built flat, then stood up).
        back = loft([(superellipse((cw - 0.02) / 2, 0.19, 6, 8), 0.0), (superellipse((cw - 0.01) / 2, 0.2, 6, 8), 0.07),
                     (superellipse((cw - 0.06) / 2, 0.16, 4, 8), 0.14)], "upholstery")
        parts.append(plain(place(back, (x, seat_y1 + 0.19, -d / 2 + back_t - 0.04), (78, 0, 0))))
    return parts


def shelf_frame(w, h):
    """Open shelves against a wall behind them (-z): two uprights, a back, four
    boards, a cornice and a kick board, all fitted so that no two faces share a plane."""
    inner, depth = w - 0.08, 0.36
    parts = [box((0, h / 2, -0.17), (inner, h, 0.02), "wood"),
             box((0, h + 0.012, 0.005), (w + 0.03, 0.035, depth + 0.03), "dark_wood"),
             box((0, 0.04, 0.172), (inner, 0.08, 0.02), "dark_wood")]
    for x in (-w / 2 + 0.02, w / 2 - 0.02):
        parts.append(box((x, h / 2, 0), (0.04, h, depth), "wood"))
    for i in range(4):
        parts.append(box((0, 0.05 + i * (h - 0.1) / 3, 0.01), (inner, 0.03, 0.34), "wood"))
    return parts


BOOKS = ("book_red", "book_green", "book_blue", "book_brown", "paper")


def _jar(x, y, z, r, hgt, glass="jar_glass"):
    return [lathe([(r, 0), (r, hgt * 0.8), (r * 0.7, hgt * 0.92), (r * 0.7, hgt)], glass, n=8, centre=(x, y, z)),
            lathe([(r * 0.75, hgt), (r * 0.75, hgt + 0.015)], "tin", n=8, centre=(x, y, z))]


def _row_of_books(rng, x0, x1, y, space, parts):
    """Books stood along a board from x0 to x1 (their spines to +z, against the
    back), in runs with gaps, the last of a run leaning on it, now and then a
    short pile lying flat."""
    x = x0 + rng.uniform(0.0, 0.06)
    while x < x1 - 0.08:
        run = rng.randint(2, 6)
        for k in range(run):
            t, bh, bd = rng.uniform(0.03, 0.07), min(space - 0.05, rng.uniform(0.17, 0.27)), rng.uniform(0.15, 0.21)
            mat = BOOKS[rng.randrange(len(BOOKS))]
            if x + t > x1:
                return
            if k == run - 1 and rng.random() < 0.6:  # leaning on the one before, its foot out from it
                a = rng.uniform(12, 25)
                s, c = math.sin(math.radians(a)), math.cos(math.radians(a))
                cx = x + (bh * s + t * c) / 2
                parts.append(box((cx, y + (bh * c + t * s) / 2, -0.16 + bd / 2), (t, bh, bd), mat, rot=(0, 0, -a)))
                x = cx + (bh * s + t * c) / 2 + 0.01
            else:
                parts.append(box((x + t / 2, y + bh / 2, -0.16 + bd / 2 + rng.uniform(0, 0.02)), (t, bh, bd), mat))
                x += t + 0.002
        x += rng.uniform(0.08, 0.24)
        if rng.random() < 0.3 and x < x1 - 0.3:  # a pile lying flat
            bw, bd = rng.uniform(0.17, 0.24), rng.uniform(0.13, 0.19)
            yy = y
            for k in range(rng.randint(2, 4)):
                t = rng.uniform(0.025, 0.045)
                parts.append(box((x + bw / 2, yy + t / 2, -0.16 + bd / 2 + 0.01), (bw, t, bd), BOOKS[rng.randrange(5)],
                                 rot=(0, rng.uniform(-8, 8), 0)))
                yy += t
            x += bw + rng.uniform(0.04, 0.1)


def shelf_contents(w, h, kind, seed):
    """What stands on the shelves: books with jars among them; in the garage
    tins, jars and a box; on the toy shelf books, wooden blocks and a ball.
    Drawn from a seeded stream, so the same shelf comes out every run."""
    import random
    rng = random.Random(seed)
    inner = w - 0.08
    parts = []
    pitch = (h - 0.1) / 3
    for i in range(3):
        y = 0.05 + i * pitch + 0.015
        space = pitch - 0.03
        x0, x1 = -inner / 2 + 0.01, inner / 2 - 0.01
        if kind == "books":
            if rng.random() < 0.5:
                parts += _jar(x1 - 0.06, y, -0.05, 0.045, min(0.16, space - 0.05))
                x1 -= 0.14
            _row_of_books(rng, x0, x1, y, space, parts)
        elif kind == "toys":
            _row_of_books(rng, x0, x0 + inner * 0.55, y, space, parts)
            for k in range(3):
                s = 0.07
                parts.append(box((x0 + inner * 0.62 + k * 0.085, y + s / 2, 0.02 + 0.03 * (k % 2)), (s, s, s),
                                 ("toy_red", "toy_blue", "toy_yellow")[(k + i) % 3], rot=(0, 10 + 17 * k, 0)))
            if i == 1:
                parts.append(box((x0 + inner * 0.68, y + 0.07 + 0.035, 0.04), (0.07, 0.07, 0.07), "toy_green", rot=(0, 40, 0)))
        else:  # the garage: paint tins, jars of screws, a cardboard box
            x = x0 + rng.uniform(0.02, 0.08)
            while x < x1 - 0.12:
                pick = rng.random()
                if pick < 0.45:
                    r = rng.uniform(0.07, 0.09)
                    parts.append(lathe([(r, 0), (r, 0.165)], "tin", n=10, centre=(x + r, y, -0.05)))
                    parts.append(lathe([(r + 0.004, 0.165), (r + 0.004, 0.175)], "rust", n=10, centre=(x + r, y, -0.05)))
                    x += 2 * r + rng.uniform(0.02, 0.1)
                elif pick < 0.75:
                    r = rng.uniform(0.035, 0.05)
                    parts += _jar(x + r, y, 0.0, r, rng.uniform(0.1, 0.15))
                    x += 2 * r + rng.uniform(0.03, 0.08)
                else:
                    bw = rng.uniform(0.25, 0.35)
                    if x + bw > x1:
                        break
                    bh = min(space - 0.06, rng.uniform(0.18, 0.26))
                    parts.append(box((x + bw / 2, y + bh / 2, -0.03), (bw, bh, 0.26), "cardboard", rot=(0, rng.uniform(-6, 6), 0)))
                    x += bw + rng.uniform(0.04, 0.1)
    return parts


def knob(x, y, z, material="brass"):
    """A small turned knob standing out along +z from a front whose face lies at z."""
    return plain(lathe([(0.011, 0), (0.007, 0.012), (0.015, 0.028)], material, n=6, centre=(x, y, z), rot=(90, 0, 0)))


def _fronts(w, y0, y1, front_z, cols, kind, parts):
    """A row of drawer or door fronts between heights y0 and y1 across width w."""
    cw = w / cols
    for c in range(cols):
        x = -w / 2 + cw * (c + 0.5)
        fh = y1 - y0
        # The gaps between the fronts draw their edges; a chamfer on each would only add triangles.
        parts.append(plain(box((x, (y0 + y1) / 2, front_z + 0.01), (cw - 0.012, fh - 0.012, 0.02), "wood")))
        if kind == "drawer":
            if cw > 0.7:
                parts += [knob(x - cw / 4, (y0 + y1) / 2, front_z + 0.02), knob(x + cw / 4, (y0 + y1) / 2, front_z + 0.02)]
            else:
                parts.append(plain(box((x, (y0 + y1) / 2, front_z + 0.028), (min(0.12, cw * 0.4), 0.018, 0.016), "brass")))
        else:
            if fh > 0.25 and cw > 0.25:
                parts.append(plain(box((x, (y0 + y1) / 2, front_z + 0.024), (cw - 0.11, fh - 0.11, 0.008), "dark_wood")))
            # Knobs by the meeting edges of a pair, else on the side away from the hinge.
            side = (1 if c % 2 == 0 else -1) if cols > 1 else 1
            if cols > 1 and cols % 2 and c == cols - 1:
                side = -1
            parts.append(knob(x + side * (cw / 2 - 0.05), y1 - 0.07 if y1 - y0 > 0.3 else (y0 + y1) / 2, front_z + 0.02))


def cabinet(w, h, d, style):
    """A cabinet, its front to +z: a recessed plinth, the carcass, a top with a
    small overhang and the fronts: doors with sunk panels and knobs, drawers
    with handles, or a row of drawers over doors."""
    top_mat = "worktop" if style == "counter" else "wood"
    parts = [box((0, 0.04, -0.02), (w - 0.06, 0.08, d - 0.06), "dark_wood"),
             box((0, (0.08 + h - 0.04) / 2, -0.01), (w, h - 0.12, d - 0.02), "wood"),
             box((0, h - 0.02, 0.0), (w + 0.02, 0.04, d + 0.02), top_mat)]
    front_z = d / 2 - 0.02
    y0, y1 = 0.09, h - 0.045
    cols = max(1, round(w / 0.55))
    if style == "drawers":
        rows = max(2, round((y1 - y0) / 0.2))
        for r in range(rows):
            _fronts(w - 0.02, y0 + (y1 - y0) * r / rows, y0 + (y1 - y0) * (r + 1) / rows, front_z, 1, "drawer", parts)
    elif style in ("drawer_doors", "counter"):
        _fronts(w - 0.02, y1 - 0.17, y1, front_z, cols, "drawer", parts)
        _fronts(w - 0.02, y0, y1 - 0.17, front_z, cols, "door", parts)
    else:
        _fronts(w - 0.02, y0, y1, front_z, cols, "door", parts)
    return parts


def stove(w, h, d):
    """An old enamelled cooker, its front to +z: four hob rings on the top, a
    splash back with the knobs, the oven door with a window and a bar handle,
    the grill drawer under it, on four feet."""
    parts = [box((0, (0.06 + h) / 2, 0), (w, h - 0.06, d), "enamel"),
             box((0, h + 0.15, -d / 2 + 0.03), (w, 0.3, 0.04), "enamel")]
    for sx in (-1, 1):
        for sz in (-1, 1):
            parts.append(box((sx * (w / 2 - 0.05), 0.03, sz * (d / 2 - 0.05)), (0.05, 0.06, 0.05), "dark_steel"))
            parts.append(plain(torus((sx * 0.16, h + 0.008, sz * 0.15 + 0.03), 0.075, 0.01, "dark_steel", n=10, m=4)))
    for i in range(4):
        parts.append(knob(-0.21 + i * 0.14, h + 0.18, -d / 2 + 0.05, "plastic"))
    fz = d / 2
    parts.append(box((0, 0.5, fz + 0.01), (w - 0.06, 0.5, 0.02), "enamel"))
    parts.append(box((0, 0.52, fz + 0.021), (w - 0.26, 0.22, 0.004), "glass"))
    parts.append(cylinder((-w / 2 + 0.08, 0.72, fz + 0.05), (w / 2 - 0.08, 0.72, fz + 0.05), 0.012, "steel", n=8))
    for x in (-w / 2 + 0.1, w / 2 - 0.1):
        parts.append(box((x, 0.72, fz + 0.035), (0.02, 0.02, 0.03), "steel"))
    parts.append(box((0, 0.15, fz + 0.01), (w - 0.06, 0.14, 0.02), "enamel"))
    parts.append(box((0, 0.15, fz + 0.026), (0.14, 0.02, 0.014), "steel"))
    parts.append(box((0, h - 0.07, fz + 0.002), (w - 0.02, 0.08, 0.004), "grime"))  # burnt down the front
    return parts


def fridge(w, h, d):
    """A tall old refrigerator, its front to +z: a rounded body on feet, the
    door with its seam, a chrome lever handle and a badge."""
    parts = [box((0, (0.05 + h - 0.02) / 2, -0.02), (w, h - 0.07, d - 0.04), "enamel_yellowed", top_scale=1.0),
             box((0, h - 0.03, -0.02), (w - 0.04, 0.04, d - 0.08), "enamel_yellowed"),
             box((0, (0.1 + h - 0.06) / 2, d / 2 - 0.02), (w - 0.03, h - 0.16, 0.04), "enamel_yellowed")]
    for sx in (-1, 1):
        for sz in (-1, 1):
            parts.append(box((sx * (w / 2 - 0.06), 0.025, sz * (d / 2 - 0.08)), (0.06, 0.05, 0.06), "dark_steel"))
    parts.append(box((w / 2 - 0.07, h * 0.62, d / 2 + 0.03), (0.04, 0.3, 0.03), "steel"))
    parts.append(box((w / 2 - 0.07, h * 0.62 + 0.13, d / 2 + 0.012), (0.05, 0.06, 0.012), "steel"))
    parts.append(box((0, h * 0.8, d / 2 + 0.003), (0.16, 0.04, 0.006), "steel"))
    parts.append(box((0, 0.075, d / 2 - 0.01), (w - 0.1, 0.05, 0.02), "dark_steel"))  # the vent grille
    parts.append(box((0, 0.14, d / 2 + 0.0015), (w - 0.1, 0.06, 0.003), "rust"))  # rust where the door drips
    return parts


def workbench(w, h, d):
    """A workbench, its front to +z: a thick oil-dark top on square legs with
    rails and a low shelf, a vice at its right end and a hammer left on it."""
    parts = [box((0, h - 0.03, 0), (w, 0.06, d), "dark_wood"),
             box((0, 0.16, 0), (w - 0.2, 0.025, d - 0.16), "wood")]
    for sx in (-1, 1):
        for sz in (-1, 1):
            parts.append(box((sx * (w / 2 - 0.1), (h - 0.06) / 2, sz * (d / 2 - 0.08)), (0.08, h - 0.06, 0.08), "wood"))
        parts.append(box((sx * (w / 2 - 0.1), 0.14, 0), (0.05, 0.08, d - 0.2), "wood"))
    for sz in (-1, 1):
        parts.append(box((0, h - 0.12, sz * (d / 2 - 0.08)), (w - 0.28, 0.12, 0.04), "wood"))
    vx = w / 2 - 0.25
    parts += [box((vx, h + 0.05, d / 2 - 0.08), (0.2, 0.1, 0.12), "iron"),
              box((vx, h + 0.05, d / 2 + 0.02), (0.2, 0.1, 0.04), "iron"),
              cylinder((vx, h + 0.03, d / 2 + 0.04), (vx, h + 0.03, d / 2 + 0.12), 0.012, "steel", n=6),
              cylinder((vx - 0.1, h + 0.03, d / 2 + 0.11), (vx + 0.1, h + 0.03, d / 2 + 0.11), 0.008, "steel", n=6)]
    hx = 0.35  # the hammer, clear of the hide point on the bench's other half
    parts += [box((hx, h + 0.014, 0.05), (0.3, 0.028, 0.03), "wood", rot=(0, 25, 0)),
              box((hx - 0.13, h + 0.02, 0.11), (0.035, 0.04, 0.11), "dark_steel", rot=(0, 25, 0))]
    return parts


def woodpile(w, h, d):
    """Split logs stacked along x in staggered rows, between two posts, their cut ends to +-z."""
    import random
    rng = random.Random(7)
    parts = []
    r = 0.14
    pitch = 2 * r * 0.87
    rows = int((h - 2 * r) / pitch) + 1
    for row in range(rows):
        y = r + row * pitch
        x = -w / 2 + 0.1 + r + (r if row % 2 else 0)
        while x < w / 2 - 0.1 - r + 1e-6:
            rr = r * rng.uniform(0.85, 1.0)
            length = d * rng.uniform(0.86, 0.96)
            z = rng.uniform(-0.03, 0.03)
            log = place(lathe([(rr, -length / 2), (rr, length / 2)], "bark", n=6), rot=(0, rng.uniform(0, 60), 0))
            parts.append(place(log, (x, y, z), (90, 0, 0)))  # turned about its own axis, then laid along z
            x += 2 * r
    for x in (-w / 2 + 0.05, w / 2 - 0.05):
        parts.append(box((x, (rows * pitch + r) / 2, 0), (0.08, rows * pitch + r, 0.08), "wood"))
    return parts


def toilet():
    """An old close-coupled toilet, its back at -z: the turned pedestal and the
    bowl in one shell (down the outside, over the rim, down to the water), the
    wooden seat, its lid stood up against the cistern (dark wood: in porcelain
    it was a white slab in front of the cistern in the torch), the cistern
    with its lid and flush lever."""
    bz = 0.08

    def ring(ax, az, y):
        return ([(x, z + bz) for x, z in superellipse(ax, az, 2.6, 16)], y)
    shell = loft([ring(0.12, 0.16, 0.0), ring(0.1, 0.13, 0.16), ring(0.165, 0.215, 0.33), ring(0.19, 0.245, 0.39),
                  ring(0.16, 0.21, 0.395), ring(0.1, 0.13, 0.29), ring(0.05, 0.06, 0.2)], "porcelain_old")
    parts = [shell,
             loft([ring(0.1, 0.13, 0.27), ring(0.102, 0.132, 0.275)], "water"),
             torus((0, 0.41, bz), 0.165, 0.028, "dark_wood", n=16, m=6, scale=(1, 0.55, 1.22)),
             prism(superellipse(0.18, 0.22, 3, 16), 0.022, "dark_wood", centre=(0, 0.64, -0.135), rot=(-4, 0, 0)),
             box((0, 0.6, -0.24), (0.42, 0.36, 0.16), "porcelain_old"),
             box((0, 0.795, -0.24), (0.44, 0.03, 0.18), "porcelain_old"),
             box((0, 0.44, -0.28), (0.14, 0.08, 0.08), "porcelain_old"),  # where the cistern meets the bowl
             cylinder((-0.16, 0.72, -0.155), (-0.16, 0.72, -0.13), 0.012, "steel", n=6),
             box((-0.12, 0.72, -0.128), (0.08, 0.012, 0.006), "steel"),
             loft([ring(0.128, 0.165, 0.34), ring(0.131, 0.168, 0.345)], "grime")]  # the stain inside the rim
    return parts


def sink():
    """A pedestal wash basin, its back at -z: the turned pedestal, the basin
    (out, over the rim and down to the plug), a splash back, two taps and a
    spout, and the mirror on the wall above it in a wooden frame."""
    def ring(ax, az, y, z=0.0):
        return ([(x, zz + z) for x, zz in superellipse(ax, az, 3.0, 16)], y)
    parts = [plain(loft([ring(0.085, 0.075, 0.0, -0.06), ring(0.065, 0.055, 0.4, -0.06), ring(0.1, 0.085, 0.74, -0.05)], "porcelain_old")),
             plain(loft([ring(0.2, 0.14, 0.72), ring(0.29, 0.205, 0.86), ring(0.3, 0.215, 0.9), ring(0.26, 0.18, 0.905),
                   ring(0.17, 0.11, 0.8)], "porcelain_old")),
             plain(lathe([(0.022, 0.801), (0.022, 0.804)], "dark_steel", n=8)),
             box((0, 0.96, -0.2), (0.6, 0.12, 0.03), "porcelain_old")]
    for x in (-0.12, 0.12):
        parts.append(plain(lathe([(0.018, 0.9), (0.014, 0.94), (0.022, 0.95), (0.022, 0.97)], "steel", n=8, centre=(x, 0, -0.17))))
        parts.append(plain(box((x, 0.975, -0.17), (0.05, 0.012, 0.012), "steel", rot=(0, 45, 0))))
    parts.append(plain(tube([(0, 0.9, -0.17), (0, 0.96, -0.17), (0, 0.98, -0.13), (0, 0.95, -0.1)], 0.011, "steel", m=6)))
    parts.append(box((0, 1.5, -0.205), (0.52, 0.62, 0.02), "dark_wood"))
    parts.append(box((0, 1.5, -0.193), (0.44, 0.54, 0.006), "glass"))
    return parts


def cot_frame():
    """A child's cot of painted wood (ends at +-x): corner posts with turned
    finials, panelled ends, sides of square spindles between top and bottom
    rails, one missing and one knocked askew, the base the mattress lies on."""
    L, W = 1.26, 0.66
    parts = [box((0, 0.33, 0), (L - 0.02, 0.04, W - 0.02), "wood")]
    for sx in (-1, 1):
        for sz in (-1, 1):
            parts.append(box((sx * L / 2, 0.47, sz * W / 2), (0.05, 0.94, 0.05), "paint_cream"))
            parts.append(lathe([(0.02, 0.94), (0.028, 0.965), (0.012, 0.99)], "paint_cream", n=8,
                               centre=(sx * L / 2, 0, sz * W / 2)))
        parts.append(box((sx * L / 2, 0.87, 0), (0.04, 0.06, W - 0.05), "paint_cream"))
        parts.append(box((sx * L / 2, 0.3, 0), (0.04, 0.06, W - 0.05), "paint_cream"))
        parts.append(box((sx * L / 2, 0.585, 0), (0.02, 0.51, W - 0.1), "paint_cream"))
    for sz in (-1, 1):
        z = sz * W / 2
        parts.append(box((0, 0.85, z), (L - 0.05, 0.045, 0.035), "paint_cream"))
        parts.append(box((0, 0.3, z), (L - 0.05, 0.045, 0.035), "paint_cream"))
        bars = 14
        for i in range(bars):
            if sz == 1 and i == 9:
                continue
            x = -L / 2 + L * (i + 0.5) / bars
            top = (x + (0.04 if sz == 1 and i == 4 else 0), 0.83, z)
            parts.append(cylinder((x, 0.32, z), top, 0.013, "paint_cream", n=4))  # square spindles
    return parts


def cot_bedding():
    """The cot's thin mattress, its top where the game lays what hides in the cot, and a crumpled blanket at its foot."""
    parts = [box((0, 0.4, 0), (1.18, 0.1, 0.6), "linen"),
             cushion(0.36, 0.02, 0.36, 0.56, 0.44, 0.5, "blanket"),
             cushion(-0.44, 0.0, 0.24, 0.36, 0.445, 0.5, "linen")]
    return parts


# ---------------------------------------------------------------- the list

def _props():
    """name -> (builder, bevel width in metres; 0 leaves the edges as they are)."""
    p = {}
    p["fuel_can_empty"] = (lambda: fuel_can(False), 0.006)
    p["fuel_can_full"] = (lambda: fuel_can(True), 0.006)
    for kind, paint in props_catalogue.KEY_PAINT.items():
        p[props_catalogue.KEY_MODEL[kind]] = ((lambda paint=paint: key(paint)), 0.0)
        p[props_catalogue.PADLOCK_MODEL[kind]] = ((lambda paint=paint: padlock(paint)), 0.0)
    p["spray"] = (spray, 0.0)
    p["trap"] = (trap, 0.0)
    p["ipod"] = (ipod, 0.0015)
    p["map_part"] = (map_part, 0.0)
    p["pistol"] = (pistol, 0.002)
    p["shotgun"] = (shotgun, 0.003)
    p["hose"] = (hose, 0.0)
    p["oil"] = (oil, 0.0)
    p["door_leaf"] = (door_leaf, 0.006)
    p["door_knob"] = (door_knob, 0.0)
    p["door_frame"] = (door_frame, 0.005)
    p["chest_body"] = (chest_body, 0.005)
    p["chest_lid"] = (chest_lid, 0.006)
    p["barrel"] = (barrel, 0.0)
    for name, (w, d, h) in props_catalogue.TABLES.items():
        p[name] = ((lambda w=w, d=d, h=h: table(w, d, h)), 0.006)
    p["chair"] = (chair, 0.005)
    for name, (w, length) in props_catalogue.BEDS.items():
        p[name + "_frame"] = ((lambda w=w, length=length: bed_frame(w, length)), 0.0)  # slats enough
        p[name + "_bedding"] = ((lambda w=w, length=length: bedding(w, length)), 0.03)
    for name, w in props_catalogue.WARDROBES.items():
        p[name] = ((lambda w=w: wardrobe(w)), 0.008)
    p["bathtub"] = (bathtub, 0.0)
    p["car"] = (car, 0.02)
    for name, (w, seats, d, arm_w) in props_catalogue.SOFAS.items():
        p[name] = ((lambda w=w, seats=seats, d=d, arm_w=arm_w: sofa(w, seats, d, arm_w)), 0.01)
    for k, (name, (w, h, kind)) in enumerate(sorted(props_catalogue.SHELVES.items())):
        p[name + "_frame"] = ((lambda w=w, h=h: shelf_frame(w, h)), 0.0)
        p[name + "_contents"] = ((lambda w=w, h=h, kind=kind, k=k: shelf_contents(w, h, kind, 11 + k)), 0.0)
    builders = {"stove": stove, "fridge": fridge, "workbench": workbench, "woodpile": woodpile}
    for name, ((w, h, d), style, _surface) in props_catalogue.CABINETS.items():
        make = builders.get(style)
        p[name] = ((lambda w=w, h=h, d=d, make=make, style=style: make(w, h, d) if make else cabinet(w, h, d, style)),
                   0.0 if style in ("woodpile", "stove") else 0.004)
    p["toilet"] = (toilet, 0.0)
    p["sink"] = (sink, 0.003)
    p["cot_frame"] = (cot_frame, 0.0)
    p["cot_bedding"] = (cot_bedding, 0.01)
    return p


PROPS = _props()
assert sorted(PROPS) == sorted(props_catalogue.MODELS), sorted(set(PROPS) ^ set(props_catalogue.MODELS))


# ---------------------------------------------------------------- Blender

def game_to_blender(p):
    """The game's frame (y up, facing +z, left at -x) to Blender's (z up, facing -y)."""
    x, y, z = p
    return Vector((-x, -z, y))


def clear_scene():
    for o in list(bpy.data.objects):
        bpy.data.objects.remove(o, do_unlink=True)
    for block in (bpy.data.meshes, bpy.data.materials):
        for b in list(block):
            block.remove(b)


def make_material(name):
    color, rough, metal, glow = MATERIALS[name]
    m = bpy.data.materials.get(name) or bpy.data.materials.new(name)
    m.use_nodes = True
    m.diffuse_color = color
    bsdf = m.node_tree.nodes["Principled BSDF"]
    bsdf.inputs["Base Color"].default_value = color
    bsdf.inputs["Roughness"].default_value = rough
    bsdf.inputs["Metallic"].default_value = metal
    if glow:
        bsdf.inputs["Emission"].default_value = (*glow, 1)
        bsdf.inputs["Emission Strength"].default_value = 1.0
    return m


def build(name):
    builder, bevel = PROPS[name]
    parts = builder()
    materials = []
    for part in parts:
        if part.material not in materials:
            materials.append(part.material)
    verts, faces, face_mat, face_chamfer = [], [], [], []
    for part in parts:
        base = len(verts)
        verts += [game_to_blender(v) for v in part.verts]
        for f in part.faces:
            faces.append([base + i for i in f])
            face_mat.append(materials.index(part.material))
            face_chamfer.append(part.chamfer)
    by_weight = bevel > 0 and not all(face_chamfer)
    mesh = bpy.data.meshes.new(name)
    mesh.from_pydata(verts, [], faces)
    for poly, k in zip(mesh.polygons, face_mat):
        poly.material_index = k
    for mat in materials:
        mesh.materials.append(make_material(mat))
    # Every part is a closed solid: its faces turned outwards, whichever way its outline ran.
    bm = bmesh.new()
    bm.from_mesh(mesh)
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    if by_weight:
        # Only the sharp edges of the parts that take the chamfer, as the angle limit would pick them.
        weight = bm.edges.layers.bevel_weight.verify()
        bm.faces.ensure_lookup_table()
        for e in bm.edges:
            e[weight] = 1.0 if (len(e.link_faces) == 2 and all(face_chamfer[f.index] for f in e.link_faces)
                                and e.calc_face_angle(0.0) > math.radians(50)) else 0.0
    bm.to_mesh(mesh)
    bm.free()
    obj = bpy.data.objects.new(name, mesh)
    bpy.context.scene.collection.objects.link(obj)
    for poly in mesh.polygons:
        poly.use_smooth = True
    mesh.use_auto_smooth = True
    mesh.auto_smooth_angle = math.radians(40)  # turned and swept parts shade round, edges stay sharp
    if bevel > 0:
        mod = obj.modifiers.new("Chamfer", "BEVEL")
        mod.width = bevel
        mod.segments = 1
        if by_weight:
            mod.limit_method = "WEIGHT"
        else:
            mod.limit_method = "ANGLE"
            mod.angle_limit = math.radians(50)
        mod.harden_normals = True
    mod = obj.modifiers.new("Triangles", "TRIANGULATE")
    mod.keep_custom_normals = True
    return obj


def export(obj, out):
    bpy.ops.object.select_all(action="DESELECT")
    obj.select_set(True)
    bpy.context.view_layer.objects.active = obj
    bpy.ops.export_scene.gltf(filepath=out, export_format="GLB", use_selection=True, export_apply=True,
                              export_yup=True, export_texcoords=False, export_colors=False, export_skins=False,
                              export_animations=False, export_cameras=False, export_lights=False,
                              export_extras=False)


def main():
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    if not argv:
        raise SystemExit("usage: blender -b -P tools/props_blender.py -- OUT_DIR [NAME ...]")
    out_dir, names = argv[0], argv[1:] or sorted(PROPS)
    os.makedirs(out_dir, exist_ok=True)
    for name in names:
        if name not in PROPS:
            raise SystemExit(f"no prop named {name!r}")
        clear_scene()
        obj = build(name)
        export(obj, os.path.join(out_dir, name + ".glb"))
        deps = bpy.context.evaluated_depsgraph_get()
        tris = sum(len(p.vertices) - 2 for p in obj.evaluated_get(deps).data.polygons)
        print(f"wrote {name}.glb: {tris} triangles")


main()
