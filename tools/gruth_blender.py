"""Builds Gruth's skinned body in Blender and writes it as glTF (assets/models/gruth.glb).

Run headless:
    blender -b --factory-startup --python-exit-code 1 -P tools/gruth_blender.py -- assets/models/gruth.glb

The body is one skin: a skeleton of points with radii, wrapped by Blender's
Skin modifier and smoothed twice (gaunt limbs, a narrow chest, hands with long
fingers). The head is a stretched sphere pushed in at the eyes and cheeks,
with a heavy jaw and a slit of a mouth; the eyes sit deep in their sockets and
glow faintly, so the flashlight finds them. A long coat hangs from the chest to
below the knees in folds. The machete is rigid in the right hand.

Every vertex is weighted to at most four of the joints in tools/gruth_rig.py,
by its distance to the bones (each side's arm only to that arm, the head and
the machete rigidly). The game moves the joints with its animator, so the file
carries no clips: only the mesh, its materials, the armature and the weights.

Everything is seeded or closed-form, so the same script writes the same file.
"""
import math
import os
import sys

import bpy
from mathutils import Vector

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gruth_rig  # noqa: E402

# name -> base colour, roughness, emission (the game's materials are colour, roughness and glow)
MATERIALS = {
    # The figure has no texture to darken it as the house's surfaces are darkened, so its colours sit
    # lower than theirs, or the skin burns white in the torch.
    "Skin": ((0.33, 0.31, 0.27, 1), 0.65, None),
    "Coat": ((0.11, 0.1, 0.09, 1), 0.95, None),  # darkened again by its wear (paint_wear)
    "Trousers": ((0.11, 0.105, 0.095, 1), 0.95, None),
    "Boots": ((0.04, 0.035, 0.03, 1), 0.7, None),
    "Socket": ((0.03, 0.02, 0.02, 1), 0.9, None),
    # Bright enough to throw the torch back, and a faint glow of their own in the dark.
    "Eye": ((0.95, 0.9, 0.6, 1), 0.1, (0.3, 0.26, 0.06)),
    "Teeth": ((0.45, 0.4, 0.28, 1), 0.4, None),
    "Blade": ((0.55, 0.53, 0.5, 1), 0.3, None),
    "Rust": ((0.35, 0.18, 0.09, 1), 0.8, None),
    "Handle": ((0.22, 0.14, 0.08, 1), 0.8, None),
}


def game_to_blender(p):
    """The game's frame (y up, facing +z, left at -x) to Blender's (z up, facing -y)."""
    x, y, z = p
    return Vector((-x, -z, y))


def clear_scene():
    for o in list(bpy.data.objects):
        bpy.data.objects.remove(o, do_unlink=True)
    for block in (bpy.data.meshes, bpy.data.materials, bpy.data.armatures):
        for b in list(block):
            block.remove(b)


def make_materials():
    out = {}
    for name, (color, rough, glow) in MATERIALS.items():
        m = bpy.data.materials.new(name)
        m.use_nodes = True
        m.diffuse_color = color  # what Blender's own quick views show
        bsdf = m.node_tree.nodes["Principled BSDF"]
        bsdf.inputs["Base Color"].default_value = color
        bsdf.inputs["Roughness"].default_value = rough
        bsdf.inputs["Metallic"].default_value = 0.8 if name == "Blade" else 0.0
        if glow:
            bsdf.inputs["Emission"].default_value = (*glow, 1)
            bsdf.inputs["Emission Strength"].default_value = 1.0
        out[name] = m
    return out


def evaluated_copy(obj, name):
    """The object's mesh with its modifiers applied, as a new plain object."""
    deps = bpy.context.evaluated_depsgraph_get()
    mesh = bpy.data.meshes.new_from_object(obj.evaluated_get(deps))
    mesh.name = name
    new = bpy.data.objects.new(name, mesh)
    bpy.context.scene.collection.objects.link(new)
    bpy.data.objects.remove(obj, do_unlink=True)
    return new


# ---------------------------------------------------------------- the body


