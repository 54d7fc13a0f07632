"""The static house of "MainLocation": floors, walls with their door openings,
ceilings, the stairs, furniture, light fittings and the yard, all drawn from
plan.py. Everything that Gruth must walk on or around sits below the "House"
object, which the navigation bake takes; furniture is baked as an obstacle
only, so no table top becomes a walkable island.

Run it directly to rewrite assets/scenes/MainLocation.json:
    python3 tools/house/location.py
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

from house import level_objects, plan  # noqa: E402
from house.plan import DOOR_H, STOREY_FLOOR, STOREY_WALL, WALL_T  # noqa: E402
import props_catalogue  # noqa: E402
from house.scene import mesh, model, obj, solid, box_collider, renderer  # noqa: E402

SLAB = 0.2  # thickness of a floor between storeys

# Wall lines per storey: (axis, line, from, to). Axis "x": the wall stands at
# x = line and runs along z; axis "z": at z = line, along x.
WALLS = {
    0: [("z", 0, 0, 20), ("z", 14, 0, 20), ("x", 0, 0, 14), ("x", 20, 0, 14),
        ("x", 8, 0, 14), ("x", 12, 0, 14), ("z", 7, 0, 8), ("z", 8, 12, 20),
        ("z", 0, 20, 26), ("z", 8, 20, 26), ("x", 26, 0, 8)],
    1: [("z", 0, 0, 20), ("z", 14, 0, 20), ("x", 0, 0, 14), ("x", 20, 0, 14),
        ("x", 8, 0, 14), ("x", 12, 0, 14), ("z", 7, 0, 8), ("z", 6, 12, 20)],
}
# The yard's fence: (axis, line, from, to).
FENCE = [("x", -4, -12, 0), ("x", 30, -12, 0), ("z", -12, -4, 30), ("z", 0, -4, 0), ("z", 0, 26, 30)]


def storey_base(storey):
    """Where a storey's walls start: the floor, or under the slab above the storey below."""
    return STOREY_FLOOR[storey] - (SLAB if storey else 0)


def openings(storey, axis, line, lo, hi):
    """(from, to) of every door opening in one wall line."""
    out = []
    for d in plan.DOORS:
        if d.axis == axis and abs(d.line - line) < 1e-6 and plan.ROOM[d.a].storey == storey and lo < d.at < hi:
            out.append((d.at - d.width / 2, d.at + d.width / 2))
    return sorted(out)


def reach(storey, axis, line, at):
    """How far a wall of `storey` that runs along `line` up to `at` goes past
    `at`. Walls that meet must butt, not overlap: a wall's end face lying in
    the face of the wall it meets fights with it over the depth buffer. So a
    wall stops at the face of a wall it runs into, two walls in one line meet
    at the point, a corner belongs to the wall along x (axis "z"), and a free
    end covers the wall's own thickness."""
    eps = 1e-6
    across = [w for w in WALLS[storey] if w[0] != axis and abs(w[1] - at) < eps]
    before = any(w[2] < line - eps and w[3] >= line - eps for w in across)
    after = any(w[3] > line + eps and w[2] <= line + eps for w in across)
    if before and after:
        return -WALL_T / 2
    in_line = [w for w in WALLS[storey] if w[0] == axis and abs(w[1] - line) < eps and
               (abs(w[2] - at) < eps or abs(w[3] - at) < eps)]
    if len(in_line) > 1:  # this wall and the next one in its line
        return 0.0
    if before or after:
        return WALL_T / 2 if axis == "z" else -WALL_T / 2
    return WALL_T / 2


def wall_base(storey, axis, line, lo, hi):
    """Where a wall starts: under the slab where a wall of the storey below
    carries it, else on the floor, so that its foot never lies in the plane of
    the ceiling below."""
    if storey and not any(w[0] == axis and abs(w[1] - line) < 1e-6 and w[2] <= lo and w[3] >= hi
                          for w in WALLS.get(storey - 1, [])):
        return STOREY_FLOOR[storey]
    return storey_base(storey)


