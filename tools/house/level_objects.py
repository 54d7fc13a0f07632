"""The level's interactive objects for "MainGameScene": every item with its
model, the doors with their padlocks, the chests with lid, animator and
points, the chest padlocks, the barrel and the full can, the hide points, the
shotgun's reward point and the ItemManager with its lists, all from plan.py.

tools/make_scenes.py calls build(ids) and appends `objects` to the scene; the
other attributes of the result are what the rest of the scene refers to.
"""
import json
import math
import os
import sys
from dataclasses import dataclass, field

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

from house import models, plan  # noqa: E402
from house.plan import DOOR_H, STOREY_FLOOR  # noqa: E402
import props_catalogue  # noqa: E402
from house.scene import box_collider, component, model, obj  # noqa: E402

ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
CHEST_ANIMATOR = "anim/chest.json"
DOOR_SPRITE, DOOR_LOCKED_SPRITE, DOOR_UNLOCK_SPRITE = "ui/door.png", "ui/door_locked.png", "ui/door_unlock.png"
CHEST_SPRITE = "ui/chest.png"

# Per kind: item class, pick-up sound, shop price, shop text, stays hidden after a restart.
KIND_INFO = {
    "MapPart": ("MapPart", "ItemSimple", 1, "A torn piece of the house's plan.", False),
    "Shotgun": ("Shotgun", "ItemComplex", 25, "A double-barrelled shotgun.", True),
    "Spray": ("SprayItem", "ItemSimple", 5, "Pepper spray: one escape from Gruth's machete.", False),
    "KeyBlue": ("KeyItem", "ItemComplex", 10, "A key with a blue tag.", False),
    "KeyGreen": ("KeyItem", "ItemComplex", 10, "A key with a green tag.", False),
    "KeyRed": ("KeyItem", "ItemComplex", 10, "A key with a red tag.", False),
    "KeyYellow": ("KeyItem", "ItemComplex", 10, "A key with a yellow tag.", False),
    "iPod": ("IpodItem", "ItemSimple", 2, "Music to lure him away.", False),
    "Trap": ("TrapItem", "ItemComplex", 8, "A bear trap. Put it down in his way.", False),
    "Pistol": ("PistolItem", "ItemComplex", 15, "An old pistol.", False),
    "FuelEmpty": ("FuelCanItem", "ItemSimple", 3, "An empty fuel can.", False),
    # The full can is only ever handed over by the barrel: after a restart it
    # must not reappear where the barrel gave it.
    "FuelFull": ("FuelFullItem", "ItemComplex", 20, "A full fuel can.", True),
    "Shlang": ("ShlangItem", "ItemSimple", 3, "A length of hose.", False),
}
KEY_PAINT = models.KEY_PAINT

CHEST_SIZE = props_catalogue.CHEST_SIZE
DOOR_LEAF_T = props_catalogue.DOOR_LEAF[2]
# The door models are built for the house's openings and walls.
assert props_catalogue.DOOR_OPENING == (plan.DOOR_W, DOOR_H, plan.WALL_T)
assert props_catalogue.DOOR_LEAF[:2] == (round(plan.DOOR_W - 0.06, 4), round(DOOR_H - 0.04, 4))


@dataclass
class LevelObjects:
    objects: list = field(default_factory=list)
    shotgun: int = 0
    shotgun_point: int = 0
    map_pieces: list = field(default_factory=list)
    player_start: tuple = ()
    gruth_start: tuple = ()
    difficulties: list = field(default_factory=list)
    search_points: list = field(default_factory=list)
    end_zones: list = field(default_factory=list)
    item_ids: dict = field(default_factory=dict)


def icon(kind):
    return f"ui/items/{kind}.png"


def point_position(p):
    return (p.x, plan.ROOM[p.room].y + p.y, p.z)


def item(ids, name, kind, pos, yaw=0.0, active=True):
    """One item: its root object carries the component, the pick-up volume and the model."""
    cls, sound, cost, description, hide_on_restart = KIND_INFO[kind]
    size, centre = models.pickup_volume(kind)
    oid = ids()
    comp = component(ids, cls, {
        "type": kind, "rootObject": oid, "soundType": sound, "cost": cost, "description": description,
        "isHideInventory": False, "isHideOnRestart": hide_on_restart, "Sprite": icon(kind)})
    o = obj(ids, name, pos, (0, yaw, 0), oid=oid, active=active,
            comps=[box_collider(size, centre, trigger=True), comp], children=models.world_model(ids, kind))
    return o, comp["id"]


