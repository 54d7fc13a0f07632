"""The level's scene objects, the house's walls and the drawn pictures: what
the game needs of them that no scene loader would notice."""
import math
import os
import unittest

import make_map
from house import level_objects, location, models, plan
from house.png import decode

ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "assets")


class Ids:
    def __init__(self, start=0):
        self.n = start

    def __call__(self):
        self.n += 1
        return self.n


def walk(objects):
    for o in objects:
        yield o
        yield from walk(o["children"])


def components(objects, type_name):
    return [(o, c) for o in walk(objects) for c in o["components"] if c["type"] == type_name]


class LevelObjects(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.level = level_objects.build(Ids(1000))
        cls.objects = cls.level.objects
        cls.object_ids = {o["id"] for o in walk(cls.objects)}
        cls.component = {c["id"]: (o, c) for o in walk(cls.objects) for c in o["components"] if "id" in c}

    def test_the_item_manager_lists_follow_the_plan(self):
        (_, manager), = components(self.objects, "ItemManager")
        f = manager["fields"]
        kinds = lambda ids: [self.component[i][1]["fields"]["type"] for i in ids]  # noqa: E731
        self.assertEqual(kinds(f["itemsForHide"]), plan.HIDE_ITEMS)
        self.assertEqual(kinds(f["itemsForLockedHide"]), plan.LOCKED_HIDE_ITEMS)
        self.assertEqual(kinds(f["itemsForChests"]), plan.CHEST_ITEMS)
        self.assertEqual(kinds(f["itemsForLockedChests"]), plan.LOCKED_CHEST_ITEMS)
        self.assertEqual([self.component[i][1]["fields"]["itemForUnlock"] for i in f["locks"]], plan.CHEST_LOCKS)
        self.assertTrue(set(f["hidePoints"] + f["lockedHidePoints"]) <= self.object_ids)
        self.assertEqual(len(f["hidePoints"]), len(plan.HIDE_POINTS))
        listed = f["itemsForHide"] + f["itemsForLockedHide"] + f["itemsForChests"] + f["itemsForLockedChests"]
        self.assertEqual(len(listed), len(set(listed)), "no item is in two lists")

    def test_every_item_refers_to_its_own_root_and_icon(self):
        for kind, ids in self.level.item_ids.items():
            for cid in ids:
                o, c = self.component[cid]
                with self.subTest(o["name"]):
                    f = c["fields"]
                    self.assertEqual(f["rootObject"], o["id"])
                    self.assertEqual(f["type"], kind)
                    self.assertEqual(c["type"], level_objects.KIND_INFO[kind][0])
                    self.assertTrue(os.path.exists(os.path.join(ASSETS, f["Sprite"])), f["Sprite"])
                    colliders = [x for x in o["components"] if x["type"] == "BoxCollider"]
                    self.assertTrue(colliders and colliders[0]["fields"]["IsTrigger"])
        self.assertEqual(len(self.level.map_pieces), 9)
        self.assertIn(self.level.shotgun, self.level.item_ids["Shotgun"])
        self.assertIn(self.level.shotgun_point, self.object_ids)

    def test_the_full_can_starts_hidden_and_stays_hidden_after_a_restart(self):
        # Shown on the workbench it could be taken without the empty can and the hose.
        (_, barrel), = components(self.objects, "BarrelFuel")
        o, c = self.component[barrel["fields"]["activeItem"]]
        self.assertEqual((c["fields"]["type"], o.get("active", True), c["fields"]["isHideOnRestart"]),
                         ("FuelFull", False, True))

    def test_chests_come_in_plan_order_with_their_points_and_animator(self):
        chests = components(self.objects, "LootChest")
        self.assertEqual([o["name"] for o, _ in chests], [c.name for c in plan.CHESTS])
        for o, c in chests:
            with self.subTest(o["name"]):
                f = c["fields"]
                child_ids = {x["id"] for x in walk(o["children"])}
                self.assertIn(f["pointForLoot"], child_ids)
                self.assertIn(f["pointForLock"], child_ids)
                animator = self.component[f["animator"]]
                self.assertIs(animator[0], o)
                self.assertTrue(os.path.exists(os.path.join(ASSETS, animator[1]["fields"]["ControllerAsset"])))
                self.assertIn("Lid", [x["name"] for x in o["children"]])

    def test_doors_swing_into_the_room_they_should(self):
        """A door turns by +95 degrees about the vertical, or by -95 when it opens
        away from a player on its far side; the leaf must land in the right room
        and its lock must name the door's key."""
        doors = {d.name: d for d in plan.DOORS}
        for o, c in components(self.objects, "Door"):
            d = doors[o["name"]]
            with self.subTest(d.name):
                self.assertEqual(o["transform"]["rotation"], [0, 0, 0])
                self.assertFalse(c["fields"]["Zaxis"])
                hinge = o["transform"]["position"]
                leaf = next(x for x in o["components"] if x["type"] == "BoxCollider")["fields"]["Center"]

                def swung(angle):
                    a = math.radians(angle)
                    x = leaf[0] * math.cos(a) + leaf[2] * math.sin(a)
                    z = -leaf[0] * math.sin(a) + leaf[2] * math.cos(a)
                    return hinge[0] + x, hinge[2] + z
                if c["fields"]["dir"]:
                    self.assertEqual(plan.room_at(*swung(95), plan.ROOM[d.a].storey).name, d.swing)
                else:
                    # Opened from the -z side the leaf swings to +z, and the other way round.
                    self.assertGreater(swung(95)[1], d.line)
                    self.assertLess(swung(-95)[1], d.line)
                if d.key:
                    lock = self.component[c["fields"]["lockObject"]]
                    self.assertEqual(lock[1]["fields"]["itemForUnlock"], d.key)
                else:
                    self.assertNotIn("lockObject", c["fields"])
        self.assertEqual(len(components(self.objects, "Door")), sum(1 for d in plan.DOORS if d.leaf))


class Location(unittest.TestCase):
    def test_every_door_is_an_opening_in_exactly_one_wall(self):
        for d in plan.DOORS:
            storey = plan.ROOM[d.a].storey
            walls = [w for w in location.WALLS[storey]
                     if w[0] == d.axis and w[1] == d.line and w[2] < d.at < w[3]]
            with self.subTest(d.name):
                self.assertEqual(len(walls), 1)
                self.assertIn((d.at - d.width / 2, d.at + d.width / 2), location.openings(storey, *walls[0]))

    def test_the_bake_takes_the_house_but_not_the_roof(self):
        objects = location.build(Ids())
        baked = [o for o in objects if any(c["type"] == "NavMeshStatic" for c in o["components"])]
        self.assertEqual([o["name"] for o in baked], ["House"])
        names = {o["name"] for o in walk(baked)}
        self.assertIn("Step 16", names)
        self.assertTrue(any(n.startswith("Landing floor") for n in names))
        self.assertNotIn("Upper ceiling", names)


def model_bounds(path):
    """The least and greatest corner (the game's frame: glTF's x turned over) of a model file's positions."""
    from check_gruth_model import accessor_values, read_glb
    doc, blob = read_glb(path)
    lo, hi = [math.inf] * 3, [-math.inf] * 3
    for mesh in doc["meshes"]:
        for prim in mesh["primitives"]:
            pos = accessor_values(doc, blob, prim["attributes"]["POSITION"])
            for i in range(0, len(pos), 3):
                p = (-pos[i], pos[i + 1], pos[i + 2])
                lo, hi = [min(a, b) for a, b in zip(lo, p)], [max(a, b) for a, b in zip(hi, p)]
    return lo, hi


class Furniture(unittest.TestCase):
    # How far a piece's model may reach past its collider's sides (the armchair's arms past the
    # small chair's box the bot's runs were recorded with): less than the player's 0.35 m radius,
    # so the view never goes into it.
    OVERHANG = 0.15

    def test_every_piece_is_drawn_by_models_that_stand_on_the_floor_within_its_collider(self):
        pieces = location.furniture(Ids())
        self.assertGreater(len(pieces), 30)
        for piece in pieces:
            colliders = [c for c in piece["components"] if c["type"] == "BoxCollider"]
            if not piece["children"]:
                continue  # a chest's footprint: the chest is drawn in the game scene
            with self.subTest(piece["name"]):
                self.assertEqual(len(colliders), 1)
                size, centre = colliders[0]["fields"]["Size"], colliders[0]["fields"]["Center"]
                for part in piece["children"]:
                    renderer = [c for c in part["components"] if c["type"] == "MeshRenderer"]
                    self.assertEqual(len(renderer), 1)
                    self.assertIn("Model", renderer[0]["fields"], f"{part['name']} is drawn as a box")
                    self.assertEqual(part["transform"]["position"], [0, 0, 0])
                    self.assertEqual(part["transform"]["rotation"], [0, 0, 0])
                    lo, hi = model_bounds(os.path.join(ASSETS, renderer[0]["fields"]["Model"]))
                    self.assertGreater(lo[1], -0.002, f"{part['name']} goes through the floor")
                    for axis in (0, 2):
                        self.assertGreater(lo[axis], centre[axis] - size[axis] / 2 - self.OVERHANG, part["name"])
                        self.assertLess(hi[axis], centre[axis] + size[axis] / 2 + self.OVERHANG, part["name"])


class Pictures(unittest.TestCase):
    def test_every_kind_has_an_icon(self):
        for kind in models.KINDS:
            with self.subTest(kind), open(os.path.join(ASSETS, "ui", "items", kind + ".png"), "rb") as f:
                w, h, pixel = decode(f.read())
                self.assertEqual((w, h), (128, 128))
                self.assertGreater(pixel(64, 64)[3] + pixel(40, 60)[3], 0, "something is drawn")

    def test_each_map_piece_uncovers_one_more_ninth(self):
        blank = tuple(round(v * 255) for v in make_map.BLANK)
        shown_before = set()
        for n in range(10):
            with open(os.path.join(ASSETS, "ui", "map", f"map_{n}.png"), "rb") as f:
                w, h, pixel = decode(f.read())
            third = w // 3
            shown = {(row, col) for row in range(3) for col in range(3)
                     if pixel(col * third + third // 4, row * third + third // 4) != blank}
            with self.subTest(n):
                self.assertEqual(len(shown), n)
                self.assertTrue(shown_before <= shown)
            shown_before = shown


if __name__ == "__main__":
    unittest.main()


@unittest.skipUnless(os.environ.get("GRUTH_BINARY"), "GRUTH_BINARY names the game to walk the house in")
class Walking(unittest.TestCase):
    """The real game, headless: the player walks with the joystick held forward."""

    def walk(self, start, yaw, seconds):
        """Where the player stands after walking from `start` (feet) for `seconds`."""
        import json
        import shutil
        import subprocess
        import tempfile
        with tempfile.TemporaryDirectory() as tmp:
            scenes = os.path.join(tmp, "scenes")
            shutil.copytree(os.path.join(ASSETS, "scenes"), scenes)
            path = os.path.join(scenes, "MainGameScene.json")
            with open(path) as f:
                scene = json.load(f)
            for o in scene["objects"]:
                if o["name"] == "Player":
                    o["transform"]["position"] = [start[0], start[1] + 0.92, start[2]]
                    o["transform"]["rotation"] = [0, yaw, 0]
                if o["name"] == "gruth":  # far away in the yard's corner
                    o["transform"]["position"] = [29, 0.97, -11]
            with open(path, "w") as f:
                json.dump(scene, f)
            with open(os.path.join(tmp, "prefs.json"), "w") as f:
                json.dump({"LastQualityPresetKey": 0}, f)
            with open(os.path.join(tmp, "input.txt"), "w") as f:
                f.write("frame 10 axis Joystick 0 1\n")
            dump = os.path.join(tmp, "state.json")
            subprocess.run([os.environ["GRUTH_BINARY"], "--headless", "--scenes", scenes, "--data-dir", tmp,
                            "--autostart", "--dt", "0.02", "--frames", str(int(seconds / 0.02) + 10),
                            "--input", os.path.join(tmp, "input.txt"), "--dump-state", dump],
                           check=True, capture_output=True, timeout=120)
            with open(dump) as f:
                state = json.load(f)
        player = next(o for s in state["scenes"] for o in walk(s["objects"]) if o["name"] == "Player")
        x, y, z = player["transform"]["position"]
        return x, y - 0.92, z

    def test_the_stairs_lead_up_to_the_landing_and_back_down(self):
        s = plan.STAIRS
        x = (s["x0"] + s["x1"]) / 2
        _, y, z = self.walk((x, 0, s["z0"] - 1), 0, 4)
        self.assertGreater(z, s["z1"], "past the top step")
        self.assertAlmostEqual(y, plan.STOREY_FLOOR[1], delta=0.1)
        _, y, z = self.walk((x, plan.STOREY_FLOOR[1], s["z1"] + 1), 180, 4)
        self.assertLess(z, s["z0"], "past the bottom step")
        self.assertAlmostEqual(y, 0, delta=0.1)

    def test_walls_hold_and_the_garage_gate_lets_through(self):
        # Walking north from the yard: into the house's front wall, or through the gate.
        _, _, z = self.walk((4, 0, -3), 0, 2)
        self.assertLess(z, 0)
        gate = next(d for d in plan.DOORS if not d.leaf)
        _, _, z = self.walk((gate.at, 0, -3), 0, 1.5)
        self.assertGreater(z, 1)
