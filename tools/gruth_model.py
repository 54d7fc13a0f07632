"""Gruth's body and its animator, for the scene tools.

gruth_figure(ids) gives the child objects of the "gruth" scene object: a tall,
gaunt figure of primitives in a long coat, with a pale face, dark sockets and
eyes that throw the flashlight back, long arms and a machete in its right hand.
Its origin is the middle of the body (the capsule's centre, 1.9 m tall): the
feet stand at local y = -0.95.

write_gruth_animator(path) writes the animator controller that moves it: the
integer "CurrentState" (0 idle, 1 walk, 2 run, 3 attack) and the trigger
"attack_fast" (the attack when the player has no spray). Every state animates
the same joints, so the blends between them never leave a limb behind.

The joints, from the figure's root (paths in the animator):
  Pelvis                          bobs while walking
  Pelvis/Spine                    leans forward; carries the arms and the head
  Pelvis/Spine/Neck/Head          tilts and turns
  Pelvis/Spine/ShoulderL|R        swing the arms; .../ElbowL|R bend them
  Pelvis/Spine/ShoulderR/ElbowR/HandR/Machete
  Pelvis/HipL|R                   swing the legs; .../KneeL|R bend them
"""
import json
import os

from materials import renderer_fields

COAT = (0.2, 0.18, 0.16, 1)       # coarse canvas (the concrete texture), dirty and nearly black
TROUSERS = (0.14, 0.13, 0.12, 1)
SKIN = (0.55, 0.5, 0.46, 1)        # skin texture, pale (the flashlight bleaches it further)
BROW = (0.35, 0.31, 0.28, 1)
SOCKET = (0.02, 0.015, 0.015, 1)
EYE = (0.95, 0.9, 0.6, 1)          # bright enough to flash in the torch beam
EYE_GLOW = (0.35, 0.3, 0.08)       # and a faint glow of their own in the dark
TEETH = (0.7, 0.65, 0.5, 1)
BLADE = (0.8, 0.85, 0.95, 1)       # rusty metal texture, tinted towards steel
HANDLE = (0.5, 0.35, 0.25, 1)      # wood texture


def _node(ids, name, pos=(0, 0, 0), rot=(0, 0, 0), children=()):
    return {"id": ids(), "name": name,
            "transform": {"position": list(pos), "rotation": list(rot), "scale": [1, 1, 1]},
            "components": [], "children": list(children)}


def _part(ids, name, pos, size, material, color, shape="Cube", rot=(0, 0, 0), emission=None, shadows=True):
    """A visible piece: the material's texture, tinted by `color`, no collider."""
    fields = renderer_fields(material, shape)
    fields["Color"] = list(color)
    if shape != "Cube":
        fields.pop("TextureScale", None)  # round shapes keep their own UVs
    if emission:
        fields["Emission"] = list(emission)
    if not shadows:
        fields["CastShadows"] = False
    return {"id": ids(), "name": name,
            "transform": {"position": list(pos), "rotation": list(rot), "scale": list(size)},
            "components": [{"type": "MeshRenderer", "fields": fields}], "children": []}


def _face(ids):
    """Sockets, eyes, a brow, a lipless grin: all on the front (+z) of a 0.26 x 0.32 x 0.27 skull."""
    parts = [
        _part(ids, "Skull", (0, 0, 0), (0.26, 0.32, 0.27), "skin", SKIN, shape="Sphere"),
        _part(ids, "Jaw", (0, -0.1, 0.03), (0.17, 0.12, 0.19), "skin", SKIN, shape="Sphere"),
        _part(ids, "Brow", (0, 0.045, 0.115), (0.2, 0.035, 0.05), "skin", BROW),
        _part(ids, "Mouth", (0, -0.095, 0.118), (0.11, 0.03, 0.02), "fabric", SOCKET, shadows=False),
    ]
    for side, x in (("L", -0.055), ("R", 0.055)):
        parts.append(_part(ids, "Socket " + side, (x, 0.012, 0.112), (0.07, 0.05, 0.03), "fabric", SOCKET, shape="Sphere", shadows=False))
        parts.append(_part(ids, "Eye " + side, (x, 0.012, 0.124), (0.032, 0.026, 0.016), "skin", EYE, shape="Sphere",
                           emission=EYE_GLOW, shadows=False))
    for i in range(5):
        parts.append(_part(ids, f"Tooth {i}", (-0.04 + 0.02 * i, -0.088 - 0.004 * (i % 2), 0.125), (0.012, 0.022, 0.01),
                           "skin", TEETH, shadows=False))
    return parts