def padlock(ids, name, key, pos, rot=(0, 0, 0), faces=(1,), active=True):
    """A padlock in the key's colour; `faces` puts one on each side of a door (+z / -z)."""
    lock = component(ids, "Lock", {"itemForUnlock": key})
    parts = [model(ids, f"{name} {f}", props_catalogue.PADLOCK_MODEL[key], (0, 0, 0.04 * f), (0, 0 if f > 0 else 180, 0),
                   shadows=False)
             for f in faces]
    return obj(ids, name, pos, rot, comps=[lock], children=parts, active=active), lock["id"]


def door(ids, d):
    """A door leaf on its hinge. The hinge keeps the identity rotation under an
    unrotated parent, so the door turns about the vertical axis by itself.
    Doors in walls along x open away from whoever opens them: the leaf reaches
    from the hinge towards -x, so +95 degrees swings it to +z. Doors in walls
    along z always open by +95 degrees into the room named by `swing`."""
    room = plan.ROOM[d.a]
    y = room.y
    leaf_w = d.width - 0.06
    leaf_h = DOOR_H - 0.04
    if d.axis == "z":
        hinge = (d.at + d.width / 2 - 0.03, y, d.line)
        leaf_centre = (-leaf_w / 2, leaf_h / 2, 0)
        leaf_size = (leaf_w, leaf_h, DOOR_LEAF_T)
        handle = (-leaf_w + 0.1, 1.0, 0)
        faces_axis = 2
        opens_away = False
    else:
        into = plan.ROOM[d.swing]
        forward = 1 if into.x0 >= d.line - 1e-6 else -1  # leaf along +z swings into +x
        hinge = (d.line, y, d.at - forward * (d.width / 2 - 0.03))
        leaf_centre = (0, leaf_h / 2, forward * leaf_w / 2)
        leaf_size = (DOOR_LEAF_T, leaf_h, leaf_w)
        handle = (0, 1.0, forward * (leaf_w - 0.1))
        faces_axis = 0
        opens_away = True  # dir: always the same way
    # The leaf's model lies across x with its faces along z: turned a quarter for a leaf along z.
    leaf_yaw = 0 if d.axis == "z" else 90
    parts = [model(ids, f"{d.name} leaf", "door_leaf", leaf_centre, (0, leaf_yaw, 0), surface="wood")]
    for side in (-1, 1):
        off = [0, 0, 0]
        off[faces_axis] = side * DOOR_LEAF_T / 2
        # The knob stands out along its +z: turned to face away from the leaf on each side.
        yaw = (0 if side > 0 else 180) if d.axis == "z" else (90 if side > 0 else -90)
        parts.append(model(ids, f"{d.name} handle {side}", "door_knob", tuple(h + o for h, o in zip(handle, off)),
                           (0, yaw, 0), shadows=False))
    fields = {"dir": opens_away, "Zaxis": False, "Sprite": DOOR_SPRITE,
              "unlockSprite": DOOR_UNLOCK_SPRITE, "lockedSprite": DOOR_LOCKED_SPRITE}
    if d.key:
        lock_pos = list(handle)
        lock_pos[1] -= 0.15
        # A padlock on each face of the leaf: turned so that its faces lie along the leaf.
        rot = (0, 0, 0) if d.axis == "z" else (0, 90, 0)
        lock_obj, lock_id = padlock(ids, f"{d.name} padlock", d.key, tuple(lock_pos), rot, faces=(-1, 1))
        parts.append(lock_obj)
        fields["lockObject"] = lock_id
    comp = component(ids, "Door", fields)
    return obj(ids, d.name, hinge, comps=[box_collider(leaf_size, leaf_centre), comp], children=parts)


