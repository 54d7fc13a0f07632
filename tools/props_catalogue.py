"""The props' model files (assets/models/<name>.glb, built by
tools/props_blender.py) by name, for the scene tools, which never run Blender,
and the sizes the parameterised ones are built at.
"""
import os

MODELS_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "models")

KEY_PAINT = {"KeyBlue": "paint_blue", "KeyGreen": "paint_green", "KeyRed": "paint_red", "KeyYellow": "paint_yellow"}
KEY_MODEL = {kind: "key_" + kind[3:].lower() for kind in KEY_PAINT}
PADLOCK_MODEL = {kind: "padlock_" + kind[3:].lower() for kind in KEY_PAINT}

# The items' world and hand models.
ITEM_MODEL = {"FuelEmpty": "fuel_can_empty", "FuelFull": "fuel_can_full", "Spray": "spray", "Trap": "trap",
              "iPod": "ipod", "MapPart": "map_part", "Pistol": "pistol", "Shotgun": "shotgun", "Shlang": "hose",
              "Oil": "oil", **KEY_MODEL}

# name -> width, depth, height of the tables the house places.
TABLES = {"table_kitchen": (1.6, 1.0, 0.8), "table_dining": (2.2, 1.1, 0.8), "table_coffee": (1.2, 0.6, 0.45),
          "table_desk": (1.6, 0.8, 0.8)}
# name -> width, length; each bed is a frame (wood) and its bedding (fabric).
BEDS = {"bed_single": (1.6, 2.1), "bed_double": (2.0, 2.1)}
# name -> width.
WARDROBES = {"wardrobe_narrow": 1.4, "wardrobe_wide": 1.8}

# The chest (width, height, depth), and the doors: the opening (width, height, wall thickness) the
# frame fits and the leaf (width, height, thickness) that hangs in it.
CHEST_SIZE = (0.9, 0.55, 0.55)
DOOR_OPENING = (1.2, 2.2, 0.2)
DOOR_LEAF = (1.14, 2.16, 0.05)

MODELS = sorted(
    list(ITEM_MODEL.values()) + list(PADLOCK_MODEL.values()) + list(TABLES) + list(WARDROBES)
    + [b + "_frame" for b in BEDS] + [b + "_bedding" for b in BEDS]
    + ["door_leaf", "door_knob", "door_frame", "chest_body", "chest_lid", "barrel", "chair", "bathtub", "car"])


def path(name):
    """The model's path as a scene names it (relative to assets/)."""
    if name not in MODELS:
        raise ValueError(f"no prop model named {name!r}")
    return f"models/{name}.glb"

