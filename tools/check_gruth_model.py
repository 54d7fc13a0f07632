"""Rebuilds Gruth's body with Blender and checks it against assets/models/gruth.glb.

    python3 tools/check_gruth_model.py [blender]

Blender writes the same document (the same counts, materials and joints) and
the same positions, joints and weights from the same script; but the normals of
its smoothing come out with a last-digit wobble from run to run, and with them
the order in which its exporter lists the corners. So every primitive is
compared as its set of triangles (each corner's position, joints and weights),
and the normals at those corners to within 1e-3. Exits 0 when they agree, 1
with the first difference otherwise.
"""
import json
import os
import struct
import subprocess
import sys
import tempfile

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
COMMITTED = os.path.join(ROOT, "assets", "models", "gruth.glb")

COMPONENTS = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4, "MAT4": 16}
FORMATS = {5120: "b", 5121: "B", 5122: "h", 5123: "H", 5125: "I", 5126: "f"}


def read_glb(path):
    data = open(path, "rb").read()
    magic, _, _ = struct.unpack_from("<III", data, 0)
    if magic != 0x46546C67:
        raise SystemExit(f"{path}: not a glb")
    length, _ = struct.unpack_from("<II", data, 12)
    doc = json.loads(data[20:20 + length])
    offset = 20 + length
    bin_length, _ = struct.unpack_from("<II", data, offset)
    return doc, data[offset + 8:offset + 8 + bin_length]


def accessor_values(doc, blob, index):
    a = doc["accessors"][index]
    view = doc["bufferViews"][a["bufferView"]]
    n = COMPONENTS[a["type"]] * a["count"]
    fmt = "<" + FORMATS[a["componentType"]] * n
    return struct.unpack_from(fmt, blob, view.get("byteOffset", 0) + a.get("byteOffset", 0))


def triangles(doc, blob, primitive):
    """The primitive's triangles, each corner (position, joints, weights) with its normal, in a canonical order."""
    attrs = primitive["attributes"]
    pos = accessor_values(doc, blob, attrs["POSITION"])
    nor = accessor_values(doc, blob, attrs["NORMAL"])
    joints = accessor_values(doc, blob, attrs["JOINTS_0"])
    weights = accessor_values(doc, blob, attrs["WEIGHTS_0"])
    idx = accessor_values(doc, blob, primitive["indices"])

    def corner(i):
        key = (tuple(round(v, 4) for v in pos[i * 3:i * 3 + 3]), tuple(joints[i * 4:i * 4 + 4]),
               tuple(round(w, 3) for w in weights[i * 4:i * 4 + 4]))
        return key, nor[i * 3:i * 3 + 3]

    out = []
    for t in range(0, len(idx), 3):
        corners = [corner(i) for i in idx[t:t + 3]]
        first = min(range(3), key=lambda k: corners[k][0])  # the same triangle may start at another corner
        corners = corners[first:] + corners[:first]
        out.append((tuple(c[0] for c in corners), [c[1] for c in corners]))
    out.sort(key=lambda tri: tri[0])
    return out


def compare_meshes(da, ba, db, bb, triangles_of):
    """What differs between two read models' documents and triangles (`triangles_of` gives a primitive's
    triangles in a canonical order, as (corners, normals)), or None: normals may differ by rounding."""
    if da != db:
        keys = [k for k in set(da) | set(db) if da.get(k) != db.get(k)]
        return f"the documents differ in {sorted(keys)}"
    for mesh in da["meshes"]:
        for n, prim in enumerate(mesh["primitives"]):
            ta, tb = triangles_of(da, ba, prim), triangles_of(db, bb, prim)
            if [t[0] for t in ta] != [t[0] for t in tb]:
                return f"primitive {n} of {mesh['name']} has other triangles"
            for (_, na), (_, nb) in zip(ta, tb):
                worst = max(abs(x - y) for ca, cb in zip(na, nb) for x, y in zip(ca, cb))
                if worst > 1e-3:
                    return f"primitive {n} of {mesh['name']}: a normal differs by {worst:.4f}"
    return None


def compare(a_path, b_path):
    da, ba = read_glb(a_path)
    db, bb = read_glb(b_path)
    problem = compare_meshes(da, ba, db, bb, triangles)
    if problem:
        return problem
    # The skin's inverse bind matrices.
    for skin in da["skins"]:
        va, vb = accessor_values(da, ba, skin["inverseBindMatrices"]), accessor_values(db, bb, skin["inverseBindMatrices"])
        if max(abs(x - y) for x, y in zip(va, vb)) > 1e-5:
            return "the bind pose differs"
    return None


def main():
    blender = sys.argv[1] if len(sys.argv) > 1 else "blender"
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "gruth.glb")
        # Debian's Blender takes the first python3 on the PATH for its own: under another
        # Python (a virtual environment, pyenv) it would miss the modules its exporter needs.
        env = dict(os.environ, PATH="/usr/bin:" + os.environ.get("PATH", ""))
        subprocess.run([blender, "-b", "--factory-startup", "--python-exit-code", "1",
                        "-P", os.path.join(ROOT, "tools", "gruth_blender.py"), "--", out],
                       check=True, stdout=subprocess.DEVNULL, env=env)
        problem = compare(COMMITTED, out)
    if problem:
        print(f"assets/models/gruth.glb is not what tools/gruth_blender.py builds: {problem}")
        return 1
    print("assets/models/gruth.glb matches tools/gruth_blender.py")
    return 0


if __name__ == "__main__":
    sys.exit(main())
