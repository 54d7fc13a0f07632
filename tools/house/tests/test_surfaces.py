"""Coplanar faces: the check that finds them, and the house scenes that must have none."""
import json
import os
import unittest

from house import location, surfaces
from house.scene import obj, solid

SCENES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "assets", "scenes")


class Ids:
    n = 0

    def __call__(self):
        self.n += 1
        return self.n


def wall(ids, name, x0, z0, x1, z1, y0=0.0, y1=3.0):
    return solid(ids, name, ((x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2), (x1 - x0, y1 - y0, z1 - z0), "plaster")


class CoplanarCheck(unittest.TestCase):
    def test_cases(self):
        ids = Ids()
        crossbar = wall(ids, "crossbar", -0.1, 0, 0.1, 6)  # a wall along z at x = 0, 0.2 thick
        across = [wall(ids, "a", 0, 0, 4, 0.2), wall(ids, "b", 1.9, -0.5, 2.1, 0.5)]  # crossing: only tops and feet meet
        floor, ceiling = wall(ids, "floor", -1, -1, 5, 1, -0.2, 0), wall(ids, "ceiling", -1, -1, 5, 1, 3, 3.2)
        cases = [
            # (what, objects, the pair reported or None)
            ("a wall running into another one ends in its face",
             [crossbar, wall(ids, "stem", -3, 2.9, 0.1, 3.1)], {"crossbar", "stem"}),
            ("a wall that stops at the other one's face", [crossbar, wall(ids, "stem", -3, 2.9, -0.1, 3.1)], None),
            ("two walls in one line meet end to end", [wall(ids, "a", 0, 0, 2, 0.2), wall(ids, "b", 2, 0, 4, 0.2)],
             None),
            ("two walls in one line overlap", [wall(ids, "a", 0, 0, 2.1, 0.2), wall(ids, "b", 1.9, 0, 4, 0.2)],
             {"a", "b"}),
            ("two walls crossing, their tops and feet in the open", across, {"a", "b"}),
            ("two walls crossing between a floor and a ceiling", across + [floor, ceiling], None),
            ("a strip lying in its wall's face", [crossbar, wall(ids, "strip", 0.05, 1, 0.1, 2, 0.05, 0.2)],
             {"crossbar", "strip"}),
            ("a strip standing off its wall by a centimetre",
             [crossbar, wall(ids, "strip", 0.11, 1, 0.16, 2, 0.05, 0.2)], None),
            # The parent's turn must carry the part into the wall's plane.
            ("a mirror of a turned cabinet sunk into a wall",
             [crossbar, obj(ids, "cabinet", (0.5, 0, 3), (0, 90, 0), children=[
                 wall(ids, "mirror", -0.3, -0.42, 0.3, -0.4, 1, 1.5)])], {"crossbar", "mirror"}),
        ]
        for what, objects, reported in cases:
            with self.subTest(what):
                found = {frozenset((a, b)) for a, b, _, _ in surfaces.coplanar_overlaps(objects)}
                self.assertEqual(found, {frozenset(reported)} if reported else set())


class HouseScenes(unittest.TestCase):
    def test_no_two_faces_fight_in_the_house(self):
        """The static house and the level's doors, chests and items, as the game loads them together."""
        objects = []
        for name in ("MainLocation", "MainGameScene"):
            with open(os.path.join(SCENES, name + ".json")) as f:
                objects += json.load(f)["objects"]
        found = surfaces.coplanar_overlaps(objects)
        self.assertEqual([f"{a} / {b} at {p}" for a, b, _, p in found], [])

    def test_every_decal_lies_on_a_surface_and_stays_a_decal(self):
        """A stain floating in the air or sunk into a floor shows as a dark sheet or not at all; one
        whose name the dressing table matches would be dressed as a lit wall."""
        with open(os.path.join(SCENES, "MainLocation.json")) as f:
            objects = json.load(f)["objects"]
        renderers = {o["name"]: c["fields"] for o in _walk(objects) for c in o["components"] if c["type"] == "MeshRenderer"}
        all_boxes = surfaces.boxes(objects)
        solids = [b for b in all_boxes if b.shape == "Cube"]
        for name, material, *_ in location.DECALS:
            with self.subTest(name):
                self.assertTrue(renderers[name].get("Decal"), renderers[name])
                self.assertEqual(renderers[name]["Texture"], f"textures/{material}.png")
                quad = next(b for b in all_boxes if b.name == name).faces()[0]
                under = []
                for b in solids:
                    for face in b.faces():
                        lift = surfaces.dot(surfaces.sub(quad.centre, face.centre), face.normal)
                        offset = surfaces.sub(quad.centre, face.centre)
                        if abs(abs(surfaces.dot(face.normal, quad.normal)) - 1) < 1e-6 and \
                                abs(lift - location.DECAL_LIFT) < 1e-4 and \
                                abs(surfaces.dot(offset, face.u)) <= face.hu and abs(surfaces.dot(offset, face.v)) <= face.hv:
                            under.append(b.name)
                self.assertTrue(under, "no surface under it at its lift")


def _walk(objects):
    for o in objects:
        yield o
        yield from _walk(o.get("children", []))


if __name__ == "__main__":
    unittest.main()