def body_skeleton():
    """Points (game frame) with radii (across, front to back) and the edges between them."""
    pts, edges = [], []

    def add(p, r, parent=None):
        pts.append((p, r))
        i = len(pts) - 1
        if parent is not None:
            edges.append((parent, i))
        return i

    pelvis = add((0, -0.02, 0), (0.15, 0.11))
    waist = add((0, 0.2, 0.0), (0.13, 0.09), pelvis)
    chest = add((0, 0.45, 0.01), (0.16, 0.1), waist)
    upper = add((0, 0.62, 0.0), (0.17, 0.09), chest)
    neck = add((0, 0.72, 0.02), (0.045, 0.045), upper)
    add((0, 0.83, 0.035), (0.04, 0.042), neck)
    for side in (-1, 1):
        sx = side
        shoulder = add((0.2 * sx, 0.64, 0), (0.06, 0.06), upper)
        arm = add((0.25 * sx, 0.62, 0), (0.05, 0.05), shoulder)
        elbow = add((0.28 * sx, 0.29, 0), (0.038, 0.038), arm)
        wrist = add((0.28 * sx, -0.05, 0.0), (0.026, 0.022), elbow)
        palm = add((0.285 * sx, -0.14, 0.0), (0.018, 0.04), wrist)
        # Four long fingers, a little curled, and a thumb.
        for f in range(4):
            z = -0.03 + 0.02 * f
            knuckle = add((0.29 * sx, -0.17, z), (0.009, 0.009), palm)
            mid = add((0.292 * sx, -0.245, z + 0.008), (0.008, 0.008), knuckle)
            add((0.29 * sx, -0.31 + 0.012 * abs(f - 1.5), z + 0.02), (0.006, 0.006), mid)
        thumb = add((0.28 * sx, -0.12, 0.04), (0.009, 0.009), palm)
        add((0.275 * sx, -0.19, 0.06), (0.007, 0.007), thumb)
        hip = add((0.11 * sx, -0.08, 0), (0.085, 0.085), pelvis)
        knee = add((0.12 * sx, -0.47, 0.01), (0.055, 0.058), hip)
        ankle = add((0.12 * sx, -0.87, -0.01), (0.04, 0.045), knee)
        heel = add((0.12 * sx, -0.92, -0.03), (0.042, 0.03), ankle)
        add((0.125 * sx, -0.925, 0.17), (0.045, 0.028), heel)
    return pts, edges


def build_body(mats):
    pts, edges = body_skeleton()
    mesh = bpy.data.meshes.new("Body")
    mesh.from_pydata([game_to_blender(p) for p, _ in pts], edges, [])
    obj = bpy.data.objects.new("Body", mesh)
    bpy.context.scene.collection.objects.link(obj)
    skin = obj.modifiers.new("Skin", "SKIN")
    skin.branch_smoothing = 0.4
    skin.use_smooth_shade = True
    data = mesh.skin_vertices[0].data
    for i, (_, (rx, rz)) in enumerate(pts):
        data[i].radius = (rx, rz)
    data[0].use_root = True
    sub = obj.modifiers.new("Smooth", "SUBSURF")
    sub.levels = sub.render_levels = 1
    obj = evaluated_copy(obj, "Body")
    for name in ("Coat", "Skin", "Trousers", "Boots"):
        obj.data.materials.append(mats[name])
    ids = {n: i for i, n in enumerate(("Coat", "Skin", "Trousers", "Boots"))}
    for poly in obj.data.polygons:
        c = poly.center  # Blender frame: game y is z, game |x| is |x|
        gy, gx = c.z, abs(c.x)
        if gy > 0.7 or (gx > 0.2 and gy < -0.04):
            poly.material_index = ids["Skin"]  # neck, hands and fingers
        elif gy < -0.86:
            poly.material_index = ids["Boots"]
        elif gy < 0.0 and gx < 0.22:
            poly.material_index = ids["Trousers"]
        else:
            poly.material_index = ids["Coat"]
    return obj


