"""Gruth's head: the shape of its skull and face, and where its texture lies on it.

Shared by the Blender script that builds the head (tools/gruth_blender.py) and
the script that paints its texture (tools/gruth_textures.py), so the dark of
the sockets, the lips and the scar in the picture fall where the model has
them. Plain Python, no Blender.

The head starts as a unit sphere in a game-like frame (x across, y up, z
ahead); `shape` moves each point of it to the head's surface and says which
features it lies in. The texture wraps the sphere by longitude and latitude:
`sphere_uv` and `uv_sphere` go between the two (glTF's u, v: v from the top
row of the picture down), over the head's band of the atlas (HEAD_BAND).
"""
import math

# Where the head sits in the figure's frame (game frame, metres), and its half-sizes.
CENTRE_ABOVE_JOINT = (0.0, 0.07, 0.0)
SCALE = (0.108, 0.17, 0.128)

# The eyes and the mouth, on the unit sphere.
EYES = [(s * 0.38, 0.1, 0.92) for s in (-1, 1)]
MOUTH_Y = -0.5

# The atlas (tools/gruth_textures.py): glTF v of the head's band, the cloth's, the skin's and the plain one.
HEAD_BAND = (0.0, 0.5)
CLOTH_BAND = (0.5, 0.875)
SKIN_BAND = (0.875, 0.9375)
PLAIN_BAND = (0.9375, 1.0)


def _norm(p):
    k = 1.0 / math.sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2])
    return (p[0] * k, p[1] * k, p[2] * k)


EYES = [_norm(e) for e in EYES]


def _bump(p, at, radius):
    dx, dy, dz = p[0] - at[0], p[1] - at[1], p[2] - at[2]
    d2 = (dx * dx + dy * dy + dz * dz) / (radius * radius)
    return math.exp(-d2)


def _lump(p):
    """A few slow, seeded bulges over the skull, so that it does not read as an egg."""
    x, y, z = p
    return (0.5 * math.sin(5.1 * x + 1.3) * math.sin(4.3 * y + 0.4) * math.sin(3.7 * z + 2.1)
            + 0.3 * math.sin(9.7 * x + 0.2 * y + 2.9) * math.sin(8.9 * z - 1.1))


def features(p):
    """How much the unit-sphere point `p` lies in each feature of the face (0..1), and its push (the
    relative rise or fall of the surface there: negative in the hollows)."""
    x, y, z = p
    f = {}
    socket = max(_bump(p, e, 0.27) for e in EYES)
    f["socket"] = socket
    # The brow: a ridge over both eyes that overhangs them, heavier over the nose.
    brow = sum(_bump((x * 0.6, y, z), (e[0] * 0.6, e[1] + 0.25, e[2] - 0.06), 0.12) for e in EYES) * (1.0 if z > 0.3 else 0.0)
    f["brow"] = brow
    cheekbone = sum(_bump(p, (s * 0.7, -0.08, 0.7), 0.19) for s in (-1, 1))
    f["cheekbone"] = cheekbone
    hollow = sum(_bump(p, (s * 0.62, -0.42, 0.64), 0.25) for s in (-1, 1))
    f["hollow"] = hollow
    temple = sum(_bump(p, (s * 0.93, 0.28, 0.22), 0.3) for s in (-1, 1))
    # A thin, long nose: a ridge down from between the eyes to a hooked tip.
    ridge = math.exp(-(x / 0.05) ** 2) * max(0.0, min(1.0, (0.22 - y) / 0.12)) * max(0.0, min(1.0, (y + 0.3) / 0.08)) \
        * (1.0 if z > 0.5 else 0.0)
    nose = 0.6 * ridge * (0.4 + 0.6 * max(0.0, min(1.0, (0.2 - y) / 0.45))) + _bump(p, (0.0, -0.22, 0.97), 0.075)
    f["nose"] = nose
    nostril = sum(_bump(p, (s * 0.09, -0.3, 0.95), 0.05) for s in (-1, 1))
    f["nostril"] = nostril
    # The mouth: a thin, wide slit with lips on either side of it.
    across = max(0.0, 1.0 - (x / 0.42) ** 2)
    slit = across * math.exp(-((y - MOUTH_Y) / 0.035) ** 2) * (1.0 if z > 0.5 else 0.0)
    lips = across * math.exp(-((y - MOUTH_Y) / 0.09) ** 2) * (1.0 if z > 0.5 else 0.0) * (1.0 - slit)
    f["slit"], f["lips"] = slit, lips
    # The mesh's rings are too far apart for the slit itself: the mouth's groove is wider.
    groove = across * math.exp(-((y - MOUTH_Y) / 0.07) ** 2) * (1.0 if z > 0.5 else 0.0)
    chin = _bump((x * 0.7, y, z), (0.0, -0.86, 0.5), 0.3)
    jaw = sum(_bump(p, (s * 0.62, -0.66, 0.38), 0.25) for s in (-1, 1))  # the corners of a heavy jaw
    push = (-0.5 * socket + 0.2 * brow + 0.15 * cheekbone - 0.3 * hollow - 0.13 * temple + 0.13 * nose
            - 0.06 * nostril - 0.12 * groove + 0.14 * chin + 0.1 * jaw + 0.035 * _lump(p))
    f["push"] = push
    return f