def wall_line(ids, name, storey, axis, line, lo, hi, material="plaster"):
    """A wall with its openings: solid pieces between them, a lintel over each."""
    base = wall_base(storey, axis, line, lo, hi)
    height = STOREY_FLOOR[storey] + STOREY_WALL[storey] - base
    cuts = openings(storey, axis, line, lo, hi)
    pieces, start = [], lo - reach(storey, axis, line, lo)
    for a, b in cuts:
        pieces.append((start, a, base, height))
        start = b
    pieces.append((start, hi + reach(storey, axis, line, hi), base, height))
    door_top = STOREY_FLOOR[storey] + DOOR_H
    pieces += [(a, b, door_top, base + height - door_top) for a, b in cuts]
    parts = []
    for i, (a, b, y, h) in enumerate(pieces):
        if b - a < 0.05:
            continue
        mid = (a + b) / 2
        if axis == "z":
            pos, size = (mid, y + h / 2, line), (b - a, h, WALL_T)
        else:
            pos, size = (line, y + h / 2, mid), (WALL_T, h, b - a)
        parts.append(solid(ids, f"{name} {i}", pos, size, material))
    return parts


def walls(ids):
    out = []
    for storey, lines in WALLS.items():
        for axis, line, lo, hi in lines:
            # A wall takes the material of the rooms it faces, plaster where they differ.
            mid = (lo + hi) / 2
            x, z = (line, mid) if axis == "x" else (mid, line)
            faces = {r.walls for r in plan.ROOMS if r.storey == storey and not r.outdoor and
                     r.x0 - 0.01 <= x <= r.x1 + 0.01 and r.z0 - 0.01 <= z <= r.z1 + 0.01}
            material = faces.pop() if len(faces) == 1 else "plaster"
            out += wall_line(ids, f"Wall {storey}{axis}{line} {lo}-{hi}", storey, axis, line, lo, hi, material)
    return out


def rect_minus(x0, z0, x1, z1, hole):
    """A rectangle less a hole inside it, as up to four rectangles."""
    hx0, hz0, hx1, hz1 = hole
    if hx1 <= x0 or hx0 >= x1 or hz1 <= z0 or hz0 >= z1:
        return [(x0, z0, x1, z1)]
    hx0, hz0, hx1, hz1 = max(hx0, x0), max(hz0, z0), min(hx1, x1), min(hz1, z1)
    out = [(x0, z0, x1, hz0), (x0, hz1, x1, z1), (x0, hz0, hx0, hz1), (hx1, hz0, x1, hz1)]
    return [r for r in out if r[2] - r[0] > 0.01 and r[3] - r[1] > 0.01]


def floors(ids):
    """Every room's floor; between the storeys the floor sits on a ceiling board."""
    s = plan.STAIRS
    well = (s["x0"] - 0.1, s["z0"], s["x1"] + WALL_T, s["z1"])
    out = []
    for r in plan.ROOMS:
        rects = rect_minus(r.x0, r.z0, r.x1, r.z1, well) if r.storey == 1 else [(r.x0, r.z0, r.x1, r.z1)]
        for i, (x0, z0, x1, z1) in enumerate(rects):
            cx, cz, w, d = (x0 + x1) / 2, (z0 + z1) / 2, x1 - x0, z1 - z0
            top = r.y
            if r.storey == 0:
                out.append(solid(ids, f"{r.name} floor {i}", (cx, top - SLAB / 2, cz), (w, SLAB, d), r.floor))
            else:
                out.append(solid(ids, f"{r.name} floor {i}", (cx, top - SLAB / 4, cz), (w, SLAB / 2, d), r.floor))
                out.append(solid(ids, f"{r.name} ceiling below {i}", (cx, top - SLAB * 3 / 4, cz), (w, SLAB / 2, d),
                                 "ceiling"))
    return out


def roofs(ids):
    """The ceilings at the top of the house and the garage: outside the bake, so
    their tops never become walkable."""
    x0, z0, x1, z1 = plan.HOUSE
    top = STOREY_FLOOR[1] + STOREY_WALL[1]
    g0, gz0, g1, gz1 = plan.GARAGE
    return obj(ids, "Roof", children=[
        solid(ids, "Upper ceiling", ((x0 + x1) / 2, top + 0.1, (z0 + z1) / 2), (x1 - x0 + WALL_T, 0.2, z1 - z0 + WALL_T),
              "ceiling"),
        # The garage's ceiling stops at the house's wall above it rather than running into it.
        solid(ids, "Garage ceiling", ((g0 + g1 + WALL_T) / 2, STOREY_WALL[0] + 0.1, (gz0 + gz1) / 2),
              (g1 - g0, 0.2, gz1 - gz0 + WALL_T), "ceiling")])


