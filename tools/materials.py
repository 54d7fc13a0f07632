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
}


def renderer_fields(name, shape="Cube"):
    """MeshRenderer fields for a surface of the named material."""
    fields = {"Shape": shape}
    fields.update({k: (list(v) if isinstance(v, (list, tuple)) else v) for k, v in MATERIALS[name].items()})
    return fields