def door_frame(ids, d):
    """The casing round a door's opening, on both faces of its wall. It stays put
    while the leaf swings, so it is an object of its own beside the door."""
    if abs(d.width - plan.DOOR_W) > 1e-6:
        raise ValueError(f"{d.name}: the frame's model fits openings {plan.DOOR_W} m wide")  # plan.py's doors all are
    y = plan.ROOM[d.a].y
    at = (d.at, y, d.line) if d.axis == "z" else (d.line, y, d.at)
    return model(ids, f"{d.name} frame", "door_frame", at, (0, 0 if d.axis == "z" else 90, 0), surface="wood")


def chest(ids, c):
    """A chest: a hollow box whose lid (path "Lid") the animator opens, the point
    where its loot waits and the point where a padlock hangs."""
    _, h, dpt = CHEST_SIZE
    y = plan.ROOM[c.room].y
    loot, lock = ids(), ids()
    animator = component(ids, "Animator", {"ControllerAsset": CHEST_ANIMATOR})
    body = [model(ids, "Body", "chest_body", surface="wood")]
    lid = obj(ids, "Lid", (0, h, -dpt / 2), children=[model(ids, "Lid board", "chest_lid", surface="wood")])
    points = [obj(ids, "Loot point", (0, 0.04, 0), oid=loot),
              obj(ids, "Lock point", (0, h - 0.14, dpt / 2 + 0.01), oid=lock)]
    chest_c = component(ids, "LootChest", {"pointForLoot": loot, "pointForLock": lock, "animator": animator["id"],
                                            "Sprite": CHEST_SPRITE})
    return obj(ids, c.name, (c.x, y, c.z), (0, c.yaw, 0),
               comps=[box_collider(CHEST_SIZE, (0, h / 2, 0)), animator, chest_c],
               children=body + [lid] + points), loot


def chest_animator():
    """Closed and Open poses of the lid. "Reset" may also fire on a closed chest
    (a run ends before it was opened): the Closed state takes it itself, so a
    stale trigger never slams a later opening shut."""
    return {
        "Parameters": [{"Name": "Opened", "Type": "Bool"}, {"Name": "Reset", "Type": "Trigger"}],
        "DefaultState": "Closed",
        "States": [
            {"Name": "Closed", "Curves": [{"Path": "Lid", "Keys": [{"Rotation": [0, 0, 0]}]}]},
            {"Name": "Open", "Curves": [{"Path": "Lid", "Keys": [
                {"Time": 0, "Rotation": [0, 0, 0]}, {"Time": 0.3, "Rotation": [-40, 0, 0]},
                {"Time": 0.8, "Rotation": [-105, 0, 0]}]}]}],
        "Transitions": [
            {"From": "Any", "To": "Closed", "Duration": 0, "CanTransitionToSelf": True,
             "Conditions": [{"Parameter": "Reset", "Mode": "If"}]},
            {"From": "Closed", "To": "Open", "Duration": 0, "Conditions": [{"Parameter": "Opened", "Mode": "If"}]},
            {"From": "Open", "To": "Closed", "Duration": 0.2, "Conditions": [{"Parameter": "Opened", "Mode": "IfNot"}]}]}


def write_chest_animator():
    path = os.path.join(ASSETS, CHEST_ANIMATOR)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(chest_animator(), f, indent=1)
        f.write("\n")


# The items' object names start with their list's name: "Hidden 3 MapPart".
LIST_NAMES = ("Hidden", "Locked room", "Chest", "Locked chest")


def item_name(list_name, index, kind):
    return f"{list_name} {index} {kind}"


def chest_lock_name(index, key):
    return f"Chest padlock {index} {key}"


def chest_points(c):
    """World positions of a chest's loot point and lock point."""
    w, h, dpt = CHEST_SIZE
    y = plan.ROOM[c.room].y
    a = math.radians(c.yaw)
    lz = dpt / 2 + 0.01  # the lock point sits on the front, local +z
    return (c.x, y + 0.04, c.z), (c.x + lz * math.sin(a), y + h - 0.14, c.z + lz * math.cos(a))


def _yaw(i):
    return (i * 67) % 360