def stairs(ids):
    """Solid steps from the hall up to the landing and a railing round the well."""
    s = plan.STAIRS
    w = s["x1"] - s["x0"]
    cx = (s["x0"] + s["x1"]) / 2
    out = []
    for i in range(s["steps"]):
        top = (i + 1) * s["rise"]
        z = s["z0"] + (i + 0.5) * s["tread"]
        out.append(solid(ids, f"Step {i + 1}", (cx, top / 2, z), (w, top, s["tread"]), "wood"))
    y = STOREY_FLOOR[1]
    rail_x = s["x0"] - 0.1
    length = s["z1"] - s["z0"]
    # The end board takes the corner and the side butts against it, like the walls.
    out.append(solid(ids, "Railing side", (rail_x, y + 0.5, s["z0"] + 0.04 + (length - 0.04) / 2),
                     (0.08, 1.0, length - 0.04), "wood"))
    out.append(solid(ids, "Railing end", ((rail_x - 0.04 + s["x1"]) / 2, y + 0.5, s["z0"]),
                     (s["x1"] - rail_x + 0.04, 1.0, 0.08), "wood"))
    out.append(solid(ids, "Banister", (s["x0"] + 0.03, 0.9 + 1.6, s["z0"] + length / 2), (0.06, 0.06, length + 0.3),
                     "wood", rot=(-35.5, 0, 0)))
    return out


FENCE_T = 0.15


def fence_reach(axis, at):
    """How far a fence goes past its end at `at`, so that fences butt like the
    walls do: a corner belongs to the fence along z (axis "x"), and a fence
    that runs into the house stops at the wall's face."""
    if any(f[0] != axis and f[1] == at for f in FENCE):
        return FENCE_T / 2 if axis == "x" else -FENCE_T / 2
    return -WALL_T / 2


def fence(ids):
    out = []
    for i, (axis, line, lo, hi) in enumerate(FENCE):
        lo, hi = lo - fence_reach(axis, lo), hi + fence_reach(axis, hi)
        mid, length = (lo + hi) / 2, hi - lo
        pos, size = ((line, 1.1, mid), (FENCE_T, 2.2, length)) if axis == "x" else \
            ((mid, 1.1, line), (length, 2.2, FENCE_T))
        out.append(solid(ids, f"Fence {i}", pos, size, "wood"))
    return out


# ---- furniture: each piece is one group of prop models with one collider around it ----

def modelled(ids, name, x, y, z, yaw, size, models, centre=None):
    """A piece of furniture drawn by prop models [(model, house material for its texture or None)],
    with one box collider of `size` round it."""
    centre = centre or (0, size[1] / 2, 0)
    children = [model(ids, f"{name} {m.split('_')[-1] if len(models) > 1 else 'model'}", m, surface=surface)
                for m, surface in models]
    return obj(ids, name, (x, y, z), (0, yaw, 0), comps=[box_collider(size, centre)], children=children)


def _sized(table, size):
    """The model of a parameterised piece built at `size` (tools/props_catalogue.py lists the sizes built)."""
    for name, built in table.items():
        if built == size:
            return name
    raise ValueError(f"no model is built at {size}: add it to tools/props_catalogue.py and run tools/props_blender.py")


def table(ids, name, x, y, z, w, d, h=0.8, yaw=0):
    return modelled(ids, name, x, y, z, yaw, (w, h, d), [(_sized(props_catalogue.TABLES, (w, d, h)), "wood")])


def chair(ids, name, x, y, z, yaw):
    return modelled(ids, name, x, y, z, yaw, (0.45, 0.9, 0.45), [("chair", "wood")])


def armchair(ids, name, x, y, z, yaw):
    """An upholstered armchair, its back at -z; its collider is the small chair's of old, which the bot's runs know."""
    return modelled(ids, name, x, y, z, yaw, (0.45, 0.9, 0.45), [("armchair", "fabric")])


def bed(ids, name, x, y, z, yaw, w=1.6, length=2.1):
    """A bed, its head at -z: a wooden frame and its bedding."""
    made = _sized(props_catalogue.BEDS, (w, length))
    return modelled(ids, name, x, y, z, yaw, (w, 0.55, length), [(made + "_frame", "wood"), (made + "_bedding", "fabric")])


def wardrobe(ids, name, x, y, z, yaw, w=1.4):
    """A wardrobe, its doors facing +z."""
    return modelled(ids, name, x, y, z, yaw, (w, 2.1, 0.6), [(_sized(props_catalogue.WARDROBES, w), "wood")])