# ---------------------------------------------------------------- the head


def build_head(mats):
    bpy.ops.mesh.primitive_uv_sphere_add(segments=32, ring_count=22, radius=1.0)
    head = bpy.context.active_object
    head.name = "Head"
    centre = Vector(gruth_rig.absolute("Head")) + Vector((0, 0.07, 0.0))
    scale = Vector((0.112, 0.165, 0.13))
    eyes = [Vector((s * 0.4, 0.08, 0.92)).normalized() for s in (-1, 1)]  # unit-sphere frame: x across, y up, z ahead
    mouth = Vector((0, -0.52, 0.86)).normalized()

    def bump(p, at, radius):
        d = (p - at).length / radius
        return math.exp(-d * d)

    def shape(p):
        """A point of the unit sphere (game-like frame) to the head's surface, in metres from its centre."""
        push = 0.0
        for e in eyes:
            push -= 0.42 * bump(p, e, 0.3)
        brow = 0.16 * bump(p, Vector((0, 0.36, 0.93)), 0.45) * (1.0 if p.y > 0.25 else 0.3)
        push += brow
        for side in (-1, 1):
            push += 0.1 * bump(p, Vector((side * 0.68, -0.05, 0.72)), 0.2)   # cheekbones
            push -= 0.2 * bump(p, Vector((side * 0.62, -0.4, 0.62)), 0.28)   # hollows under them
            push -= 0.12 * bump(p, Vector((side * 0.93, 0.25, 0.2)), 0.35)   # sunken temples
        push += 0.2 * bump(p, Vector((0, -0.08, 1.0)), 0.14)                  # a thin nose
        push -= 0.2 * bump(p, mouth, 0.3) * max(0.0, 1 - abs(p.y - mouth.y) * 5)  # the slit of a mouth
        q = p * (1 + push)
        # A long skull, a narrow, forward jaw.
        if q.y < -0.2:
            t = min(1.0, (-q.y - 0.2) / 0.8)
            q.x *= 1.0 - 0.3 * t
            q.z += 0.18 * t * max(q.z, 0)
            q.y -= 0.12 * t
        if q.y > 0.35:
            q.x *= 1.0 - 0.15 * (q.y - 0.35)
        return Vector((q.x * scale.x, q.y * scale.y, q.z * scale.z)), push

    dark = {}
    for v in head.data.vertices:
        b = v.co
        p = Vector((-b.x, b.z, -b.y))
        q, push = shape(p)
        dark[v.index] = push < -0.22 or (push < -0.08 and abs(p.y - mouth.y) < 0.09 and p.z > 0.6)
        v.co = game_to_blender(centre + q)
    for poly in head.data.polygons:
        poly.use_smooth = True
    head.data.materials.append(mats["Skin"])
    head.data.materials.append(mats["Socket"])
    for poly in head.data.polygons:
        if sum(dark[i] for i in poly.vertices) >= 3:
            poly.material_index = 1
    parts = [head]
    # The eyes: small, pale, far back in the dark of the sockets.
    for e in eyes:
        bpy.ops.mesh.primitive_uv_sphere_add(segments=12, ring_count=8, radius=0.013)
        eye = bpy.context.active_object
        floor, _ = shape(e)
        eye.location = game_to_blender(centre + floor - Vector((0, 0, 0.004)))
        eye.data.materials.append(mats["Eye"])
        for poly in eye.data.polygons:
            poly.use_smooth = True
        parts.append(eye)
    # Long, uneven teeth bared in the slit.
    for i in range(7):
        bpy.ops.mesh.primitive_cube_add(size=1.0)
        tooth = bpy.context.active_object
        x = -0.027 + 0.009 * i
        at, _ = shape(Vector((x / scale.x, mouth.y, math.sqrt(max(0.0, 1 - mouth.y ** 2 - (x / scale.x) ** 2)))))
        tooth.scale = (0.0035, 0.003, 0.009 + 0.004 * ((i * 5) % 3))
        tooth.location = game_to_blender(centre + at + Vector((0, 0.002, 0.007)))
        tooth.data.materials.append(mats["Teeth"])
        parts.append(tooth)
    return parts