def build(ids):
    """The level's interactive objects and what the rest of the game scene needs of them."""
    out = LevelObjects()
    kinds_ids = {}

    def add(kind, cid):
        kinds_ids.setdefault(kind, []).append(cid)

    hide_pts = [obj(ids, f"Hide point {i} ({p.room})", point_position(p)) for i, p in enumerate(plan.HIDE_POINTS)]
    locked_pts = [obj(ids, f"Locked hide point {i} ({p.room})", point_position(p))
                  for i, p in enumerate(plan.LOCKED_HIDE_POINTS)]

    chests, loot_points = [], []
    for c in plan.CHESTS:
        o, loot = chest(ids, c)
        chests.append(o)
        loot_points.append(chest_points(c)[0])

    items, lists = [], {}
    # Until the first placement each item waits at a place of its own list.
    for list_name, kinds, places in (
            (LIST_NAMES[0], plan.HIDE_ITEMS, [point_position(p) for p in plan.HIDE_POINTS]),
            (LIST_NAMES[1], plan.LOCKED_HIDE_ITEMS, [point_position(p) for p in plan.LOCKED_HIDE_POINTS]),
            (LIST_NAMES[2], plan.CHEST_ITEMS, loot_points),
            (LIST_NAMES[3], plan.LOCKED_CHEST_ITEMS, loot_points[::-1])):
        ids_here = []
        for i, kind in enumerate(kinds):
            o, cid = item(ids, item_name(list_name, i, kind), kind, places[i % len(places)], _yaw(len(items)))
            items.append(o)
            ids_here.append(cid)
            add(kind, cid)
        lists[list_name] = ids_here

    locks, lock_ids = [], []
    for i, key in enumerate(plan.CHEST_LOCKS):
        o, lid = padlock(ids, chest_lock_name(i, key), key, (0, -10, 0), active=False)
        locks.append(o)
        lock_ids.append(lid)

    shotgun_point = ids()
    shotgun_pos = point_position(plan.SHOTGUN_POINT)
    shotgun, shotgun_id = item(ids, "Shotgun", "Shotgun", shotgun_pos, 90, active=False)
    add("Shotgun", shotgun_id)
    full_can, full_id = item(ids, "Fuel can (full)", "FuelFull", point_position(plan.FULL_CAN), 20, active=False)
    add("FuelFull", full_id)
    barrel = obj(ids, "Barrel", point_position(plan.BARREL), comps=[
        box_collider((1.5, 1.6, 1.5), (0, 0.8, 0), trigger=True),
        {"type": "BarrelFuel", "fields": {"items": kinds_ids["FuelEmpty"] + kinds_ids["Shlang"], "activeItem": full_id}}])

    doors = [door(ids, d) for d in plan.DOORS if d.leaf]
    frames = [door_frame(ids, d) for d in plan.DOORS if d.leaf]

    manager = obj(ids, "ItemManager", comps=[{"type": "ItemManager", "fields": {
        "locks": lock_ids,
        "itemsForHide": lists["Hidden"],
        "itemsForLockedHide": lists["Locked room"],
        "itemsForChests": lists["Chest"],
        "itemsForLockedChests": lists["Locked chest"],
        "itemsForRocks": [],
        "hidePoints": [o["id"] for o in hide_pts],
        "lockedHidePoints": [o["id"] for o in locked_pts]}}])

    out.objects = [
        manager,
        obj(ids, "Items", children=items + [shotgun, full_can]),
        obj(ids, "HidePoints", children=hide_pts),
        obj(ids, "LockedHidePoints", children=locked_pts),
        obj(ids, "Doors", children=doors),
        obj(ids, "Door frames", children=frames),
        obj(ids, "Chests", children=chests),
        obj(ids, "ChestLocks", children=locks),
        barrel,
        obj(ids, "Shotgun point", shotgun_pos, oid=shotgun_point),
    ]
    out.shotgun = shotgun_id
    out.shotgun_point = shotgun_point
    out.map_pieces = kinds_ids["MapPart"]
    out.player_start = plan.PLAYER_START
    out.gruth_start = plan.GRUTH_START
    out.difficulties = plan.DIFFICULTIES
    out.search_points = [point_position(p) for p in plan.SEARCH_POINTS]
    out.end_zones = list(plan.END_ZONES)
    out.item_ids = kinds_ids
    return out


if __name__ == "__main__":
    write_chest_animator()
    print("chest animator written to", os.path.normpath(os.path.join(ASSETS, CHEST_ANIMATOR)))
