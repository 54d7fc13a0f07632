#!/usr/bin/env python3
"""Gives a house scene its look: every MeshRenderer whose object's name the
table in tools/materials.py knows takes that material (texture, tint, texture
scale), and every bulb named there gets its fitting (a cord, a shade, a
glowing bulb) and, where the table says so, its flicker.

tools/make_scenes.py dresses the house it writes; on a scene edited by hand
run it alone (running it again changes nothing more):
python3 tools/dress_house.py [assets/scenes/MainLocation.json]
"""
import json
import os
import sys

from materials import FITTINGS, dressed_fields

DEFAULT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "scenes", "MainLocation.json")
FITTING_NAME = "Fitting"


def all_objects(objects):
    for o in objects:
        yield o
        yield from all_objects(o.get("children", []))


def fitting_for(name):
    lower = name.lower()
    for word, style in FITTINGS.items():
        if word in lower:
            return style
    return None


def add_fitting(light, style, next_id):
    """The cord, shade and bulb under `light`, the flicker on it."""
    if any(c["name"] == FITTING_NAME for c in light.get("children", [])):
        return next_id
    def part(name, pos, scale, fields):
        nonlocal next_id
        next_id += 1
        return {"id": next_id, "name": name, "transform": {"position": pos, "rotation": [0, 0, 0], "scale": scale},
                "components": [{"type": "MeshRenderer", "fields": dict(fields, CastShadows=False)}], "children": []}
    bulb = part("Bulb", [0, -0.05, 0], [0.09, 0.12, 0.09],
                {"Shape": "Sphere", "Color": [1, 0.9, 0.7, 1], "Emission": [1.0, 0.75, 0.45]})
    cord_length = 0.35
    fitting = part(FITTING_NAME, [0, 0, 0], [1, 1, 1], {"Shape": "None"})
    fitting["components"] = []
    fitting["children"] = [
        part("Cord", [0, 0.05 + cord_length / 2, 0], [0.012, cord_length, 0.012], {"Shape": "Cube", "Color": [0.05, 0.05, 0.05, 1]}),
        part("Shade", [0, 0.04, 0], [0.3, 0.08, 0.3],
             {"Shape": "Sphere", "Color": [0.35, 0.3, 0.22, 1], "Texture": "textures/rusty_metal.png"}),
        bulb]
    light.setdefault("children", []).append(fitting)
    if "flicker" in style and not any(c["type"] == "FlickeringLight" for c in light["components"]):
        fields = dict(style["flicker"], Bulb=bulb["components"][0].setdefault("id", next_id + 1))
        next_id = max(next_id, fields["Bulb"])
        light["components"].append({"type": "FlickeringLight", "fields": fields})
    return next_id


def dress(doc):
    objects = doc["objects"]
    next_id = 0
    for o in all_objects(objects):
        next_id = max([next_id, o.get("id", 0)] + [c.get("id", 0) for c in o.get("components", [])])
    next_id += 1000  # clear of anything the scene tools hand out next
    for o in list(all_objects(objects)):
        for c in o.get("components", []):
            if c["type"] == "MeshRenderer" and o["name"] not in ("Bulb", "Cord", "Shade"):
                c["fields"] = dressed_fields(o["name"], c.get("fields", {}))
            if c["type"] == "Light" and c.get("fields", {}).get("Type", "Point") == "Point":
                style = fitting_for(o["name"])
                if style is not None:
                    next_id = add_fitting(o, style, next_id)
    return doc


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else DEFAULT
    with open(path) as f:
        doc = json.load(f)
    dress(doc)
    with open(path, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")
    print("dressed", os.path.normpath(path))


if __name__ == "__main__":
    main()