def _arm(ids, side, x, machete):
    hand_children = [_part(ids, "Hand" + side + " palm", (0, -0.05, 0), (0.09, 0.12, 0.05), "skin", SKIN, shape="Sphere")]
    for i in range(4):  # long fingers
        hand_children.append(_part(ids, f"Finger{side} {i}", (-0.03 + 0.02 * i, -0.14, 0.005), (0.014, 0.1, 0.016), "skin", SKIN))
    if machete:
        # Held in the fist, the blade pointing down and ahead of the hand.
        # Its flat turned half towards the front, so the broad blade shows.
        hand_children.append(_node(ids, "Machete", (0, -0.1, 0.02), (60, 0, 0), children=[
            _part(ids, "Handle", (0, 0, 0), (0.035, 0.035, 0.15), "wood", HANDLE),
            _node(ids, "Steel", (0, 0, 0), (0, 0, 50), children=[
                _part(ids, "Guard", (0, 0, 0.08), (0.02, 0.08, 0.015), "rusty_metal", BLADE),
                _part(ids, "Blade", (0, 0.015, 0.38), (0.012, 0.1, 0.58), "rusty_metal", BLADE),
                # A shade thinner than the blade, so the two never share a face's plane.
                _part(ids, "Blade tip", (0, 0.03, 0.7), (0.009, 0.07, 0.1), "rusty_metal", BLADE, rot=(-30, 0, 0))]),
        ]))
    forearm = _node(ids, "Elbow" + side, (0, -0.36, 0), children=[
        _part(ids, "Forearm" + side, (0, -0.18, 0), (0.095, 0.19, 0.095), "concrete", COAT, shape="Capsule"),
        _node(ids, "Hand" + side, (0, -0.38, 0), children=hand_children)])
    return _node(ids, "Shoulder" + side, (x, 0.6, 0), rot=(0, 0, 6 if x < 0 else -6), children=[
        _part(ids, "UpperArm" + side, (0, -0.17, 0), (0.12, 0.19, 0.12), "concrete", COAT, shape="Capsule"),
        forearm])


def _leg(ids, side, x):
    shin = _node(ids, "Knee" + side, (0, -0.45, 0), children=[
        _part(ids, "Shin" + side, (0, -0.22, 0), (0.13, 0.24, 0.13), "concrete", TROUSERS, shape="Capsule"),
        _part(ids, "Foot" + side, (0, -0.46, 0.05), (0.12, 0.07, 0.27), "fabric", SOCKET)])
    return _node(ids, "Hip" + side, (x, -0.02, 0), children=[
        _part(ids, "Thigh" + side, (0, -0.22, 0), (0.17, 0.25, 0.17), "concrete", TROUSERS, shape="Capsule"),
        shin])


def gruth_figure(ids):
    """The child objects of Gruth: one "Pelvis" tree holding the whole body."""
    head = _node(ids, "Head", (0, 0.13, 0.02), children=_face(ids))
    spine = _node(ids, "Spine", (0, 0.05, 0), children=[
        _part(ids, "Chest", (0, 0.42, 0), (0.5, 0.42, 0.26), "concrete", COAT),
        _part(ids, "Belly", (0, 0.14, 0), (0.42, 0.3, 0.23), "concrete", COAT),
        # The coat hangs open to the knees.
        _part(ids, "Coat skirt", (0, -0.28, 0), (0.48, 0.66, 0.28), "concrete", COAT),
        _part(ids, "Coat hem", (0, -0.6, 0), (0.5, 0.05, 0.3), "concrete", COAT),  # a centimetre proud of the skirt
        _node(ids, "Neck", (0, 0.66, 0.01), children=[
            _part(ids, "Neck skin", (0, 0.04, 0), (0.09, 0.08, 0.09), "skin", SKIN, shape="Capsule"),
            head]),
        _arm(ids, "L", -0.3, machete=False),
        _arm(ids, "R", 0.3, machete=True),
    ])
    pelvis = _node(ids, "Pelvis", (0, 0, 0), children=[
        spine, _leg(ids, "L", -0.12), _leg(ids, "R", 0.12)])
    return [pelvis]