def shelf(ids, name, x, y, z, yaw, w=1.2, h=1.8, books=True):
    """Open shelves against a wall behind them (-z): the wooden frame and what stands on it."""
    made = _sized({n: (sw, sh) for n, (sw, sh, _) in props_catalogue.SHELVES.items()}, (w, h))
    assert (props_catalogue.SHELVES[made][2] != "tins") == books, made
    return modelled(ids, name, x, y, z, yaw, (w, h, 0.36), [(made + "_frame", "wood"), (made + "_contents", "plaster")])


def cabinet(ids, name, x, y, z, yaw, w, h, d):
    """A cabinet of the size built (the counter, cooker and refrigerator too), its front to +z."""
    made = _sized({n: size for n, (size, _, _) in props_catalogue.CABINETS.items()}, (w, h, d))
    return modelled(ids, name, x, y, z, yaw, (w, h, d), [(made, props_catalogue.CABINETS[made][2])])


def bathtub(ids, name, x, y, z, yaw):
    # The enamel worn with rust: the house's rusty metal over the tub's own white.
    return modelled(ids, name, x, y, z, yaw, (1.8, 0.6, 0.8), [("bathtub", "rusty_metal")])


def sofa(ids, name, x, y, z, yaw, w=2.4):
    """A sofa, its back at -z. The collider stops at the seat, so that what lies
    on the cushions meets the view's probe first."""
    return modelled(ids, name, x, y, z, yaw, (w, 0.45, 0.9), [(_sized({n: s[0] for n, s in props_catalogue.SOFAS.items()}, w), "fabric")])


def toilet(ids, name, x, y, z, yaw):
    # The glaze crazed and stained: the house's plaster laid over the porcelain (the rusty metal the
    # tub takes turns white porcelain orange in the torch).
    return modelled(ids, name, x, y, z, yaw, (0.45, 0.8, 0.65), [("toilet", "plaster")])


def sink(ids, name, x, y, z, yaw):
    return modelled(ids, name, x, y, z, yaw, (0.6, 0.9, 0.45), [("sink", "plaster")])


def cot(ids, name, x, y, z, yaw):
    """A child's cot: its painted frame and the bedding in it."""
    return modelled(ids, name, x, y, z, yaw, (1.3, 0.9, 0.7), [("cot_frame", "wood"), ("cot_bedding", "fabric")])


def car(ids, name, x, y, z):
    return modelled(ids, name, x, y, z, 0, (4.2, 1.45, 1.9), [("car", None)])


def drum(ids, name, x, y, z):
    return modelled(ids, name, x, y, z, 0, (0.62, 0.9, 0.62), [("barrel", "rusty_metal")])


