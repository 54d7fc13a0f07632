"""The house cut into cells for the renderer: one box per room, a portal round
each door's opening and over the stair well. The renderer draws only what the
camera can see from its room through the open portals, and a room seen through
a doorway only within the part of the picture the doorway leaves; a door's
leaf shuts its portal while it is closed. So every opening between two rooms
must be a portal here, and every room but the yard (an outdoor cell: sight
leaves it over its walls) must be shut all round by walls, floor and ceiling
where it has none, or what lies beyond would vanish when looked at.
"""
from house import plan
from house.location import SLAB, WALL_T
from house.scene import obj

# Above the yard the sky reaches over the house: sight from the yard goes
# over the roof into space no cell holds, where everything is drawn.
YARD_TOP = 30.0
# How much of the opening a closed leaf may leave uncovered at each edge: the
# leaves are 3 cm short of the jambs and 4 cm of the lintel.
LEAF_GAP = 0.05


def _cell_height(room):
    """A storey's cell runs from under its floor to the next storey's floor,
    the top storey's to over the roof: the slab between two storeys lies in
    the cells of both, so the floor a room stands on is always in its cell."""
    if room.outdoor:
        return -1.0, YARD_TOP
    bottom = room.y - (0.5 if room.storey == 0 else SLAB)
    if room.storey + 1 < len(plan.STOREY_FLOOR):
        return bottom, plan.STOREY_FLOOR[room.storey + 1]
    return bottom, room.y + plan.STOREY_WALL[room.storey] + 0.5


def _find(objects, name):
    for o in objects:
        if o["name"] == name:
            return o
        found = _find(o.get("children", []), name)
        if found:
            return found
    return None


def cells(ids, scene_objects):
    """The "Cells" object. `scene_objects` is the scene so far, where each
    door's leaf is found by its name and its renderer given an id to refer to."""
    cell_ids, children = {}, []
    for r in plan.ROOMS:
        lo, hi = _cell_height(r)
        comp = ids()
        cell_ids[r.name] = comp
        fields = {"Size": [r.x1 - r.x0, round(hi - lo, 4), r.z1 - r.z0]}
        if r.outdoor:
            fields["Outdoor"] = True
        children.append(obj(ids, f"Cell {r.name}", ((r.x0 + r.x1) / 2, (lo + hi) / 2, (r.z0 + r.z1) / 2), comps=[
            {"type": "VisibilityCell", "id": comp, "fields": fields}]))
    depth = WALL_T + 0.02
    for d in plan.DOORS:
        y = plan.ROOM[d.a].y
        if d.axis == "z":
            pos, size = (d.at, y + plan.DOOR_H / 2, d.line), (d.width, plan.DOOR_H, depth)
        else:
            pos, size = (d.line, y + plan.DOOR_H / 2, d.at), (depth, plan.DOOR_H, d.width)
        fields = {"Size": [round(v, 4) for v in size], "CellA": cell_ids[d.a], "CellB": cell_ids[d.b]}
        if d.leaf:
            leaf = _find(scene_objects, f"{d.name} leaf")
            renderer = next(c for c in leaf["components"] if c["type"] == "MeshRenderer")
            renderer.setdefault("id", ids())
            fields.update({"Leaf": renderer["id"], "Gap": LEAF_GAP})
        children.append(obj(ids, f"Portal {d.name}", pos, comps=[{"type": "VisibilityPortal", "fields": fields}]))
    # The well over the stairs, as location.floors() cuts it out of the upper floor.
    s = plan.STAIRS
    x0, z0, x1, z1 = s["x0"] - 0.1, s["z0"], s["x1"] + WALL_T, s["z1"]
    for below, above in plan.STAIR_LINKS:
        top = plan.ROOM[above].y
        children.append(obj(ids, f"Portal stairs {below} to {above}", ((x0 + x1) / 2, top - SLAB / 2, (z0 + z1) / 2), comps=[
            {"type": "VisibilityPortal", "fields": {"Size": [round(x1 - x0, 4), SLAB + 0.04, round(z1 - z0, 4)],
                                                    "CellA": cell_ids[below], "CellB": cell_ids[above]}}]))
    return obj(ids, "Cells", children=children)
