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

# name -> width, seats, depth, arm width.
SOFAS = {"sofa": (2.4, 3, 0.86, 0.2), "armchair": (0.7, 1, 0.7, 0.14)}
# name -> width, height and what stands on it ("books", "tins", "toys"); each is a frame (wood) and its contents.
SHELVES = {"shelf": (1.2, 1.8, "books"), "bookcase": (1.6, 2.2, "books"), "shelf_garage": (1.4, 1.8, "tins"),
           "shelf_toys": (1.0, 1.2, "toys")}
# name -> (width, height, depth), how it is built and the house material laid over it. The cabinets, the
# kitchen's counter, cooker and refrigerator, the workbench and the yard's woodpile fill the box of that size.
CABINETS = {"counter_kitchen": ((4.0, 0.95, 0.7), "counter", "wood"), "stove": ((0.7, 0.9, 0.7), "stove", "plaster"),
            "fridge": ((0.8, 1.8, 0.7), "fridge", "plaster"), "sideboard": ((1.6, 1.0, 0.5), "drawer_doors", "wood"),
            "cabinet_low": ((1.4, 0.5, 0.6), "doors", "wood"), "workbench": ((2.6, 0.85, 0.7), "workbench", "wood"),
            "cabinet_console": ((1.0, 0.8, 0.4), "drawer_doors", "wood"), "chest_of_drawers": ((1.2, 0.7, 0.5), "drawers", "wood"),
            "dresser": ((1.2, 0.8, 0.45), "drawers", "wood"), "woodpile": ((3.0, 1.1, 1.0), "woodpile", "wood")}

# The chest (width, height, depth), and the doors: the opening (width, height, wall thickness) the
# frame fits and the leaf (width, height, thickness) that hangs in it.
CHEST_SIZE = (0.9, 0.55, 0.55)
DOOR_OPENING = (1.2, 2.2, 0.2)
DOOR_LEAF = (1.14, 2.16, 0.05)

MODELS = sorted(
    list(ITEM_MODEL.values()) + list(PADLOCK_MODEL.values()) + list(TABLES) + list(WARDROBES)
    + [b + "_frame" for b in BEDS] + [b + "_bedding" for b in BEDS]
    + list(SOFAS) + [s + "_frame" for s in SHELVES] + [s + "_contents" for s in SHELVES] + list(CABINETS)
    + ["door_leaf", "door_knob", "door_frame", "chest_body", "chest_lid", "barrel", "chair", "bathtub", "car",
       "toilet", "sink", "cot_frame", "cot_bedding"])


def path(name):
    """The model's path as a scene names it (relative to assets/)."""
    if name not in MODELS:
        raise ValueError(f"no prop model named {name!r}")
    return f"models/{name}.glb"

