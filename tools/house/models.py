"""The items' looks: one model each (tools/props_blender.py builds them,
tools/props_catalogue.py names them), the same file in the world and in the hand.

world_model(ids, kind) is what lies on a shelf or the floor: its origin is at
the bottom, so an item placed on a point sits on the surface under it.
hand_model(ids, kind) is the same thing held in the right hand in front of
the camera: its origin is the hand's grip, +z points away from the player.
Both return lists of child scene objects carrying nothing but MeshRenderers.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

import props_catalogue  # noqa: E402
from house.scene import model, obj  # noqa: E402

KEY_PAINT = props_catalogue.KEY_PAINT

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
    # Carried low by the handle, turned so the spout, the handle and a flank show.
    "FuelEmpty": ((0.04, -0.12, 0.26), (-22, 55, 0), 0.55),
    "FuelFull": ((0.04, -0.12, 0.26), (-22, 55, 0), 0.55),
    "Shlang": ((0, 0.05, 0.08), (-40, 0, 0), 0.8),
}
for _kind in KEY_PAINT:
    HAND_POSE[_kind] = ((0, 0.05, 0.02), (-70, 0, 0), 1.6)

KINDS = ["MapPart", "Oil", "Shotgun", "Spray", "KeyBlue", "KeyGreen", "KeyRed", "KeyYellow",
         "iPod", "Trap", "Pistol", "FuelEmpty", "FuelFull", "Shlang"]


# The flashlight is a hand's breadth from what the hand holds and would wash its colours out:
# the hand's model is dimmed by this tint.
HAND_TINT = [0.3, 0.3, 0.3, 1]


def _model(ids, kind, scale=1.0, tint=None):
    if kind not in props_catalogue.ITEM_MODEL:
        raise ValueError(f"no model for item kind {kind!r}")
    # Small things cast no shadow worth its cost.
    o = model(ids, f"{kind} model", props_catalogue.ITEM_MODEL[kind], shadows=False, scale=(scale, scale, scale))
    if tint:
        o["components"][0]["fields"]["Color"] = list(tint)
    return [o]


def world_model(ids, kind):
    """The item as it lies in the house, its origin at the bottom."""
    return _model(ids, kind)


def hand_model(ids, kind):
    """The item held in the hand: one posed group under the hand's mount, the world model's file."""
    pos, rot, scale = HAND_POSE[kind]
    return [obj(ids, f"{kind} in hand", pos, rot, children=_model(ids, kind, scale, HAND_TINT))]


# The pick-up volume round each item: (size, centre across the floor (x, z)), its bottom on the
# item's origin. Generous, so that a key on the floor or an item deep in an open chest still meets
# the view's probe. They stay the boxes the items had before they had models: the bot's recorded
# runs and the layouts' checks were made with them.
PICKUP_VOLUME = {
    "MapPart": ([0.4, 0.6, 0.4], [0.0, 0.0]),
    "Oil": ([0.4, 0.6, 0.4], [0.0, 0.0]),
    "Shotgun": ([0.4, 0.6, 1.005], [0.0, -0.0275]),
    "Spray": ([0.4, 0.6, 0.4], [0.0, 0.0017]),
    "KeyBlue": ([0.4, 0.6, 0.4], [0.015, -0.0113]),
    "KeyGreen": ([0.4, 0.6, 0.4], [0.015, -0.0113]),
    "KeyRed": ([0.4, 0.6, 0.4], [0.015, -0.0113]),
    "KeyYellow": ([0.4, 0.6, 0.4], [0.015, -0.0113]),
    "iPod": ([0.4, 0.6, 0.4], [0.0113, 0.0]),
    "Trap": ([0.4, 0.6, 0.53], [0.0, 0.085]),
    "Pistol": ([0.4, 0.6, 0.4], [0.0, 0.02]),
    "FuelEmpty": ([0.4, 0.6, 0.4], [0.0, 0.0]),
    "FuelFull": ([0.4, 0.6, 0.4], [0.0015, 0.0]),
    "Shlang": ([0.4625, 0.6, 0.4], [0.0638, 0.0]),
}


def pickup_volume(kind):
    """(size, centre) of the item's pick-up volume in its own frame."""
    size, (x, z) = PICKUP_VOLUME[kind]
    return list(size), [x, size[1] / 2, z]