def furniture(ids):
    """The rooms' furniture; hide points on surfaces match these heights."""
    y1 = STOREY_FLOOR[1]
    f = [
        # Kitchen.
        cabinet(ids, "Kitchen counter", 0.45, 0, 2.5, 90, 4.0, 0.95, 0.7),
        cabinet(ids, "Stove", 0.45, 0, 5.0, 90, 0.7, 0.9, 0.7),
        cabinet(ids, "Fridge", 7.4, 0, 0.45, 0, 0.8, 1.8, 0.7),
        table(ids, "Kitchen table", 4.0, 0, 3.5, 1.6, 1.0),
        chair(ids, "Kitchen chair 1", 4.0, 0, 2.6, 0), chair(ids, "Kitchen chair 2", 4.0, 0, 4.4, 180),
        chair(ids, "Kitchen chair 3", 2.8, 0, 3.5, 90),
        # Dining room.
        table(ids, "Dining table", 3.0, 0, 10.6, 2.2, 1.1),
        chair(ids, "Dining chair 1", 2.4, 0, 9.7, 0), chair(ids, "Dining chair 2", 3.6, 0, 9.7, 0),
        chair(ids, "Dining chair 3", 2.4, 0, 11.5, 180), chair(ids, "Dining chair 4", 3.6, 0, 11.5, 180),
        chair(ids, "Dining chair 5", 1.5, 0, 10.6, 90),
        cabinet(ids, "Sideboard", 7.0, 0, 13.6, 180, 1.6, 1.0, 0.5),
        shelf(ids, "Dining shelf", 0.3, 0, 8.5, 90),
        # Living room.
        sofa(ids, "Sofa", 15.0, 0, 0.55, 0),
        table(ids, "Coffee table", 15.0, 0, 2.3, 1.2, 0.6, h=0.45),
        cabinet(ids, "Gun cabinet", 19.6, 0, 5.0, -90, 1.4, 0.5, 0.6),
        shelf(ids, "Living room shelf", 19.7, 0, 2.0, -90),
        armchair(ids, "Armchair", 17.5, 0, 1.0, -30),
        # Study.
        table(ids, "Desk", 16.0, 0, 12.9, 1.6, 0.8),
        chair(ids, "Desk chair", 16.0, 0, 12.1, 180),
        shelf(ids, "Bookcase 1", 19.7, 0, 10.0, -90, w=1.6, h=2.2),
        shelf(ids, "Bookcase 2", 14.0, 0, 13.7, 180, w=1.6, h=2.2),
        # Garage.
        cabinet(ids, "Workbench", 21.7, 0, 7.5, 180, 2.6, 0.85, 0.7),
        shelf(ids, "Garage shelf", 25.7, 0, 6.0, -90, w=1.4, books=False),
        drum(ids, "Fuel barrel", plan.BARREL.x, 0, plan.BARREL.z),
        # Hall and landing.
        cabinet(ids, "Hall console", 8.35, 0, 7.0, 90, 1.0, 0.8, 0.4),
        cabinet(ids, "Landing cabinet", 9.3, y1, 13.7, 180, 1.0, 0.8, 0.4),
        # Bedroom.
        bed(ids, "Bed", 1.15, y1, 4.5, 90),
        cabinet(ids, "Chest of drawers", 3.8, y1, 0.35, 0, 1.2, 0.7, 0.5),
        wardrobe(ids, "Bedroom wardrobe", 0.4, y1, 1.6, 90),
        # Nursery.
        cot(ids, "Cot", 2.0, y1, 13.0, 0),
        chair(ids, "Rocking chair", 6.0, y1, 12.0, 200),
        shelf(ids, "Toy shelf", 0.3, y1, 9.5, 90, w=1.0, h=1.2),
        # Bathroom.
        bathtub(ids, "Bathtub", 17.0, y1, 0.5, 0),
        toilet(ids, "Toilet", 12.5, y1, 0.5, 0),
        sink(ids, "Sink", 14.5, y1, 5.7, 180),
        # Master bedroom.
        bed(ids, "Double bed", 15.0, y1, 12.6, 180, w=2.0),
        wardrobe(ids, "Wardrobe", 19.6, y1, 9.5, -90, w=1.8),
        cabinet(ids, "Dresser", 17.5, y1, 13.7, 180, 1.2, 0.8, 0.45),
        # Yard.
        car(ids, "Car", plan.CAR[0], 0, plan.CAR[1]),
        cabinet(ids, "Woodpile", 28.5, 0, -6.0, 90, 3.0, 1.1, 1.0),
    ]
    # The chests themselves belong to the game scene; their footprints here keep
    # Gruth's paths clear of them.
    for c in plan.CHESTS:
        w, h, d = level_objects.CHEST_SIZE
        f.append(obj(ids, f"{c.name} footprint", (c.x, plan.ROOM[c.room].y, c.z), (0, c.yaw, 0),
                     comps=[box_collider((w, h, d), (0, h / 2, 0))]))
    return f


# Stains where the story's lines say there are some: oil on the garage floor
# by the workbench and where a car stood, blood on the study floor by the desk
# and smeared on its wall. (name, material, centre, size, turn about the
# normal, on the floor or on a wall facing the way given by its yaw).
DECALS = [
    ("Oil pool", "oil_stain", (22.6, 0, 3.6), 1.8, 20, None),
    ("Oil drips", "oil_stain", (21.8, 0, 6.4), 0.8, 75, None),
    ("Oil spill", "oil_stain", (24.4, 0, 5.6), 1.1, 140, None),
    ("Blood pool", "blood", (16.3, 0, 11.0), 1.6, 200, None),
    ("Blood trail", "blood", (13.6, 0, 11.6), 0.9, 170, None),
    ("Blood smear", "blood", (20 - WALL_T / 2, 1.1, 11.9), 0.7, 80, -90),
]
DECAL_LIFT = 0.006  # m off the surface: clear of it for the depth test, too little to see