# ---------------------------------------------------------------- the coat


def build_coat(mats):
    """A tube from the chest to below the knees, open at the front below the waist, in folds."""
    rings, segments = 16, 40
    top, hem = 0.66, -0.62
    verts, faces = [], []
    for r in range(rings):
        t = r / (rings - 1)
        y = top + (hem - top) * t
        # The coat's outline: shoulders, a pinched waist, a flare to the hem.
        width = 0.19 - 0.05 * math.sin(min(t / 0.45, 1) * math.pi * 0.5) + 0.09 * max(0.0, t - 0.45) ** 1.3
        depth = 0.12 - 0.015 * t + 0.04 * max(0.0, t - 0.5)
        fold = 0.006 + 0.03 * max(0.0, t - 0.35) ** 1.2
        for s in range(segments):
            a = 2 * math.pi * s / segments
            # Folds: long vertical creases, deeper and wider apart towards the hem, a little irregular.
            crease = math.sin(a * 9 + 0.7 * math.sin(a * 3)) * fold + math.sin(a * 17 + 1.3) * fold * 0.3
            x = math.sin(a) * (width + crease)
            z = math.cos(a) * (depth + crease)
            verts.append(game_to_blender((x, y - 0.02 * math.cos(a * 2) * t, z + 0.0)))
    for r in range(rings - 1):
        for s in range(segments):
            a0 = 2 * math.pi * s / segments
            # Open at the front below the belt: the coat hangs apart over the trousers.
            y = top + (hem - top) * (r + 0.5) / (rings - 1)
            if y < 0.05 and (a0 < 2 * math.pi / segments * 3 or a0 > 2 * math.pi * (1 - 3.0 / segments)):
                continue
            i0 = r * segments + s
            i1 = r * segments + (s + 1) % segments
            faces.append((i0, i1, i1 + segments, i0 + segments))
    mesh = bpy.data.meshes.new("Coat")
    mesh.from_pydata(verts, [], faces)
    obj = bpy.data.objects.new("Coat", mesh)
    bpy.context.scene.collection.objects.link(obj)
    sol = obj.modifiers.new("Cloth", "SOLIDIFY")
    sol.thickness = 0.01
    obj = evaluated_copy(obj, "Coat")
    for poly in obj.data.polygons:
        poly.use_smooth = True
    obj.data.materials.append(mats["Coat"])
    return obj


# ---------------------------------------------------------------- the machete