# ---------------------------------------------------------------- animator

SPINE = "Pelvis/Spine"
HEAD = SPINE + "/Neck/Head"
SHOULDER = {s: SPINE + "/Shoulder" + s for s in "LR"}
ELBOW = {s: SHOULDER[s] + "/Elbow" + s for s in "LR"}
MACHETE = ELBOW["R"] + "/HandR/Machete"
HIP = {s: "Pelvis/Hip" + s for s in "LR"}
KNEE = {s: HIP[s] + "/Knee" + s for s in "LR"}


def _keys(path, times, rotations=None, positions=None):
    keys = []
    for i, t in enumerate(times):
        k = {"Time": round(t, 3)}
        if rotations is not None:
            k["Rotation"] = list(rotations[i])
        if positions is not None:
            k["Position"] = list(positions[i])
        keys.append(k)
    curve = {"Path": path, "Keys": keys}
    if positions is not None:
        curve["AnimatePosition"] = True
    if rotations is None:
        curve["AnimateRotation"] = False
    return curve


def _cycle(path, period, values, axis=0, base=(0, 0, 0)):
    """Rotation about one axis through `values` evenly over `period`, back to the first."""
    values = list(values) + [values[0]]
    rots = []
    for v in values:
        r = list(base)
        r[axis] += v
        rots.append(r)
    return _keys(path, [period * i / (len(values) - 1) for i in range(len(values))], rotations=rots)


def _hold(path, rotation):
    return _keys(path, [0], rotations=[rotation])


SHOULDER_BASE = {"L": (0, 0, 6), "R": (0, 0, -6)}


def _gait(period, hip, knee, arm, elbow, lean, bob, head):
    """A walk or run cycle: legs and arms in opposition, knees bending on the way forward."""
    half = [0, hip, 0, -hip]
    curves = [
        _cycle(HIP["L"], period, [-v for v in half]), _cycle(HIP["R"], period, half),
        # The knee bends most while its leg swings forward (the leg's hip value going negative).
        _cycle(KNEE["L"], period, [knee * 0.2, knee * 0.1, knee * 0.2, knee]),
        _cycle(KNEE["R"], period, [knee * 0.2, knee, knee * 0.2, knee * 0.1]),
        _cycle(SHOULDER["L"], period, [0, arm, 0, -arm], base=SHOULDER_BASE["L"]),
        _cycle(SHOULDER["R"], period, [0, -arm * 0.6, 0, arm * 0.6], base=SHOULDER_BASE["R"]),
        _cycle(ELBOW["L"], period, [-elbow, -elbow * 1.5, -elbow, -elbow * 0.5]),
        _cycle(ELBOW["R"], period, [-elbow, -elbow * 0.5, -elbow, -elbow * 1.5]),
        _hold(SPINE, (lean, 0, 0)),
        _cycle(HEAD, period, [head, head + 4, head, head - 2]),
        _hold(MACHETE, (60, 0, 0)),
        # Down at each footfall, twice a cycle.
        _keys("Pelvis", [period * i / 4 for i in range(5)],
              positions=[(0, 0, 0), (0, -bob, 0), (0, 0, 0), (0, -bob, 0), (0, 0, 0)]),
    ]
    return curves


def _idle():
    """Breathing, a slow lean, the head tilting aside as if listening."""
    p = 3.2
    return [
        _cycle(SPINE, p, [8, 11]),
        _keys(HEAD, [0, 1.2, 2.2, p], rotations=[(10, 0, 12), (14, 8, 18), (8, -6, 8), (10, 0, 12)]),
        _cycle(SHOULDER["L"], p, [2, -2], base=SHOULDER_BASE["L"]),
        _cycle(SHOULDER["R"], p, [-4, -1], base=SHOULDER_BASE["R"]),
        _hold(ELBOW["L"], (-12, 0, 0)), _hold(ELBOW["R"], (-25, 0, 0)),
        _hold(MACHETE, (60, 0, 0)),
        _hold(HIP["L"], (0, 0, 0)), _hold(HIP["R"], (0, 0, 0)),
        _hold(KNEE["L"], (4, 0, 0)), _hold(KNEE["R"], (4, 0, 0)),
        _keys("Pelvis", [0, p / 2, p], positions=[(0, 0, 0), (0, -0.01, 0), (0, 0, 0)]),
    ]


