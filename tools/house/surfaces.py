"""Finds the places where two drawn faces lie in one plane, face the same way
and overlap: there the depth test cannot tell them apart and the picture
flickers between the two surfaces as the camera moves (z-fighting).

A pair is reported only where some of the shared area can be seen: a strip
that lies against, or inside, another solid (two wall tops under the ceiling
slab, say) never reaches the screen.

Run it on the generated scenes:
    python3 tools/house/surfaces.py [assets/scenes/MainLocation.json ...]
"""
import json
import math
import os
import sys

PLANE_GAP = 0.001  # m: faces closer than this to one plane fight over a 24-bit depth buffer out to 29 m
MIN_AREA = 1e-4  # m^2: a shared patch smaller than a square centimetre is an edge, not a surface
SAMPLES = 6  # per side of the grid that looks for a visible part of a shared patch


# ---- small vector helpers (3-tuples, 3x3 matrices as tuples of rows) ----

def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def scale(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def mat_vec(m, v):
    return tuple(dot(row, v) for row in m)


def mat_mul(a, b):
    cols = list(zip(*b))
    return tuple(tuple(dot(row, col) for col in cols) for row in a)


def column(m, i):
    return (m[0][i], m[1][i], m[2][i])


def euler(deg):
    """The engine's rotation from Euler degrees: about z first, then x, then y."""
    x, y, z = (math.radians(d) for d in deg)
    rx = ((1, 0, 0), (0, math.cos(x), -math.sin(x)), (0, math.sin(x), math.cos(x)))
    ry = ((math.cos(y), 0, math.sin(y)), (0, 1, 0), (-math.sin(y), 0, math.cos(y)))
    rz = ((math.cos(z), -math.sin(z), 0), (math.sin(z), math.cos(z), 0), (0, 0, 1))
    return mat_mul(ry, mat_mul(rx, rz))


IDENTITY = ((1, 0, 0), (0, 1, 0), (0, 0, 1))


# ---- the scene's boxes ----

class Box:
    """A drawn cube or quad in world space: centre, rotation (its columns are the
    box's axes) and size along each axis (a quad has no depth)."""

    def __init__(self, name, centre, rot, size, shape):
        self.name, self.centre, self.rot, self.size, self.shape = name, centre, rot, size, shape

    def faces(self):
        if self.shape == "Quad":
            return [Face(self, self.centre, scale(column(self.rot, 2), -1), column(self.rot, 0), column(self.rot, 1),
                         self.size[0] / 2, self.size[1] / 2)]
        out = []
        for i in range(3):
            j, k = (i + 1) % 3, (i + 2) % 3
            for sign in (1, -1):
                n = scale(column(self.rot, i), sign)
                out.append(Face(self, add(self.centre, scale(n, self.size[i] / 2)), n, column(self.rot, j),
                                column(self.rot, k), self.size[j] / 2, self.size[k] / 2))
        return out

    def contains(self, p, margin=1e-4):
        """True when p lies inside the box, farther than `margin` from its surface."""
        if self.shape == "Quad":
            return False
        d = sub(p, self.centre)
        return all(abs(dot(d, column(self.rot, i))) < self.size[i] / 2 - margin for i in range(3))


class Face:
    def __init__(self, box, centre, normal, u, v, hu, hv):
        self.box, self.centre, self.normal, self.u, self.v, self.hu, self.hv = box, centre, normal, u, v, hu, hv

    def corners(self):
        return [add(self.centre, add(scale(self.u, su * self.hu), scale(self.v, sv * self.hv)))
                for su, sv in ((-1, -1), (1, -1), (1, 1), (-1, 1))]


def boxes(objects):
    """Every active cube and quad below `objects` (scene-file objects), in world space. A renderer
    drawing a model is no box: its faces are the model's (built apart from each other by
    tools/props_blender.py, each solid closed, so they do not fight among themselves)."""
    out = []

    def walk(o, pos, rot, lossy):
        if o.get("active", True) is False:
            return
        t = o["transform"]
        local_scale = t.get("scale", [1, 1, 1])
        pos = add(pos, mat_vec(rot, tuple(p * s for p, s in zip(t["position"], lossy))))
        rot = mat_mul(rot, euler(t["rotation"]))
        lossy = tuple(a * b for a, b in zip(lossy, local_scale))
        for c in o["components"]:
            shape = c.get("fields", {}).get("Shape", "Cube")
            if (c["type"] == "MeshRenderer" and c.get("enabled", True) and shape in ("Cube", "Quad")
                    and "Model" not in c.get("fields", {})):
                out.append(Box(o["name"], pos, rot, tuple(abs(s) for s in lossy), shape))
        for child in o.get("children", []):
            walk(child, pos, rot, lossy)

    for o in objects:
        walk(o, (0, 0, 0), IDENTITY, (1, 1, 1))
    return out


# ---- overlap of two faces in their common plane ----

def clip(polygon, a, b):
    """The part of a convex polygon (2D points) left of the line a->b."""
    def side(p):
        return (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0])
    out = []
    for i, p in enumerate(polygon):
        q = polygon[(i + 1) % len(polygon)]
        sp, sq = side(p), side(q)
        if sp >= 0:
            out.append(p)
        if (sp >= 0) != (sq >= 0):
            t = sp / (sp - sq)
            out.append((p[0] + t * (q[0] - p[0]), p[1] + t * (q[1] - p[1])))
    return out


