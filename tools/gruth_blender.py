"""Builds Gruth's skinned body in Blender and writes it as glTF (assets/models/gruth.glb).

Run headless:
    blender -b --factory-startup --python-exit-code 1 -P tools/gruth_blender.py -- assets/models/gruth.glb

The body is one skin: a skeleton of points with radii, wrapped by Blender's
Skin modifier and smoothed once (gaunt limbs, a narrow chest, hands with long
fingers). The head is the skull and face of tools/gruth_head.py: sockets under
a brow, cheekbones over hollow cheeks, a long heavy jaw, a thin nose, ears,
thin lips over uneven teeth; the eyes sit small and wet deep in the sockets
and glow faintly, so the flashlight finds them. A long coat hangs from the
chest to below the knees in folds, and each sleeve is a loose tube of its own.
The machete is rigid in the right hand.

Every corner has texture coordinates on one atlas (see tools/gruth_head.py):
tools/gruth_textures.py paints the face, the cloth and the skin there, and the
game lays that picture on the model (the scene names it; the file holds no
image).

Every vertex is weighted to at most four of the joints in tools/gruth_rig.py,
by its distance to the bones (each side's arm only to that arm, the head and
the machete rigidly). The game moves the joints with its animator, so the file
carries no clips: only the mesh, its materials, the armature and the weights.

Everything is seeded or closed-form, so the same script writes the same file.
"""
import math
import os
import sys

import bmesh
import bpy
from mathutils import Vector

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gruth_head  # noqa: E402
import gruth_rig  # noqa: E402