def _attack():
    """The machete raised high behind the head, then brought down across the body."""
    t = [0, 0.22, 0.32, 0.45, 0.7]
    return [
        _keys(SHOULDER["R"], t, rotations=[(0, 0, -6), (-175, 0, -20), (-150, 0, -15), (35, 0, 20), (20, 0, 10)]),
        _keys(ELBOW["R"], t, rotations=[(-20, 0, 0), (-70, 0, 0), (-40, 0, 0), (-5, 0, 0), (-15, 0, 0)]),
        _keys(MACHETE, t, rotations=[(60, 0, 0), (40, 0, 0), (50, 0, 0), (85, 0, 0), (70, 0, 0)]),
        _keys(SPINE, t, rotations=[(8, 0, 0), (-8, -15, 0), (-5, -12, 0), (25, 15, 0), (18, 8, 0)]),
        _keys(HEAD, t, rotations=[(10, 0, 0), (0, 10, 0), (0, 10, 0), (20, -5, 0), (15, 0, 0)]),
        _keys(SHOULDER["L"], t, rotations=[(0, 0, 6), (-40, 0, 20), (-45, 0, 25), (10, 0, 10), (0, 0, 6)]),
        _hold(ELBOW["L"], (-30, 0, 0)),
        _keys(HIP["L"], t, rotations=[(0, 0, 0), (-10, 0, 0), (-10, 0, 0), (-25, 0, 0), (-20, 0, 0)]),
        _keys(HIP["R"], t, rotations=[(0, 0, 0), (10, 0, 0), (10, 0, 0), (15, 0, 0), (12, 0, 0)]),
        _keys(KNEE["L"], t, rotations=[(4, 0, 0), (10, 0, 0), (10, 0, 0), (25, 0, 0), (20, 0, 0)]),
        _hold(KNEE["R"], (15, 0, 0)),
        _keys("Pelvis", t, positions=[(0, 0, 0), (0, 0.02, 0), (0, 0.02, 0), (0, -0.08, 0), (0, -0.06, 0)]),
    ]


def gruth_controller():
    def when(state):
        return [{"Parameter": "CurrentState", "Mode": "Equals", "Threshold": state}]

    states = {"Idle": 0, "Walk": 1, "Run": 2}
    transitions = [
        {"From": "Any", "To": "Attack", "Duration": 0.05, "Conditions": [{"Parameter": "attack_fast", "Mode": "If"}]},
        {"From": "Any", "To": "Attack", "Duration": 0.05, "Conditions": when(3)},
    ]
    for a, na in states.items():
        for b, nb in states.items():
            if a != b:
                transitions.append({"From": a, "To": b, "Duration": 0.15 if b == "Run" else 0.25, "Conditions": when(nb)})
    transitions.append({"From": "Attack", "To": "Idle", "Duration": 0.2, "HasExitTime": True, "ExitTime": 1,
                        "Conditions": when(0)})
    return {
        "Parameters": [{"Name": "CurrentState", "Type": "Int"}, {"Name": "attack_fast", "Type": "Trigger"}],
        "States": [
            {"Name": "Idle", "Loop": True, "Curves": _idle()},
            # A slow, stiff stalk; the run is a lunging sprint.
            {"Name": "Walk", "Loop": True, "Curves": _gait(1.3, hip=24, knee=30, arm=14, elbow=12, lean=10, bob=0.03, head=12)},
            {"Name": "Run", "Loop": True, "Curves": _gait(0.62, hip=48, knee=75, arm=50, elbow=55, lean=24, bob=0.06, head=4)},
            {"Name": "Attack", "Curves": _attack()},
        ],
        "Transitions": transitions,
    }


def write_gruth_animator(path):
    """Writes the controller asset (assets/anim/gruth.json) to `path`."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(gruth_controller(), f, indent=1)
        f.write("\n")