def decals(ids):
    out = []
    for name, material, (x, y, z), size, turn, wall_yaw in DECALS:
        if wall_yaw is None:  # flat on the floor
            out.append(mesh(ids, name, (x, y + DECAL_LIFT, z), (size, size, 1), material, "Quad", rot=(90, turn, 0),
                            shadows=False))
        else:  # upright, its face towards the room
            yaw = math.radians(wall_yaw)
            out.append(mesh(ids, name, (x + math.sin(yaw) * DECAL_LIFT, y, z + math.cos(yaw) * DECAL_LIFT),
                            (size, size, 1), material, "Quad", rot=(0, wall_yaw, turn), shadows=False))
    return out


LIGHTS = [
    # (name, position, colour, intensity, range); a bulb hangs under each one.
    ("Hall bulb", (9.5, 2.6, 2.5), (1.0, 0.65, 0.35), 1.4, 7),
    ("Kitchen bulb", (4.0, 2.6, 3.5), (0.9, 0.8, 0.55), 1.0, 7),
    ("Living room lamp", (17.6, 1.4, 1.2), (1.0, 0.5, 0.3), 1.0, 6),
    ("Study lamp", (16.5, 1.1, 13.1), (1.0, 0.6, 0.35), 1.2, 5),
    ("Garage bulb", (23.0, 2.6, 4.0), (0.8, 0.85, 0.9), 0.9, 7),
    ("Landing bulb", (9.3, 5.6, 11.5), (1.0, 0.6, 0.3), 1.0, 7),
    ("Bedroom bulb", (4.0, 5.6, 3.5), (0.9, 0.55, 0.35), 0.7, 6),
    ("Bathroom bulb", (16.0, 5.6, 3.0), (0.7, 0.9, 0.8), 0.8, 6),
    ("Yard lamp", (10.5, 2.6, -0.5), (1.0, 0.7, 0.4), 1.2, 9),
]


def lights(ids):
    out = [obj(ids, "Moonlight", rot=(50, -30, 0), comps=[{"type": "Light", "fields": {
        "Type": "Directional", "Color": [0.35, 0.4, 0.6], "Intensity": 0.15}}])]
    for name, pos, colour, intensity, reach in LIGHTS:
        fitting = [mesh(ids, f"{name} glass", (0, 0, 0), (0.1, 0.13, 0.1), "bulb", "Sphere", shadows=False)]
        if pos[1] > 2 and "Yard" not in name:  # hangs from the ceiling on a cord
            ceiling = STOREY_FLOOR[1] + STOREY_WALL[1] if pos[1] > STOREY_FLOOR[1] else STOREY_WALL[0]
            cord = ceiling - pos[1]
            fitting.append(mesh(ids, f"{name} cord", (0, cord / 2, 0), (0.015, cord, 0.015), "plastic", shadows=False))
        out.append(obj(ids, name, pos, comps=[{"type": "Light", "fields": {
            "Type": "Point", "Color": list(colour), "Intensity": intensity, "Range": reach}}], children=fitting))
    return out


def build(ids):
    """The scene objects of "MainLocation"."""
    nav = obj(ids, "Navigation", comps=[{"type": "NavMeshBuildSettings", "fields": {
        "AgentRadius": 0.35, "AgentHeight": 1.9, "AgentClimb": 0.3, "AgentSlope": 40}}])
    house = obj(ids, "House", comps=[{"type": "NavMeshStatic"}], children=[
        obj(ids, "Floors", children=floors(ids)),
        obj(ids, "Walls", children=walls(ids)),
        obj(ids, "Stairs", children=stairs(ids)),
        obj(ids, "Fence", children=fence(ids)),
        obj(ids, "Furniture", comps=[{"type": "NavMeshStatic", "fields": {"Area": 1}}], children=furniture(ids)),
    ])
    atmosphere = obj(ids, "Atmosphere", comps=[{"type": "RenderSettings", "fields": {
        "AmbientColor": [0.07, 0.07, 0.085, 1], "Fog": True, "FogColor": [0.015, 0.015, 0.02, 1],
        "FogDensity": 0.09}}])
    return [nav, house, roofs(ids), obj(ids, "Decals", children=decals(ids)), obj(ids, "Lights", children=lights(ids)),
            atmosphere]


def count(objects):
    return sum(1 + count(o["children"]) for o in objects)


def main():
    class Ids:
        n = 0

        def __call__(self):
            self.n += 1
            return self.n

    objects = build(Ids())
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "scenes", "MainLocation.json")
    with open(out, "w") as f:
        json.dump({"objects": objects}, f, indent=1)
        f.write("\n")
    print(f"MainLocation: {count(objects)} objects written to {os.path.normpath(out)}")


if __name__ == "__main__":
    main()