# name -> base colour, roughness, emission (the game's materials are colour, roughness and glow)
MATERIALS = {
    # The figure has no texture to darken it as the house's surfaces are darkened, so its colours sit
    # lower than theirs, or the skin burns white in the torch.
    "Skin": ((0.25, 0.23, 0.2, 1), 0.8, None),  # times its texture: grey-yellow, mottled, darker round the eyes
    "Coat": ((0.11, 0.1, 0.09, 1), 0.95, None),  # darkened again by its wear (paint_wear)
    "Trousers": ((0.11, 0.105, 0.095, 1), 0.95, None),
    "Boots": ((0.04, 0.035, 0.03, 1), 0.7, None),
    # Bright enough to throw the torch back, and a faint glow of their own in the dark.
    "Eye": ((0.75, 0.66, 0.42, 1), 0.05, (0.24, 0.2, 0.05)),  # wet: a tight, bright highlight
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


def set_uvs(obj, uv_of):
    """Texture coordinates for every corner of `obj`: uv_of(polygon, vertex index, game-frame position)
    gives glTF's (u, v), u None where it is undefined (a pole). A face across the seam of a wrapped band
    (u going once round) takes the far side's u past 1: the picture repeats across, the band goes on."""
    mesh = obj.data
    layer = mesh.uv_layers[0] if mesh.uv_layers else mesh.uv_layers.new(name="UVMap")
    layer.name = "UVMap"
    for poly in mesh.polygons:
        corners = []
        for li in poly.loop_indices:
            vi = mesh.loops[li].vertex_index
            b = mesh.vertices[vi].co
            corners.append((li, uv_of(poly, vi, Vector((-b.x, b.z, -b.y)))))
        us = [u for _, (u, _) in corners if u is not None]
        if us and max(us) - min(us) > 0.5:
            corners = [(li, (u + 1.0 if u is not None and u < 0.5 else u, v)) for li, (u, v) in corners]
            us = [u for _, (u, _) in corners if u is not None]
        mean = sum(us) / len(us) if us else 0.5
        for li, (u, v) in corners:
            layer.data[li].uv = (mean if u is None else u, 1.0 - v)


def cloth_uv(poly, vi, g, kind=None):
    """A corner of the clothes: round the limb its face belongs to, and down the figure."""
    c = poly.center
    cx, cy = -c.x, c.z  # game frame
    side = 1.0 if cx > 0 else -1.0
    if abs(cx) > 0.2 and -0.35 < cy < 0.66:
        axis = (0.27 * side, 0.0)  # a sleeve
    elif cy < -0.04 and abs(cx) > 0.03 and kind != "coat":
        axis = (0.12 * side, 0.0)  # a trouser leg
    else:
        axis = (0.0, 0.0)          # the coat, the chest
    return gruth_head.around(g.x - axis[0], g.z - axis[1]), gruth_head.cloth_v(g.y)


def skin_uv(poly, vi, g):
    c = poly.center
    if c.z > 0.5:
        return gruth_head.around(g.x, g.z - 0.03), gruth_head.skin_v(g.y)  # the neck
    side = 1.0 if -c.x > 0 else -1.0
    return gruth_head.around(g.x - 0.285 * side, g.z), gruth_head.skin_v(g.y)  # a hand


def plain_uv(poly, vi, g):
    """Eyes, teeth and the machete: the plain band, its faint grime somewhere along it."""
    lo, hi = gruth_head.PLAIN_BAND
    return (g.x * 3.0 + g.z * 2.0) % 1.0, (lo + hi) * 0.5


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
    # The sleeves are tubes of their own (build_sleeves): the arm under each goes, and so does the chest
    # the coat hides (it closes over it down to the belt): corners nobody sees cost the skinning.
    bm = bmesh.new()
    bm.from_mesh(obj.data)

    def hidden_face(f):
        c = f.calc_center_median()  # Blender frame: game y is z
        return f.material_index == ids["Coat"] and ((abs(c.x) > 0.215 and -0.03 < c.z < 0.58) or (abs(c.x) < 0.2 and 0.1 < c.z < 0.58))
    hidden = [f for f in bm.faces if hidden_face(f)]
    bmesh.ops.delete(bm, geom=hidden, context="FACES")
    bm.to_mesh(obj.data)
    bm.free()
    names = [m.name for m in obj.data.materials]
    set_uvs(obj, lambda poly, vi, g: skin_uv(poly, vi, g) if names[poly.material_index] == "Skin" else cloth_uv(poly, vi, g))
    return obj


# ---------------------------------------------------------------- the head


def build_head(mats):
    """The skull and face of tools/gruth_head.py on a finer sphere, the eyes and teeth in it.
    Returns the parts, and for the head each vertex's point on the unit sphere (its texture's place)."""
    bpy.ops.mesh.primitive_uv_sphere_add(segments=32, ring_count=24, radius=1.0)
    head = bpy.context.active_object
    head.name = "Head"
    centre = Vector(gruth_rig.absolute("Head")) + Vector(gruth_head.CENTRE_ABOVE_JOINT)
    on_sphere = {}
    for v in head.data.vertices:
        b = v.co
        p = (-b.x, b.z, -b.y)
        on_sphere[v.index] = p
        q, _ = gruth_head.shape(p)
        v.co = game_to_blender(centre + Vector(q))
    for poly in head.data.polygons:
        poly.use_smooth = True
    head.data.materials.append(mats["Skin"])
    def head_uv(poly, vi, g):
        p = on_sphere[vi]
        u, v = gruth_head.sphere_uv(p)
        return (None if abs(p[1]) > 0.9999 else u), v
    set_uvs(head, head_uv)
    parts = [head]
    # The eyes: small and wet, far back in the dark of the sockets.
    for e in gruth_head.EYES:
        bpy.ops.mesh.primitive_uv_sphere_add(segments=8, ring_count=5, radius=0.0115)
        eye = bpy.context.active_object
        floor, _ = gruth_head.shape(e)
        eye.location = game_to_blender(centre + Vector(floor) - Vector((0, 0, 0.005)))
        eye.data.materials.append(mats["Eye"])
        for poly in eye.data.polygons:
            poly.use_smooth = True
        parts.append(eye)
    # Ears: thin, long and set back, that break the skull's outline.
    for side in (-1, 1):
        bpy.ops.mesh.primitive_uv_sphere_add(segments=6, ring_count=5, radius=1.0)
        ear = bpy.context.active_object
        at, _ = gruth_head.shape((side * 0.99, 0.02, -0.12))
        ear.scale = (0.011, 0.02, 0.036)  # Blender axes: thin across, short front to back, tall
        ear.rotation_euler = (math.radians(-12), 0, math.radians(side * 18))
        ear.location = game_to_blender(centre + Vector(at) + Vector((side * 0.006, 0, 0)))
        ear.data.materials.append(mats["Skin"])
        for poly in ear.data.polygons:
            poly.use_smooth = True
        set_uvs(ear, lambda poly, vi, g: (gruth_head.around(g.x, g.z), gruth_head.skin_v(0.9)))
        parts.append(ear)
    # Long, uneven teeth bared between thin lips: a crowded upper row, one missing, some leaning,
    # and a few short ones below.
    sx = gruth_head.SCALE[0]
    upper = [(-0.03, 0.012, 4), (-0.021, 0.015, -6), (-0.012, 0.011, 3), (-0.004, 0.017, 0), (0.005, 0.016, -3),
             (0.023, 0.013, 8), (0.031, 0.009, -4)]
    lower = [(-0.012, 0.007, -5), (0.0, 0.009, 4), (0.013, 0.008, 6)]
    for row, (teeth, up) in enumerate(((upper, 1), (lower, -1))):
        for x, length, lean in teeth:
            bpy.ops.mesh.primitive_cube_add(size=1.0)
            tooth = bpy.context.active_object
            ux = x / sx
            at, _ = gruth_head.shape((ux, gruth_head.MOUTH_Y, math.sqrt(max(0.0, 1 - gruth_head.MOUTH_Y ** 2 - ux * ux))))
            tooth.scale = (0.0042, 0.0035, length)
            tooth.rotation_euler = (0, math.radians(lean), 0)
            tooth.location = game_to_blender(centre + Vector(at) + Vector((0, 0.0035 * up - up * length * 0.1, 0.0)))
            tooth.data.materials.append(mats["Teeth"])
            parts.append(tooth)
    return parts


# ---------------------------------------------------------------- the coat


def build_coat(mats):
    """A tube from the chest to below the knees, open at the front below the waist, in folds."""
    rings, segments = 13, 36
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
    set_uvs(obj, lambda poly, vi, g: cloth_uv(poly, vi, g, "coat"))
    return obj


def build_sleeves(mats):
    """Each sleeve a loose tube of its own down the arm, bunched in folds at the elbow and the cuff.
    (The Skin modifier's arm twists its few long faces round the limb, and the light on them ran in
    diagonal bands down the sleeve.)"""
    rings, segments = 12, 10
    parts = []
    for side in (-1, 1):
        # Down the arm's bones: the shoulder, the elbow, the wrist (the skeleton of body_skeleton).
        path = [(0.25 * side, 0.645), (0.28 * side, 0.29), (0.28 * side, -0.055)]
        verts, faces = [], []
        for r in range(rings):
            t = r / (rings - 1)
            k = min(1, int(t * 2))
            f = t * 2 - k
            (x0, y0), (x1, y1) = path[k], path[min(k + 1, 2)]
            cx, cy = x0 + (x1 - x0) * f, y0 + (y1 - y0) * f
            radius = 0.056 - 0.013 * min(t / 0.5, 1.0) - 0.004 * max(0.0, t - 0.5) / 0.5
            # Bunched at the elbow and the cuff, hanging smooth between.
            bunch = 0.004 + 0.007 * math.exp(-((t - 0.5) / 0.12) ** 2) + 0.005 * math.exp(-((t - 1.0) / 0.1) ** 2)
            ripple = 0.003 * math.sin(t * 37.0) * math.exp(-((t - 0.5) / 0.15) ** 2)
            for sg in range(segments):
                a = 2 * math.pi * sg / segments
                fold = bunch * math.sin(a * 3 + 2.1 * t + side) + ripple
                rad = radius + fold
                verts.append(game_to_blender((cx + math.sin(a) * rad, cy, math.cos(a) * rad)))
        for r in range(rings - 1):
            for sg in range(segments):
                i0, i1 = r * segments + sg, r * segments + (sg + 1) % segments
                faces.append((i0, i0 + segments, i1 + segments, i1))
        mesh = bpy.data.meshes.new("Sleeve")
        mesh.from_pydata(verts, [], faces)
        bm = bmesh.new()
        bm.from_mesh(mesh)
        # Every face wound to face out from the arm (the renderer culls the faces seen from behind).
        bm.normal_update()
        for face in bm.faces:
            c = face.calc_center_median()
            out = Vector((c.x + 0.27 * side, c.y, 0.0))  # from the arm's axis (game x = -Blender x)
            if face.normal.dot(out) < 0:
                face.normal_flip()
        bm.to_mesh(mesh)
        bm.free()
        obj = bpy.data.objects.new("Sleeve", mesh)
        bpy.context.scene.collection.objects.link(obj)
        for poly in obj.data.polygons:
            poly.use_smooth = True
        obj.data.materials.append(mats["Coat"])
        set_uvs(obj, cloth_uv)
        parts.append(obj)
    return parts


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
    if part == "sleeve" or (abs(g.x) > 0.2 and g.y < 0.66 and g.y > -0.35):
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
    """The multiplier on the material's colour at `p` (Blender's frame, z up, metres). Broad only: the
    texture (tools/gruth_textures.py) carries the fine wear, and a fine pattern per corner streaks along
    the long faces of the limbs (it striped the sleeves in diagonal bands)."""
    if kind == "Skin":
        blotch = _fbm(p, 6.0, 11, octaves=2)
        return _mix((1, 1, 1), (0.78, 0.62, 0.6), _smooth(0.4, 0.75, blotch))  # bruised, mottled
    if kind in ("Coat", "Trousers"):
        c = (0.85 + 0.15 * _fbm(p, 3.0, 24, octaves=2),) * 3
        # Grime and mud rise from the hem and the boots.
        dirt = _smooth(0.75, 0.05, p.z) * _fbm(p, 4.0, 22, octaves=2)
        c = _mix(c, (0.55, 0.42, 0.3), min(1.0, 1.3 * dirt))
        if kind == "Coat":
            # Old blood down the front (-y is the figure's front).
            spatter = _smooth(0.6, 0.72, _fbm(p, 5.0, 23, octaves=2)) * _smooth(0.02, -0.08, p.y)
            c = _mix(c, (0.8, 0.3, 0.25), spatter)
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
    meshes += [(o, "sleeve") for o in build_sleeves(mats)]
    meshes += [(o, "rigid_head") for o in build_head(mats)]
    meshes += [(o, "machete") for o in build_machete(mats)]
    # One mesh for the whole figure: one draw in the game.
    bpy.ops.object.select_all(action="DESELECT")
    for o, part in meshes:
        if part == "machete" or o.data.materials[0].name in ("Eye", "Teeth"):
            set_uvs(o, plain_uv)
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
                              export_yup=True, export_apply=False, export_texcoords=True, export_colors=True,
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
                              ("side", (0, 0, 0.9), (-0.9, -0.15, 0.95)), ("face", (0, 0, 0.88), (0, -0.75, 0.9))):
        cam.location = Vector(eye)
        cam.rotation_euler = (Vector(target) - cam.location).to_track_quat("-Z", "Y").to_euler()
        scene.render.filepath = png.replace(".png", "_" + name + ".png")
        bpy.ops.render.render(write_still=True)


main()