def build_machete(mats):
    """Along +z from the Machete joint at rest: the grip in the fist, then a long, wide, rusted blade."""
    joint = Vector(gruth_rig.absolute("Machete"))
    parts = []
    bpy.ops.mesh.primitive_cylinder_add(vertices=10, radius=0.016, depth=0.15)
    grip = bpy.context.active_object
    grip.rotation_euler = (math.pi / 2, 0, 0)  # Blender's z axis to the game's z (Blender -y)
    grip.location = game_to_blender(joint + Vector((0, 0, 0.0)))
    grip.data.materials.append(mats["Handle"])
    parts.append(grip)
    # The blade: thin across x, its width along y (edge down), length along z, widening to a clipped tip.
    length, base_w, tip_w = 0.55, 0.05, 0.085
    verts, faces = [], []
    steps = 8
    for i in range(steps + 1):
        t = i / steps
        z = 0.08 + length * t
        w = base_w + (tip_w - base_w) * t
        back = 0.012
        edge = back - w
        if i == steps:
            edge = back - w * 0.35  # the clipped tip
        for x in (-0.003, 0.003):
            verts.append(game_to_blender(joint + Vector((x, back, z))))
            verts.append(game_to_blender(joint + Vector((x * 0.2, edge, z))))
    for i in range(steps):
        a = i * 4
        b = a + 4
        faces += [(a, b, b + 1, a + 1), (a + 2, a + 3, b + 3, b + 2), (a, a + 2, b + 2, b), (a + 1, b + 1, b + 3, a + 3)]
    faces += [(0, 1, 3, 2), (steps * 4, steps * 4 + 2, steps * 4 + 3, steps * 4 + 1)]
    mesh = bpy.data.meshes.new("Blade")
    mesh.from_pydata(verts, [], faces)
    blade = bpy.data.objects.new("Blade", mesh)
    bpy.context.scene.collection.objects.link(blade)
    blade.data.materials.append(mats["Blade"])
    blade.data.materials.append(mats["Rust"])
    for k, poly in enumerate(blade.data.polygons):
        poly.material_index = 1 if k % 4 == 3 or (k // 4) % 3 == 1 else 0  # the back and blotches rusted
    parts.append(blade)
    bpy.ops.mesh.primitive_cube_add(size=1.0)
    guard = bpy.context.active_object
    guard.scale = (0.012, 0.012, 0.07)  # Blender axes: x across, y (game -z) short, z (game y) across the blade
    guard.location = game_to_blender(joint + Vector((0, -0.012, 0.078)))
    guard.data.materials.append(mats["Blade"])
    parts.append(guard)
    return parts


# ---------------------------------------------------------------- the rig


def build_armature():
    arm = bpy.data.armatures.new("Rig")
    obj = bpy.data.objects.new("Rig", arm)
    bpy.context.scene.collection.objects.link(obj)
    bpy.context.view_layer.objects.active = obj
    bpy.ops.object.mode_set(mode="EDIT")
    children = {}
    for name, parent, _ in gruth_rig.JOINTS:
        children.setdefault(parent, []).append(name)
    bones = {}
    for name, parent, _ in gruth_rig.JOINTS:
        b = arm.edit_bones.new(name)
        head = game_to_blender(gruth_rig.absolute(name))
        kids = [k for k in children.get(name, []) if k not in ("ShoulderL", "ShoulderR", "HipL", "HipR")]
        if kids:
            tail = game_to_blender(gruth_rig.absolute(kids[0]))
        elif name == "Head":
            tail = head + Vector((0, 0, 0.2))
        elif name == "Machete":
            tail = head + game_to_blender((0, 0, 0.6))
        elif name.startswith("Knee"):
            tail = head + Vector((0, 0, -0.45))
        else:
            tail = head + Vector((0, 0, -0.15))
        if (tail - head).length < 1e-3:
            tail = head + Vector((0, 0, 0.05))
        b.head, b.tail = head, tail
        if parent:
            b.parent = bones[parent]
        bones[name] = b
    bpy.ops.object.mode_set(mode="OBJECT")
    return obj


def segment_distance(p, a, b):
    ab = b - a
    t = max(0.0, min(1.0, (p - a).dot(ab) / max(ab.dot(ab), 1e-9)))
    return (a + ab * t - p).length


def bone_segments(rig):
    return {b.name: (b.head_local.copy(), b.tail_local.copy()) for b in rig.data.bones}


def candidates(g, part):
    """The joints a vertex at `g` (game frame) of `part` may follow."""
    side = "L" if g.x < 0 else "R"
    if part == "rigid_head":
        return ["Head"]
    if part == "machete":
        return ["Machete"]
    if part == "coat":
        if g.y > 0.05:
            return ["Spine", "Pelvis", "ShoulderL", "ShoulderR"] if g.y > 0.55 else ["Spine", "Pelvis"]
        return ["Pelvis", "HipL", "HipR"]
    if abs(g.x) > 0.2 and g.y < 0.66 and g.y > -0.35:
        return ["Shoulder" + side, "Elbow" + side, "Hand" + side, "Spine"]
    if g.y > 0.74:
        return ["Neck", "Head"]
    if g.y > 0.05:
        return ["Spine", "Neck", "Pelvis", "Shoulder" + side]
    return ["Pelvis", "Hip" + side, "Knee" + side]


def weigh(obj, rig, part):
    segs = bone_segments(rig)
    groups = {name: obj.vertex_groups.new(name=name) for name, _, _ in gruth_rig.JOINTS}
    for v in obj.data.vertices:
        p = v.co
        g = Vector((-p.x, p.z, -p.y))
        names = candidates(g, part)
        ws = []
        for n in names:
            d = segment_distance(p, *segs[n])
            ws.append((1.0 / (d ** 4 + 1e-7), n))
        if part == "coat" and g.y < 0.05:
            # The skirt follows the legs only loosely, or it would split between them.
            t = min(1.0, (0.05 - g.y) / 0.6)
            left = 0.5 + 0.5 * max(-1.0, min(1.0, -g.x / 0.15))
            ws = [(1 - 0.6 * t, "Pelvis"), (0.6 * t * left, "HipL"), (0.6 * t * (1 - left), "HipR")]
        ws.sort(reverse=True)
        ws = [w for w in ws[:4] if w[0] > 0]
        total = sum(w for w, _ in ws)
        for w, n in ws:
            if w / total > 0.01:
                groups[n].add([v.index], w / total, "REPLACE")


# ---- wear: the skin's blotches and veins, the coat's folds, grime and blood, mud on the legs.
# One colour per corner (glTF's COLOR_0, which multiplies the material's colour), from seeded
# lattice noise of the corner's place, so the same script writes the same colours every run.

def _hash(ix, iy, iz, seed):
    h = (ix * 73856093) ^ (iy * 19349663) ^ (iz * 83492791) ^ (seed * 2654435761)
    h = (h ^ (h >> 13)) * 1274126177
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0


def _noise(x, y, z, seed):
    """Smooth value noise, 0..1, one lattice cell per unit."""
    ix, iy, iz = math.floor(x), math.floor(y), math.floor(z)
    fx, fy, fz = x - ix, y - iy, z - iz
    fx, fy, fz = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy), fz * fz * (3 - 2 * fz)
    def lerp(a, b, t):
        return a + (b - a) * t
    c = [[[_hash(ix + i, iy + j, iz + k, seed) for k in (0, 1)] for j in (0, 1)] for i in (0, 1)]
    return lerp(lerp(lerp(c[0][0][0], c[0][0][1], fz), lerp(c[0][1][0], c[0][1][1], fz), fy),
                lerp(lerp(c[1][0][0], c[1][0][1], fz), lerp(c[1][1][0], c[1][1][1], fz), fy), fx)


