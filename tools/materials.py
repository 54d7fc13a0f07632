"""The house's surface materials, by name: what the scene tools put on a
MeshRenderer for plaster, wallpaper, wood and the rest.

Scene tools ask for a surface by name (renderer_fields("plaster")) instead of
writing colours of their own, so the look of every wall of a kind is changed
in one place.

Each material is a texture from assets/textures/ (drawn by
tools/make_textures.py), the colour that tints it, and its TextureScale: the
metres one repeat of the texture covers, so that a long wall and a short one
show the same size of pattern. The textures are drawn near mid grey with their
material's hue; the colour darkens them to the house's gloom. A textured
material has the normal map drawn with its texture (<name>_n.png), and every
material a Roughness: 0 polished (a small bright highlight in the flashlight)
to 1 chalky (a faint, wide one); 0.5 is the renderer's default.
"""

# name -> MeshRenderer fields.
MATERIALS = {
    "plaster": {"Color": [0.42, 0.4, 0.37, 1], "Texture": "textures/plaster.png", "TextureScale": 2.0, "NormalMap": "textures/plaster_n.png", "Roughness": 0.85},
    "wallpaper": {"Color": [0.5, 0.45, 0.4, 1], "Texture": "textures/wallpaper.png", "TextureScale": 1.6, "NormalMap": "textures/wallpaper_n.png", "Roughness": 0.7},
    "wood_floor": {"Color": [0.42, 0.36, 0.32, 1], "Texture": "textures/wood_floor.png", "TextureScale": 2.4, "NormalMap": "textures/wood_floor_n.png", "Roughness": 0.6},
    "wood": {"Color": [0.5, 0.4, 0.34, 1], "Texture": "textures/wood.png", "TextureScale": 1.2, "NormalMap": "textures/wood_n.png", "Roughness": 0.55},
    "tiles": {"Color": [0.6, 0.62, 0.6, 1], "Texture": "textures/tiles.png", "TextureScale": 1.2, "NormalMap": "textures/tiles_n.png", "Roughness": 0.25},
    "concrete": {"Color": [0.45, 0.45, 0.44, 1], "Texture": "textures/concrete.png", "TextureScale": 3.0, "NormalMap": "textures/concrete_n.png", "Roughness": 0.9},
    "rusty_metal": {"Color": [0.55, 0.5, 0.48, 1], "Texture": "textures/rusty_metal.png", "TextureScale": 1.0, "NormalMap": "textures/rusty_metal_n.png", "Roughness": 0.45},
    "fabric": {"Color": [0.55, 0.45, 0.42, 1], "Texture": "textures/fabric.png", "TextureScale": 0.8, "NormalMap": "textures/fabric_n.png", "Roughness": 0.95},
    "ceiling": {"Color": [0.3, 0.29, 0.27, 1], "Texture": "textures/ceiling.png", "TextureScale": 3.0, "NormalMap": "textures/ceiling_n.png", "Roughness": 0.9},
    # Gruth's face and hands: the texture follows the sphere's own UVs.
    "skin": {"Color": [0.75, 0.7, 0.66, 1], "Texture": "textures/skin.png", "NormalMap": "textures/skin_n.png", "Roughness": 0.6},
    # Props and items.
    "paper": {"Color": [0.62, 0.56, 0.44, 1], "Roughness": 0.8},
    "steel": {"Color": [0.5, 0.52, 0.55, 1], "Roughness": 0.3},
    "brass": {"Color": [0.6, 0.45, 0.18, 1], "Roughness": 0.35},
    "plastic": {"Color": [0.08, 0.08, 0.09, 1], "Roughness": 0.4},
    "porcelain": {"Color": [0.62, 0.62, 0.6, 1], "Roughness": 0.2},
    "rubber": {"Color": [0.12, 0.1, 0.09, 1], "Roughness": 0.8},
    "glass": {"Color": [0.3, 0.36, 0.38, 1], "Roughness": 0.1},
    "car_paint": {"Color": [0.18, 0.22, 0.2, 1], "Roughness": 0.35},
    "bulb": {"Color": [1.0, 0.9, 0.7, 1], "Emission": [1.0, 0.8, 0.5], "Roughness": 0.5},
    # The four key colours: keys, their padlocks and the map's marks.
    "paint_blue": {"Color": [0.1, 0.25, 0.75, 1], "Roughness": 0.5},
    "paint_green": {"Color": [0.1, 0.6, 0.2, 1], "Roughness": 0.5},
    "paint_red": {"Color": [0.75, 0.1, 0.08, 1], "Roughness": 0.5},
    "paint_yellow": {"Color": [0.85, 0.7, 0.1, 1], "Roughness": 0.5},
    # Decals: not lit, they darken what lies under them (see tools/house/location.py's decals()).
    "oil_stain": {"Color": [1, 1, 1, 1], "Texture": "textures/oil_stain.png", "Decal": True, "CastShadows": False},
    "blood": {"Color": [1, 1, 1, 1], "Texture": "textures/blood.png", "Decal": True, "CastShadows": False},
}