def area(polygon):
    return abs(sum(p[0] * q[1] - q[0] * p[1] for p, q in zip(polygon, polygon[1:] + polygon[:1]))) / 2


def shared_patch(f, g):
    """The overlap of faces f and g in f's plane, as 2D points in f's (u, v) frame."""
    def flat(p):
        d = sub(p, f.centre)
        return (dot(d, f.u), dot(d, f.v))
    patch = [flat(p) for p in f.corners()]
    theirs = [flat(p) for p in g.corners()]
    if (theirs[1][0] - theirs[0][0]) * (theirs[2][1] - theirs[0][1]) - \
            (theirs[1][1] - theirs[0][1]) * (theirs[2][0] - theirs[0][0]) < 0:
        theirs.reverse()  # clip() wants the edges counter-clockwise
    for a, b in zip(theirs, theirs[1:] + theirs[:1]):
        patch = clip(patch, a, b)
        if len(patch) < 3:
            return []
    return patch


def inside(p, polygon):
    return all((b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0]) >= 0
               for a, b in zip(polygon, polygon[1:] + polygon[:1]))


def seen_point(f, g, patch, solids):
    """A world point just in front of the shared patch that no solid covers, or None."""
    lift = max(0.0, dot(sub(g.centre, f.centre), f.normal)) + 0.002
    us, vs = [p[0] for p in patch], [p[1] for p in patch]
    for i in range(SAMPLES):
        for j in range(SAMPLES):
            q = (min(us) + (i + 0.5) / SAMPLES * (max(us) - min(us)), min(vs) + (j + 0.5) / SAMPLES * (max(vs) - min(vs)))
            if not inside(q, patch):
                continue
            p = add(f.centre, add(add(scale(f.u, q[0]), scale(f.v, q[1])), scale(f.normal, lift)))
            if not any(s.contains(p) for s in solids):
                return p
    return None


def coplanar_overlaps(objects):
    """(name, name, area, point) for every visible pair of same-facing faces that
    share a plane and overlap; `point` is a place in front of the patch that
    shows it."""
    solids = boxes(objects)
    planes = {}
    for b in solids:
        for f in b.faces():
            key = tuple(round(c, 3) for c in f.normal)
            planes.setdefault(key, []).append((dot(f.normal, f.centre), f))
    found = []
    for faces in planes.values():
        faces.sort(key=lambda e: e[0])
        for i, (d, f) in enumerate(faces):
            for d2, g in faces[i + 1:]:
                if d2 - d > PLANE_GAP:
                    break
                if g.box is f.box:
                    continue
                patch = shared_patch(f, g)
                if len(patch) < 3 or area(patch) < MIN_AREA:
                    continue
                p = seen_point(f, g, patch, solids)
                if p is not None:
                    found.append((f.box.name, g.box.name, area(patch), tuple(round(c, 3) for c in p)))
    return found


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "scenes")
    paths = sys.argv[1:] or [os.path.join(root, n) for n in ("MainLocation.json", "MainGameScene.json")]
    objects = []
    for path in paths:
        with open(path) as fh:
            objects += json.load(fh)["objects"]
    found = coplanar_overlaps(objects)
    for a, b, size, p in found:
        print(f"{a} / {b}: {size:.4f} m2, seen at {p}")
    print(f"{len(found)} coplanar overlaps")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