def shape(p):
    """The head's surface (metres from its centre, game frame) at the unit-sphere point `p`, and its features."""
    f = features(p)
    k = 1.0 + f["push"]
    qx, qy, qz = p[0] * k, p[1] * k, p[2] * k
    # A long skull over a long, heavy jaw: below the cheekbones the face narrows to a jaw that juts
    # forward and hangs low, square at its corners.
    if qy < -0.15:
        t = min(1.0, (-qy - 0.15) / 0.85)
        qx *= 1.0 - 0.1 * t * t
        qz += 0.22 * t * max(qz, 0.0)
        qy -= 0.2 * t
    if qy > 0.35:
        qx *= 1.0 - 0.12 * (qy - 0.35)
        qz -= 0.08 * (qy - 0.35) * max(-qz, 0.0)  # the back of the skull swells backwards
    return (qx * SCALE[0], qy * SCALE[1], qz * SCALE[2]), f


def sphere_uv(p):
    """The texture coordinates (glTF: u across, v down from the top) of the unit-sphere point `p`."""
    x, y, z = p
    u = 0.5 + math.atan2(x, z) / (2 * math.pi)  # the face in the middle, the seam at the back
    v = math.acos(max(-1.0, min(1.0, y))) / math.pi
    return u, HEAD_BAND[0] + (HEAD_BAND[1] - HEAD_BAND[0]) * v


def uv_sphere(u, v):
    """The unit-sphere point under the texture coordinates (u, v) of the head's band."""
    lon = (u - 0.5) * 2 * math.pi
    colat = (v - HEAD_BAND[0]) / (HEAD_BAND[1] - HEAD_BAND[0]) * math.pi
    s = math.sin(colat)
    return (s * math.sin(lon), math.cos(colat), s * math.cos(lon))


# The cloth and skin bands: a cylinder round each limb (u once round it, from the front) and the
# height in the figure (v from the collar down), the same for the coat, the sleeves and the trousers,
# so that the grime rising from the hem meets itself.
CLOTH_TOP, CLOTH_BOTTOM = 0.74, -0.96


def cloth_v(y):
    t = max(0.0, min(1.0, (CLOTH_TOP - y) / (CLOTH_TOP - CLOTH_BOTTOM)))
    return CLOTH_BAND[0] + 0.002 + (CLOTH_BAND[1] - CLOTH_BAND[0] - 0.004) * t


def skin_v(y):
    # Hands (y -0.02 .. -0.34) and the neck (0.66 .. 0.9) share the band: the skin's picture has no place.
    t = ((-0.02 - y) / 0.32) if y < 0.3 else ((0.9 - y) / 0.24)
    t = max(0.0, min(1.0, t))
    return SKIN_BAND[0] + 0.002 + (SKIN_BAND[1] - SKIN_BAND[0] - 0.004) * t


def around(dx, dz):
    """u once round a limb: 0 at its front (+z), rising towards its left (+x of the picture's right)."""
    return (math.atan2(dx, dz) / (2 * math.pi)) % 1.0
