"""Gruth's body and its animator, for the scene tools.

gruth_figure(ids) gives the child objects of the "gruth" scene object: the
joints of its skeleton (tools/gruth_rig.py), which the animator moves and the
skinned body (assets/models/gruth.glb, built by tools/gruth_blender.py) follows.
GRUTH_RENDERER is the component that draws that body on the "gruth" object.
Its origin is the middle of the body (the capsule's centre, 1.9 m tall): the
feet stand at local y = -0.95.

write_gruth_animator(path) writes the animator controller that moves it: the
integer "CurrentState" (0 idle, 1 walk, 2 run, 3 attack), the trigger
"attack_fast" (the attack when the player has no spray) and the bool "Stunned"
(the spray or a trap: it reels, hands at its face). "CurrentState" stays 0
while stunned. Every state animates the same joints, so the blends between
them never leave a limb behind.

The walk and the run are played at the speed the agent moves
(WALK_CYCLE_SPEED and RUN_CYCLE_SPEED: metres a cycle carries the body at
speed 1), so the feet do not slide.

The joints, from the figure's root (paths in the animator):
  Pelvis                          bobs while walking
  Pelvis/Spine                    leans forward; carries the arms and the head
  Pelvis/Spine/Neck/Head          tilts and turns
  Pelvis/Spine/ShoulderL|R        swing the arms; .../ElbowL|R bend them
  Pelvis/Spine/ShoulderR/ElbowR/HandR/Machete
  Pelvis/HipL|R                   swing the legs; .../KneeL|R bend them
"""
import json
import math
import os

import gruth_rig

GRUTH_MODEL = "models/gruth.glb"
# Its texture and normal map: tools/gruth_textures.py paints them on the model's texture coordinates.
GRUTH_RENDERER = {"type": "SkinnedMeshRenderer", "fields": {"Model": GRUTH_MODEL, "Texture": "textures/gruth.png",
                                                            "NormalMap": "textures/gruth_n.png"}}


def _joint(ids, name):
    _, _, pos = next(j for j in gruth_rig.JOINTS if j[0] == name)
    kids = [_joint(ids, n) for n, parent, _ in gruth_rig.JOINTS if parent == name]
    return {"id": ids(), "name": name,
            "transform": {"position": list(pos), "rotation": [0, 0, 0], "scale": [1, 1, 1]},
            "components": [], "children": kids}


def gruth_figure(ids):
    """The child objects of Gruth: one "Pelvis" tree of joints, unrotated at rest."""
    return [_joint(ids, "Pelvis")]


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


SHOULDER_BASE = {"L": (0, 0, 2), "R": (0, 0, -2)}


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


def _stun():
    """Reeling from the spray or the trap: bent over, both hands clawing at its face, staggering."""
    p = 0.9
    t = [0, p * 0.3, p * 0.6, p]
    return [
        _keys(SPINE, t, rotations=[(28, 0, 4), (34, 8, -3), (30, -6, 5), (28, 0, 4)]),
        _keys(HEAD, t, rotations=[(30, 10, 8), (38, -12, -10), (26, 16, 12), (30, 10, 8)]),
        _keys(SHOULDER["L"], t, rotations=[(-115, 0, -18), (-122, 0, -24), (-110, 0, -15), (-115, 0, -18)]),
        _keys(SHOULDER["R"], t, rotations=[(-95, 0, 22), (-102, 0, 28), (-90, 0, 18), (-95, 0, 22)]),
        _keys(ELBOW["L"], t, rotations=[(-120, 0, 0), (-128, 0, 0), (-112, 0, 0), (-120, 0, 0)]),
        _keys(ELBOW["R"], t, rotations=[(-105, 0, 0), (-112, 0, 0), (-98, 0, 0), (-105, 0, 0)]),
        _hold(MACHETE, (20, 0, 0)),
        _keys(HIP["L"], t, rotations=[(-18, 0, 0), (-22, 0, 0), (-14, 0, 0), (-18, 0, 0)]),
        _keys(HIP["R"], t, rotations=[(-8, 0, 0), (-4, 0, 0), (-12, 0, 0), (-8, 0, 0)]),
        _keys(KNEE["L"], t, rotations=[(24, 0, 0), (28, 0, 0), (20, 0, 0), (24, 0, 0)]),
        _keys(KNEE["R"], t, rotations=[(14, 0, 0), (10, 0, 0), (18, 0, 0), (14, 0, 0)]),
        _keys("Pelvis", t, positions=[(0, -0.05, 0), (0.02, -0.07, 0), (-0.02, -0.05, 0), (0, -0.05, 0)]),
    ]


# The gaits: period (s) and swings (degrees). The legs, 0.93 m from hip to
# sole, swing `hip` either way of straight: each step carries the body
# 2 sin(hip) leg lengths, and a cycle is two steps.
LEG = 0.93
WALK = dict(period=1.0, hip=32, knee=34, arm=16, elbow=14, lean=12, bob=0.03, head=12)   # a stiff, long stalk
RUN = dict(period=0.55, hip=48, knee=75, arm=50, elbow=55, lean=24, bob=0.06, head=4)    # a lunging sprint


def cycle_speed(gait):
    """How fast a gait carries the body when played at speed 1 (m/s)."""
    return round(4 * LEG * math.sin(math.radians(gait["hip"])) / gait["period"], 3)


WALK_CYCLE_SPEED = cycle_speed(WALK)
RUN_CYCLE_SPEED = cycle_speed(RUN)


def gruth_controller():
    def when(state):
        return [{"Parameter": "CurrentState", "Mode": "Equals", "Threshold": state}]

    states = {"Idle": 0, "Walk": 1, "Run": 2}
    transitions = [
        {"From": "Any", "To": "Stun", "Duration": 0.12, "Conditions": [{"Parameter": "Stunned", "Mode": "If"}]},
        {"From": "Stun", "To": "Idle", "Duration": 0.4, "Conditions": [{"Parameter": "Stunned", "Mode": "IfNot"}]},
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
        "Parameters": [{"Name": "CurrentState", "Type": "Int"}, {"Name": "attack_fast", "Type": "Trigger"},
                       {"Name": "Stunned", "Type": "Bool"}],
        "States": [
            {"Name": "Idle", "Loop": True, "Curves": _idle()},
            # A slow, stiff stalk; the run is a lunging sprint.
            {"Name": "Walk", "Loop": True, "Curves": _gait(**WALK)},
            {"Name": "Run", "Loop": True, "Curves": _gait(**RUN)},
            {"Name": "Attack", "Curves": _attack()},
            {"Name": "Stun", "Loop": True, "Curves": _stun()},
        ],
        "Transitions": transitions,
    }


def write_gruth_animator(path):
    """Writes the controller asset (assets/anim/gruth.json) to `path`."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(gruth_controller(), f, indent=1)
        f.write("\n")