def _fbm(p, scale, seed, octaves=3):
    total, weight, w = 0.0, 0.0, 1.0
    for o in range(octaves):
        f = scale * (2 ** o)
        total += w * _noise(p.x * f, p.y * f, p.z * f, seed + o)
        weight += w
        w *= 0.5
    return total / weight


def _smooth(e0, e1, v):
    t = max(0.0, min(1.0, (v - e0) / (e1 - e0)))
    return t * t * (3 - 2 * t)


def _mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def wear_colour(kind, p):
    """The multiplier on the material's colour at `p` (Blender's frame, z up, metres)."""
    if kind == "Skin":
        blotch = _fbm(p, 9.0, 11)
        c = _mix((1, 1, 1), (0.72, 0.55, 0.55), _smooth(0.45, 0.75, blotch))  # bruised, mottled
        vein = abs(_fbm(p, 14.0, 12) - 0.5)
        c = _mix(c, (0.58, 0.6, 0.72), 0.6 * (1.0 - _smooth(0.0, 0.05, vein)))
        # Grime worked into it, finer than the blotches, so the face does not read as clean from afar.
        c = tuple(v * (0.78 + 0.22 * _fbm(p, 30.0, 13, octaves=2)) for v in c)
        return c
    if kind in ("Coat", "Trousers"):
        # Folds: the cloth hangs, so its darker creases run down it (stretched noise along z); fine
        # and soft enough not to stripe the sleeves, with a finer grime over them.
        fold = _noise(p.x * 24.0, p.y * 24.0, p.z * 3.0, 21)
        c = (0.8 + 0.2 * fold,) * 3
        c = tuple(v * (0.82 + 0.18 * _fbm(p, 28.0, 24, octaves=2)) for v in c)
        # Grime and mud rise from the hem and the boots.
        dirt = _smooth(0.75, 0.05, p.z) * _fbm(p, 6.0, 22)
        c = _mix(c, (0.55, 0.42, 0.3), min(1.0, 1.3 * dirt))
        if kind == "Coat":
            # Old blood down the front (-y is the figure's front) and on the right sleeve's cuff.
            spatter = _smooth(0.62, 0.72, _fbm(p, 11.0, 23)) * _smooth(0.02, -0.08, p.y)
            c = _mix(c, (0.9, 0.22, 0.18), spatter)
        return c
    if kind == "Boots":
        return _mix((1, 1, 1), (0.8, 0.65, 0.5), _smooth(0.4, 0.7, _fbm(p, 10.0, 31)))
    return (1.0, 1.0, 1.0)


