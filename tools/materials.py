"""The house's surface materials, by name: what the scene tools put on a
MeshRenderer for plaster, wallpaper, wood and the rest.

Scene tools ask for a surface by name (renderer_fields("plaster")) instead of
writing colours of their own, so the look of every wall of a kind is changed
in one place.
"""

# name -> MeshRenderer fields (colour now; textures are added per entry).
MATERIALS = {
    "plaster": {"Color": [0.32, 0.3, 0.27, 1]},
    "wallpaper": {"Color": [0.3, 0.26, 0.22, 1]},
    "wood_floor": {"Color": [0.2, 0.16, 0.12, 1]},
    "wood": {"Color": [0.25, 0.17, 0.1, 1]},
    "tiles": {"Color": [0.45, 0.46, 0.44, 1]},
    "concrete": {"Color": [0.28, 0.28, 0.27, 1]},
    "rusty_metal": {"Color": [0.35, 0.2, 0.12, 1]},
    "fabric": {"Color": [0.3, 0.12, 0.1, 1]},
    "ceiling": {"Color": [0.15, 0.14, 0.13, 1]},
    # Props and items.
    "paper": {"Color": [0.62, 0.56, 0.44, 1]},
    "steel": {"Color": [0.5, 0.52, 0.55, 1]},
    "brass": {"Color": [0.6, 0.45, 0.18, 1]},
    "plastic": {"Color": [0.08, 0.08, 0.09, 1]},
    "porcelain": {"Color": [0.62, 0.62, 0.6, 1]},
    "rubber": {"Color": [0.12, 0.1, 0.09, 1]},
    "glass": {"Color": [0.3, 0.36, 0.38, 1]},
    "car_paint": {"Color": [0.18, 0.22, 0.2, 1]},
    "bulb": {"Color": [1.0, 0.9, 0.7, 1], "Emission": [1.0, 0.8, 0.5]},
    # The four key colours: keys, their padlocks and the map's marks.
    "paint_blue": {"Color": [0.1, 0.25, 0.75, 1]},
    "paint_green": {"Color": [0.1, 0.6, 0.2, 1]},
    "paint_red": {"Color": [0.75, 0.1, 0.08, 1]},
    "paint_yellow": {"Color": [0.85, 0.7, 0.1, 1]},
}


def renderer_fields(name, shape="Cube"):
    """MeshRenderer fields for a surface of the named material."""
    fields = {"Shape": shape}
    fields.update({k: (list(v) if isinstance(v, (list, tuple)) else v) for k, v in MATERIALS[name].items()})
    return fields
