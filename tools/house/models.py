"""The items' looks, built from primitives and the house's materials.

world_model(ids, kind) is what lies on a shelf or the floor: its origin is at
the bottom, so an item placed on a point sits on the surface under it.
hand_model(ids, kind) is the same thing held in the right hand in front of
the camera: its origin is the hand's grip, +z points away from the player.
Both return lists of child scene objects carrying nothing but MeshRenderers.
"""
import math

from house.scene import mesh, obj

KEY_PAINT = {"KeyBlue": "paint_blue", "KeyGreen": "paint_green", "KeyRed": "paint_red", "KeyYellow": "paint_yellow"}

# Parts per kind: (name, centre, size, material, shape, rotation), metres, lying in the world.


def _key(paint):
    return [("Bow", (0, 0.015, -0.035), (0.05, 0.012, 0.05), paint, "Sphere", (0, 0, 0)),
            ("Shank", (0, 0.012, 0.025), (0.012, 0.01, 0.08), "brass", "Cube", (0, 0, 0)),
            ("Bit", (0.012, 0.012, 0.055), (0.016, 0.01, 0.02), "brass", "Cube", (0, 0, 0)),
            # A paper tag in the key's colour makes the small key easy to spot.
            ("Tag", (0.03, 0.006, -0.07), (0.05, 0.01, 0.035), paint, "Cube", (0, 30, 0))]


def _coil(turns):
    """A coiled hose: each turn (radius, height, pieces) a ring of short straight
    pieces. Neighbouring pieces overlap at the joints, so every other one is a
    little thicker: two pieces of one thickness would share their top and
    bottom faces' planes there."""
    parts = []
    for t, (r, y, n) in enumerate(turns):
        piece = 2 * math.pi * r / n * 1.15
        for i in range(n):
            a = 2 * math.pi * i / n
            thick = 0.035 if i % 2 == 0 else 0.04
            parts.append((f"Turn {t} piece {i}", (r * math.cos(a), y, r * math.sin(a)), (thick, thick, piece),
                          "rubber", "Cube", (0, -math.degrees(a), 0)))
    return parts


PARTS = {
    "MapPart": [("Sheet", (0, 0.004, 0), (0.21, 0.008, 0.15), "paper", "Cube", (0, 15, 0)),
                ("Fold", (0.03, 0.011, 0.01), (0.1, 0.006, 0.12), "paper", "Cube", (0, 20, 4)),
                ("Mark", (-0.04, 0.009, -0.02), (0.03, 0.002, 0.03), "paint_red", "Sphere", (0, 0, 0))],
    "Oil": [("Bottle", (0, 0.1, 0), (0.08, 0.2, 0.08), "glass", "Capsule", (0, 0, 0)),
            ("Cap", (0, 0.21, 0), (0.03, 0.03, 0.03), "plastic", "Cube", (0, 0, 0))],
    "Shotgun": [("Stock", (0, 0.04, -0.38), (0.05, 0.08, 0.3), "wood", "Cube", (0, 0, 0)),
                ("Receiver", (0, 0.045, -0.15), (0.05, 0.07, 0.18), "steel", "Cube", (0, 0, 0)),
                ("Barrel", (0, 0.055, 0.2), (0.035, 0.035, 0.55), "steel", "Cube", (0, 0, 0)),
                ("Pump", (0, 0.03, 0.1), (0.05, 0.04, 0.18), "wood", "Cube", (0, 0, 0))],
    "Spray": [("Can", (0, 0.09, 0), (0.065, 0.18, 0.065), "paint_red", "Capsule", (0, 0, 0)),
              ("Nozzle", (0, 0.19, 0), (0.03, 0.025, 0.03), "plastic", "Cube", (0, 0, 0)),
              ("Label", (0, 0.09, 0.03), (0.05, 0.06, 0.012), "paper", "Cube", (0, 0, 0))],
    "iPod": [("Body", (0, 0.005, 0), (0.06, 0.01, 0.1), "porcelain", "Cube", (0, 0, 0)),
             ("Screen", (0, 0.0105, -0.02), (0.048, 0.002, 0.04), "glass", "Cube", (0, 0, 0)),
             ("Wheel", (0, 0.0105, 0.025), (0.035, 0.002, 0.035), "steel", "Sphere", (0, 0, 0)),
             ("Earphone cord", (0.05, 0.003, 0), (0.005, 0.005, 0.12), "porcelain", "Cube", (0, 25, 0))],
    "Trap": [("Base", (0, 0.01, 0), (0.36, 0.02, 0.36), "rusty_metal", "Sphere", (0, 0, 0)),
             ("Jaw L", (-0.1, 0.05, 0), (0.03, 0.08, 0.32), "rusty_metal", "Cube", (0, 0, 25)),
             ("Jaw R", (0.1, 0.05, 0), (0.03, 0.08, 0.32), "rusty_metal", "Cube", (0, 0, -25)),
             ("Plate", (0, 0.025, 0), (0.1, 0.01, 0.1), "steel", "Cube", (0, 0, 0)),
             ("Chain", (0, 0.01, 0.26), (0.02, 0.02, 0.18), "steel", "Cube", (0, 0, 0))],
    "Pistol": [("Slide", (0, 0.06, 0.02), (0.03, 0.03, 0.17), "steel", "Cube", (0, 0, 0)),
               ("Grip", (0, 0.025, -0.04), (0.026, 0.1, 0.045), "plastic", "Cube", (-75, 0, 0)),
               ("Guard", (0, 0.035, 0.0), (0.01, 0.02, 0.04), "plastic", "Cube", (0, 0, 0))],
    "FuelEmpty": [("Can", (0, 0.17, 0), (0.16, 0.34, 0.3), "paint_red", "Cube", (0, 0, 0)),
                  ("Handle", (0, 0.37, -0.02), (0.04, 0.04, 0.16), "paint_red", "Cube", (0, 0, 0)),
                  ("Spout", (0, 0.36, 0.12), (0.04, 0.06, 0.04), "steel", "Cube", (30, 0, 0))],
    "FuelFull": [("Can", (0, 0.17, 0), (0.16, 0.34, 0.3), "paint_green", "Cube", (0, 0, 0)),
                 ("Handle", (0, 0.37, -0.02), (0.04, 0.04, 0.16), "paint_green", "Cube", (0, 0, 0)),
                 ("Spout", (0, 0.36, 0.12), (0.04, 0.06, 0.04), "brass", "Cube", (30, 0, 0)),
                 ("Fuel mark", (0.081, 0.17, 0), (0.004, 0.2, 0.22), "paint_yellow", "Cube", (0, 0, 0))],
    "Shlang": _coil([(0.15, 0.02, 12), (0.11, 0.05, 10)]) + [
        ("End", (0.2, 0.02, 0.05), (0.14, 0.035, 0.035), "rubber", "Cube", (0, 30, 0)),
        ("Nozzle", (0.27, 0.02, 0.09), (0.05, 0.035, 0.035), "brass", "Cube", (0, 30, 0))],
}
for _kind, _paint in KEY_PAINT.items():
    PARTS[_kind] = _key(_paint)