def paint_wear(body):
    mesh = body.data
    layer = mesh.vertex_colors.new(name="Wear")
    kinds = [m.name for m in mesh.materials]
    for poly in mesh.polygons:
        kind = kinds[poly.material_index]
        for li in poly.loop_indices:
            r, g, b = wear_colour(kind, mesh.vertices[mesh.loops[li].vertex_index].co)
            layer.data[li].color = (r, g, b, 1.0)


def main():
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    out = os.path.abspath(argv[0] if argv else os.path.join(os.path.dirname(__file__), "..", "assets", "models", "gruth.glb"))
    clear_scene()
    mats = make_materials()
    rig = build_armature()
    meshes = [(build_body(mats), "body"), (build_coat(mats), "coat")]
    meshes += [(o, "rigid_head") for o in build_head(mats)]
    meshes += [(o, "machete") for o in build_machete(mats)]
    # One mesh for the whole figure: one draw in the game.
    bpy.ops.object.select_all(action="DESELECT")
    for o, part in meshes:
        # Bake each part's own placement into its vertices, then weigh them.
        o.data.transform(o.matrix_world)
        o.matrix_world.identity()
        weigh(o, rig, part)
        o.select_set(True)
    bpy.context.view_layer.objects.active = meshes[0][0]
    bpy.ops.object.join()
    body = bpy.context.active_object
    body.name = "Gruth"
    paint_wear(body)
    body.parent = rig
    mod = body.modifiers.new("Rig", "ARMATURE")
    mod.object = rig
    os.makedirs(os.path.dirname(out), exist_ok=True)
    bpy.ops.export_scene.gltf(filepath=out, export_format="GLB", export_skins=True, export_animations=False,
                              export_yup=True, export_apply=False, export_texcoords=False, export_colors=True,
                              export_cameras=False, export_lights=False, export_extras=False)
    print("wrote", out, "vertices", len(body.data.vertices))
    if "--preview" in argv:
        preview(argv[argv.index("--preview") + 1])


def preview(png):
    """A quick look at the figure (front and three-quarter), for whoever changes this script."""
    scene = bpy.context.scene
    scene.render.engine = "BLENDER_WORKBENCH"
    scene.render.resolution_x, scene.render.resolution_y = 900, 1000
    scene.display.shading.light = "STUDIO"
    scene.display.shading.color_type = "MATERIAL"
    cam = bpy.data.objects.new("Cam", bpy.data.cameras.new("Cam"))
    scene.collection.objects.link(cam)
    scene.camera = cam
    cam.data.lens = 50
    for name, target, eye in (("full", (0, 0, 0.0), (-1.6, -3.2, 0.4)), ("head", (0, 0, 0.9), (-0.25, -0.9, 0.95)),
                              ("side", (0, 0, 0.9), (-0.9, -0.15, 0.95))):
        cam.location = Vector(eye)
        cam.rotation_euler = (Vector(target) - cam.location).to_track_quat("-Z", "Y").to_euler()
        scene.render.filepath = png.replace(".png", "_" + name + ".png")
        bpy.ops.render.render(write_still=True)


main()
