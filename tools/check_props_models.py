"""Rebuilds the props with Blender and checks them against assets/models/.

    python3 tools/check_props_models.py [blender]

tools/props_blender.py writes the same bytes from run to run on one Blender;
where another build of Blender smooths a normal a last digit differently (and
lists the corners in another order for it), a model still agrees when its
document is the same and every primitive holds the same triangles (corner
positions to 1e-4 m) with normals within 1e-3. Every model of
tools/props_catalogue.py must be there, and no other prop file. Exits 0 when
all agree, 1 with each difference otherwise.
"""
import os
import subprocess
import sys
import tempfile

TOOLS = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, TOOLS)

import props_catalogue  # noqa: E402
from check_gruth_model import accessor_values, compare_meshes, read_glb  # noqa: E402

MODELS = props_catalogue.MODELS_DIR
NOT_PROPS = {"gruth.glb"}  # tools/gruth_blender.py's, checked by tools/check_gruth_model.py


def triangles(doc, blob, primitive):
    """The primitive's triangles as (positions, normals) of their corners, each starting at its least corner, sorted."""
    pos = accessor_values(doc, blob, primitive["attributes"]["POSITION"])
    nor = accessor_values(doc, blob, primitive["attributes"]["NORMAL"])
    idx = accessor_values(doc, blob, primitive["indices"])
    out = []
    for t in range(0, len(idx), 3):
        corners = [(tuple(round(v, 4) for v in pos[i * 3:i * 3 + 3]), nor[i * 3:i * 3 + 3]) for i in idx[t:t + 3]]
        first = min(range(3), key=lambda k: corners[k][0])
        corners = corners[first:] + corners[:first]
        out.append((tuple(c[0] for c in corners), [c[1] for c in corners]))
    out.sort(key=lambda tri: tri[0])
    return out


def compare(committed, rebuilt):
    with open(committed, "rb") as a, open(rebuilt, "rb") as b:
        if a.read() == b.read():
            return None
    da, ba = read_glb(committed)
    db, bb = read_glb(rebuilt)
    # Accessor and view sizes follow the corners' count, which the order may not change.
    return compare_meshes(da, ba, db, bb, triangles)


def main():
    blender = sys.argv[1] if len(sys.argv) > 1 else "blender"
    problems = []
    with tempfile.TemporaryDirectory() as tmp:
        # Debian's Blender takes the first python3 on the PATH for its own (see check_gruth_model.py).
        env = dict(os.environ, PATH="/usr/bin:" + os.environ.get("PATH", ""))
        subprocess.run([blender, "-b", "--factory-startup", "--python-exit-code", "1",
                        "-P", os.path.join(TOOLS, "props_blender.py"), "--", tmp],
                       check=True, stdout=subprocess.DEVNULL, env=env)
        for name in props_catalogue.MODELS:
            committed = os.path.join(MODELS, name + ".glb")
            if not os.path.exists(committed):
                problems.append(f"assets/models/{name}.glb is missing")
                continue
            problem = compare(committed, os.path.join(tmp, name + ".glb"))
            if problem:
                problems.append(f"assets/models/{name}.glb: {problem}")
    expected = {name + ".glb" for name in props_catalogue.MODELS} | NOT_PROPS
    for stray in sorted(set(f for f in os.listdir(MODELS) if f.endswith(".glb")) - expected):
        problems.append(f"assets/models/{stray} is no model tools/props_blender.py builds")
    if problems:
        print("the props are not what tools/props_blender.py builds:")
        print("\n".join("  " + p for p in problems))
        print("rebuild them: blender -b --factory-startup --python-exit-code 1 -P tools/props_blender.py -- assets/models")
        return 1
    print(f"the {len(props_catalogue.MODELS)} props in assets/models match tools/props_blender.py")
    return 0


if __name__ == "__main__":
    sys.exit(main())