# Held in the hand: where the model sits from the grip, its turn, and its scale.
# The hand's mount is low in the view, so every model rises from it.
HAND_POSE = {
    "MapPart": ((0, 0.05, 0.08), (-60, 0, 0), 0.9),
    "Oil": ((0, 0, 0.05), (0, 0, 0), 1.0),
    "Shotgun": ((0, 0.02, 0.2), (0, 0, 0), 1.0),
    "Spray": ((0, 0, 0.05), (0, 0, 0), 1.0),
    "iPod": ((0, 0.06, 0.02), (-70, 0, 0), 1.4),
    "Trap": ((0, 0.03, 0.15), (-30, 0, 0), 0.45),
    "Pistol": ((0, 0.02, 0.1), (0, 0, 0), 1.0),
    "FuelEmpty": ((0.04, -0.03, 0.2), (0, 60, 0), 0.55),
    "FuelFull": ((0.04, -0.03, 0.2), (0, 60, 0), 0.55),
    "Shlang": ((0, 0.05, 0.08), (-40, 0, 0), 0.8),
}
for _kind in KEY_PAINT:
    HAND_POSE[_kind] = ((0, 0.05, 0.02), (-70, 0, 0), 1.6)

KINDS = ["MapPart", "Oil", "Shotgun", "Spray", "KeyBlue", "KeyGreen", "KeyRed", "KeyYellow",
         "iPod", "Trap", "Pistol", "FuelEmpty", "FuelFull", "Shlang"]


def _parts(ids, kind, scale=1.0):
    if kind not in PARTS:
        raise ValueError(f"no model for item kind {kind!r}")
    return [mesh(ids, name, tuple(v * scale for v in pos), tuple(v * scale for v in size), material, shape, rot,
                 shadows=False)
            for name, pos, size, material, shape, rot in PARTS[kind]]


def world_model(ids, kind):
    """The item as it lies in the house, its origin at the bottom."""
    return _parts(ids, kind)


def hand_model(ids, kind):
    """The item held in the hand: one posed group under the hand's mount."""
    pos, rot, scale = HAND_POSE[kind]
    return [obj(ids, f"{kind} in hand", pos, rot, children=_parts(ids, kind, scale))]


def bounds(kind):
    """Size of the box around the world model, for the item's pick-up volume."""
    lo, hi = [0.0, 0.0, 0.0], [0.0, 0.0, 0.0]
    for _, pos, size, *_ in PARTS[kind]:
        for a in range(3):
            lo[a] = min(lo[a], pos[a] - size[a] / 2)
            hi[a] = max(hi[a], pos[a] + size[a] / 2)
    return [h - l for l, h in zip(lo, hi)], [(h + l) / 2 for l, h in zip(lo, hi)]