def renderer_fields(name, shape="Cube"):
    """MeshRenderer fields for a surface of the named material."""
    fields = {"Shape": shape}
    fields.update({k: (list(v) if isinstance(v, (list, tuple)) else v) for k, v in MATERIALS[name].items()})
    return fields


# Which material a part of the house takes, from its object's name (lower
# case): the first rule whose words all appear in the name wins. Rooms get
# their walls by their name's first word ("Bathroom east wall 1").
NAME_RULES = [
    (("ceiling",), "ceiling"),
    (("bathroom", "wall"), "tiles"), (("bathroom", "lintel"), "tiles"),
    (("kitchen", "wall"), "plaster"), (("kitchen", "lintel"), "plaster"),
    (("cellar",), "concrete"), (("basement",), "concrete"), (("garage",), "concrete"),
    (("wall",), "wallpaper"), (("lintel",), "wallpaper"),
    (("floor",), "wood_floor"),
    (("bed",), "fabric"), (("sofa",), "fabric"), (("armchair",), "fabric"), (("curtain",), "fabric"),
    (("bathtub",), "rusty_metal"), (("barrel",), "rusty_metal"), (("pipe",), "rusty_metal"), (("radiator",), "rusty_metal"),
    (("counter",), "tiles"), (("sink",), "tiles"),
    (("table",), "wood"), (("desk",), "wood"), (("chair",), "wood"), (("wardrobe",), "wood"), (("shelf",), "wood"),
    (("bookcase",), "wood"), (("crate",), "wood"), (("chest",), "wood"), (("door",), "wood"), (("stair",), "wood"),
]

# How some materials are tinted on particular objects (a white tub, not a rusty one).
TINTS = {"bathtub": [0.75, 0.73, 0.68, 1]}


def material_for(name):
    """The material for a house part named `name`, or None when no rule names it."""
    words = name.lower()
    for needed, material in NAME_RULES:
        if all(w in words for w in needed):
            return material
    return None


def dressed_fields(name, fields):
    """`fields` of a MeshRenderer named `name` with its material's look put in (unchanged without a rule)."""
    material = material_for(name)
    if material is None or "Model" in fields:
        return fields  # a model brings its own colours; the scene tools give it its texture
    out = dict(fields)
    out.update(renderer_fields(material, fields.get("Shape", "Cube")))
    for word, tint in TINTS.items():
        if word in name.lower():
            out["Color"] = list(tint)
    return out


# Light fittings: a point light whose name holds one of these words hangs from
# a cord in a shade with a glowing bulb; "flicker" makes it a failing one.
FITTINGS = {
    "corridor bulb": {"flicker": {"Depth": 0.35, "Speed": 9, "DropoutRate": 0.35, "DropoutLevel": 0.04, "Seed": 3}},
    "kitchen bulb": {"flicker": {"Depth": 0.15, "Speed": 5, "DropoutRate": 0.08, "DropoutLevel": 0.1, "Seed": 5}},
    "bulb": {},
}
