"""Gruth's joints, shared by the Blender script that builds its body
(tools/gruth_blender.py) and the scene tool that places its joints
(tools/gruth_model.py), so the skin and the skeleton the animator moves agree.

Positions are in the game's frame (y up, the figure facing +z, its left at -x),
relative to the parent joint, with no rotation at rest: the animator's clips
give every joint's rotation outright. The root joint "Pelvis" sits at the
figure's origin, the middle of its 1.9 m capsule; the soles are at y = -0.95.
"""

# name, parent, offset from the parent
JOINTS = [
    ("Pelvis", None, (0, 0, 0)),
    ("Spine", "Pelvis", (0, 0.05, 0)),
    ("Neck", "Spine", (0, 0.66, 0.01)),
    ("Head", "Neck", (0, 0.13, 0.02)),
    ("ShoulderL", "Spine", (-0.24, 0.6, 0)),
    ("ElbowL", "ShoulderL", (-0.04, -0.36, 0)),
    ("HandL", "ElbowL", (0, -0.36, 0)),
    ("ShoulderR", "Spine", (0.24, 0.6, 0)),
    ("ElbowR", "ShoulderR", (0.04, -0.36, 0)),
    ("HandR", "ElbowR", (0, -0.36, 0)),
    ("Machete", "HandR", (0, -0.1, 0.02)),
    ("HipL", "Pelvis", (-0.12, -0.02, 0)),
    ("KneeL", "HipL", (0, -0.45, 0)),
    ("HipR", "Pelvis", (0.12, -0.02, 0)),
    ("KneeR", "HipR", (0, -0.45, 0)),
]


def parent_of(name):
    return next(p for n, p, _ in JOINTS if n == name)


def absolute(name):
    """Where the joint stands at rest, in the figure's frame."""
    x = y = z = 0.0
    while name:
        _, parent, (dx, dy, dz) = next(j for j in JOINTS if j[0] == name)
        x, y, z = x + dx, y + dy, z + dz
        name = parent
    return (x, y, z)


def path(name):
    """The joint's path from the figure's root, as the animator names it."""
    parts = []
    while name:
        parts.append(name)
        name = parent_of(name)
    return "/".join(reversed(parts))
