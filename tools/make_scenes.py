#!/usr/bin/env python3
"""Writes the game's scene files into assets/scenes.

The JSON files are the source a level designer edits; this script is how the
first versions were laid out (a house of rooms off a corridor). Run it again
only to start over: it overwrites the four scenes.
"""
import json
import os
import sys

from gruth_model import gruth_figure, write_gruth_animator

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "scenes")


class Ids:
    def __init__(self):
        self.n = 0

    def __call__(self):
        self.n += 1
        return self.n


def obj(ids, name, pos=(0, 0, 0), rot=(0, 0, 0), scale=(1, 1, 1), comps=(), children=(), active=True, layer=0, oid=None):
    o = {"id": oid if oid is not None else ids(), "name": name,
         "transform": {"position": list(pos), "rotation": list(rot), "scale": list(scale)},
         "components": list(comps), "children": list(children)}
    if not active:
        o["active"] = False
    if layer:
        o["layer"] = layer
    return o


def rect(anchor_min=(0.5, 0.5), anchor_max=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "fields": {"AnchorMin": list(anchor_min), "AnchorMax": list(anchor_max),
                                                "AnchoredPosition": list(pos), "SizeDelta": list(size),
                                                "Pivot": list(pivot)}}


def box(ids, name, pos, size, color, rot=(0, 0, 0), emission=None, solid=True):
    fields = {"Shape": "Cube", "Color": list(color)}
    if emission:
        fields["Emission"] = list(emission)
    comps = [{"type": "MeshRenderer", "fields": fields}]
    if solid:
        comps.append({"type": "BoxCollider"})
    return obj(ids, name, pos, rot, size, comps=comps)


def mesh(ids, name, pos, size, color, shape="Cube", rot=(0, 0, 0), emission=None):
    """A visible part without a collider (figures, props)."""
    fields = {"Shape": shape, "Color": list(color)}
    if emission:
        fields["Emission"] = list(emission)
    return obj(ids, name, pos, rot, size, comps=[{"type": "MeshRenderer", "fields": fields}])


def write(name, objects):
    with open(os.path.join(OUT, name + ".json"), "w") as f:
        json.dump({"objects": objects}, f, indent=1)
        f.write("\n")


def first_scene():
    ids = Ids()
    loader_id, slider_id, canvas_id, quality_id = 1, 2, 3, 4
    ids.n = 10
    bar_fill = ids()
    loading_canvas = obj(ids, "LoadingCanvas", oid=canvas_id, comps=[
        {"type": "Canvas", "enabled": False, "fields": {"SortOrder": 100}}], children=[
        obj(ids, "Backdrop", comps=[rect((0, 0), (1, 1), size=(0, 0)), {"type": "Image", "fields": {"Color": [0.02, 0.015, 0.015, 1]}}]),
        obj(ids, "Title", comps=[rect((0.5, 0.6), (0.5, 0.6), size=(800, 120)),
                                 {"type": "Text", "fields": {"Text": "GRUTH", "FontSize": 96, "Alignment": "MiddleCenter",
                                                             "Color": [0.55, 0.05, 0.05, 1]}}]),
        obj(ids, "Bar", oid=slider_id, comps=[rect((0.5, 0.25), (0.5, 0.25), size=(600, 16)),
                                              {"type": "Image", "fields": {"Color": [0.12, 0.1, 0.1, 1]}},
                                              {"type": "Slider", "fields": {"FillRect": bar_fill, "Interactable": False}}],
            children=[obj(ids, "Fill", oid=bar_fill, comps=[rect((0, 0), (0, 1), size=(0, 0), pivot=(0, 0.5)),
                                                             {"type": "Image", "fields": {"Color": [0.6, 0.06, 0.04, 1]}}])]),
        obj(ids, "Gear", comps=[rect((0.92, 0.12), (0.92, 0.12), size=(64, 64)),
                                {"type": "Image", "fields": {"Sprite": "ui/gear.png", "Color": [0.5, 0.45, 0.4, 1]}},
                                {"type": "LoadingGearRotator", "fields": {"cogNumber": 8, "rotateTime": 0.25}}]),
        obj(ids, "Ring", comps=[rect((0.92, 0.12), (0.92, 0.12), size=(96, 96)),
                                {"type": "Image", "fields": {"Sprite": "ui/arc.png", "Color": [0.6, 0.08, 0.05, 0.8]}},
                                {"type": "LoadingRingRotator", "fields": {"velocity": 300}}]),
    ])
    loader = obj(ids, "SceneLoader", oid=loader_id, comps=[
        {"type": "SceneLoader", "id": ids(), "fields": {"loadingSlider": slider_id, "canvas": canvas_id, "sliderSpeed": 0.1}},
    ], children=[loading_canvas])
    loader_component = loader["components"][0]["id"]
    quality = obj(ids, "QualityManager", oid=quality_id, comps=[
        {"type": "QualityManager", "fields": {"qualityPresets": [
            "presets/VeryLow.json", "presets/Low.json", "presets/Medium.json", "presets/High.json", "presets/VeryHigh.json"]}}])
    keep = obj(ids, "KeepAlive", comps=[{"type": "AddToDontDestroy", "fields": {"objects": [loader_id, quality_id]}}])
    boot = obj(ids, "Boot", comps=[{"type": "FirstSceneLoader", "fields": {"sceneLoader": loader_component}}])
    camera = obj(ids, "BootCamera", comps=[{"type": "Camera", "fields": {"BackgroundColor": [0, 0, 0, 1]}}])
    write("FirstScene", [loader, quality, keep, boot, camera])


WALL = (0.32, 0.3, 0.27, 1)
FLOOR = (0.2, 0.16, 0.12, 1)
CEIL = (0.15, 0.14, 0.13, 1)


def room_walls(ids, name, x0, z0, x1, z1, doors, h=3.0, t=0.2):
    """Four walls around [x0,x1] x [z0,z1]; doors: list of (side, centre, width)."""
    parts = []
    for side in ("south", "north", "west", "east"):
        if side in ("south", "north"):
            z = z0 if side == "south" else z1
            a, b = x0, x1
        else:
            x = x0 if side == "west" else x1
            a, b = z0, z1
        cuts = sorted((c - w / 2, c + w / 2) for s, c, w in doors if s == side)
        start = a
        segs = []
        for lo, hi in cuts:
            segs.append((start, lo))
            start = hi
        segs.append((start, b))
        for i, (lo, hi) in enumerate(segs):
            if hi - lo < 0.05:
                continue
            mid = (lo + hi) / 2
            if side in ("south", "north"):
                parts.append(box(ids, f"{name} {side} wall {i}", (mid, h / 2, z), (hi - lo, h, t), WALL))
            else:
                parts.append(box(ids, f"{name} {side} wall {i}", (x, h / 2, mid), (t, h, hi - lo), WALL))
        for lo, hi in cuts:  # lintel over each door
            mid = (lo + hi) / 2
            if side in ("south", "north"):
                parts.append(box(ids, f"{name} {side} lintel", (mid, h - 0.4, z), (hi - lo, 0.8, t), WALL))
            else:
                parts.append(box(ids, f"{name} {side} lintel", (x, h - 0.4, mid), (t, 0.8, hi - lo), WALL))
    return parts


def main_location():
    ids = Ids()
    objects = []
    # A corridor along +Z (x from -1.5 to 1.5, z from 0 to 24) with two rooms on each side.
    objects.append(obj(ids, "Navigation", comps=[{"type": "NavMeshBuildSettings", "fields": {
        "AgentRadius": 0.35, "AgentHeight": 1.9, "AgentClimb": 0.3, "AgentSlope": 40}}]))
    objects.append(box(ids, "Ceiling", (0, 3.1, 12), (26, 0.2, 26), CEIL))
    corridor_doors = [("west", 6, 1.2), ("west", 18, 1.2), ("east", 6, 1.2), ("east", 18, 1.2), ("south", 0, 1.4)]
    house = obj(ids, "House", comps=[{"type": "NavMeshStatic"}],
                children=[box(ids, "Floor", (0, -0.1, 12), (26, 0.2, 26), FLOOR)] +
                room_walls(ids, "Corridor", -1.5, 0, 1.5, 24, corridor_doors))
    rooms = [("Kitchen", -12, 0, -1.5, 12, [("east", 6, 1.2)]),
             ("Bedroom", -12, 12, -1.5, 24, [("east", 18, 1.2)]),
             ("Bathroom", 1.5, 0, 12, 12, [("west", 6, 1.2)]),
             ("Study", 1.5, 12, 12, 24, [("west", 18, 1.2)])]
    for name, x0, z0, x1, z1, doors in rooms:
        house["children"].append(obj(ids, name, children=room_walls(ids, name, x0, z0, x1, z1, doors)))
    furniture = [
        ("Kitchen table", (-7, 0.4, 6), (2.0, 0.8, 1.2), (0.3, 0.2, 0.12, 1)),
        ("Kitchen counter", (-11.2, 0.5, 3), (1.2, 1.0, 5), (0.35, 0.33, 0.3, 1)),
        ("Bed", (-9, 0.35, 20), (2.2, 0.7, 3.2), (0.35, 0.12, 0.1, 1)),
        ("Wardrobe", (-4, 1.1, 23.2), (2.0, 2.2, 0.9), (0.22, 0.14, 0.08, 1)),
        ("Bathtub", (9, 0.3, 3), (1.6, 0.6, 3), (0.6, 0.6, 0.58, 1)),
        ("Shelf", (11.3, 1.0, 9), (0.8, 2.0, 3), (0.25, 0.16, 0.1, 1)),
        ("Desk", (7, 0.4, 20), (2.0, 0.8, 1.0), (0.28, 0.18, 0.1, 1)),
        ("Bookcase", (11.3, 1.2, 16), (0.8, 2.4, 4), (0.2, 0.12, 0.07, 1)),
        ("Crate", (0.6, 0.4, 11), (0.8, 0.8, 0.8), (0.3, 0.24, 0.14, 1)),
    ]
    house["children"].append(obj(ids, "Furniture", children=[box(ids, n, p, s, c) for n, p, s, c in furniture]))
    objects.append(house)
    lights = obj(ids, "Lights", children=[
        obj(ids, "Moonlight", rot=(50, -30, 0), comps=[{"type": "Light", "fields": {"Type": "Directional", "Color": [0.35, 0.4, 0.6], "Intensity": 0.15}}]),
        obj(ids, "Corridor bulb", (0, 2.7, 12), comps=[{"type": "Light", "fields": {"Type": "Point", "Color": [1.0, 0.65, 0.35], "Intensity": 2.0, "Range": 8}}]),
        obj(ids, "Kitchen bulb", (-7, 2.7, 6), comps=[{"type": "Light", "fields": {"Type": "Point", "Color": [0.9, 0.8, 0.5], "Intensity": 0.8, "Range": 8}}]),
        obj(ids, "Study lamp", (7, 1.2, 20), comps=[{"type": "Light", "fields": {"Type": "Point", "Color": [1.0, 0.5, 0.3], "Intensity": 1.0, "Range": 5}}]),
    ])
    objects.append(lights)
    objects.append(obj(ids, "Atmosphere", comps=[{"type": "RenderSettings", "fields": {
        "AmbientColor": [0.07, 0.07, 0.085, 1], "Fog": True, "FogColor": [0.015, 0.015, 0.02, 1], "FogDensity": 0.09}}]))
    write("MainLocation", objects)


def ui_rect(anchor_min, anchor_max, pos=(0, 0), size=(0, 0), pivot=(0.5, 0.5)):
    return rect(anchor_min, anchor_max, pos, size, pivot)


def button(ids, name, label, target, method, anchor, size=(140, 140), active=True, oid=None, image_id=None):
    img = {"type": "Image", "fields": {"Color": [0.15, 0.12, 0.12, 0.7]}}
    if image_id is not None:
        img["id"] = image_id
    return obj(ids, name, oid=oid, active=active, comps=[
        ui_rect(anchor, anchor, size=size), img,
        {"type": "Button", "id": ids(), "fields": {"OnClick": [{"target": target, "method": method}]}}],
        children=[obj(ids, name + " label", comps=[ui_rect((0, 0), (1, 1)), {"type": "Text", "fields": {
            "Text": label, "FontSize": 34, "Alignment": "MiddleCenter", "Color": [0.85, 0.8, 0.75, 1]}}])])


SOUNDS = [("ItemSimple", "item_simple"), ("ItemComplex", "item_complex"), ("HeIsNear", "he_is_near"),
          ("HeartBeat", "heart_beat"), ("Laugh", "laugh"), ("DoorOpen", "door_open"),
          ("DoorUnlock", "door_unlock"), ("DoorClosed", "door_closed"), ("MenuSelect", "menu_select"),
          ("Buy", "buy"), ("Dead", "dead"), ("HitMachete", "hit_machete")]

def main_game_scene():
    ids = Ids()
    ids.n = 100
    # Ids that other objects refer to.
    CAM, CAM_C, MOUNT, PLAYER_C, JOY, GRUTH_C, LOOK, RANDOM_C, GM = 1, 2, 3, 4, 5, 6, 7, 8, 9
    GAMEPLAY_UI, DEAD, DAMAGE_IMG, DARK_IMG, SOUND_SRC, INTERACT_M, INT_IMG, INT_BTN, SENSOR_CAP = 10, 11, 12, 13, 14, 15, 16, 17, 18
    poses = [ids() for _ in range(4)]
    points = [ids() for _ in range(5)]

    camera = obj(ids, "GameCamera", oid=CAM, comps=[
        {"type": "Camera", "id": CAM_C, "fields": {"FieldOfView": 65, "NearClipPlane": 0.05, "FarClipPlane": 35,
                                                  "BackgroundColor": [0.005, 0.005, 0.008, 1]}},
        {"type": "MainCamera", "fields": {"cameraComponent": CAM_C}},
        {"type": "AudioListener"}],
        children=[
            obj(ids, "Flashlight", (0.15, -0.15, 0.1), comps=[{"type": "Light", "fields": {
                "Type": "Spot", "Color": [1.0, 0.93, 0.78], "Intensity": 5.0, "Range": 18, "SpotAngle": 42}}]),
            obj(ids, "InteractionSensor", (0, 0, 0.05), layer=2, comps=[
                {"type": "Rigidbody", "fields": {"IsKinematic": True, "UseGravity": False}},
                {"type": "CapsuleCollider", "id": SENSOR_CAP, "fields": {"IsTrigger": True, "Radius": 0.25, "Direction": 2}},
                {"type": "InteractionSensor", "fields": {"capsuleCollider": SENSOR_CAP, "layerMask": ~((1 << 2) | (1 << 8))}}])])

    player = obj(ids, "Player", (0, 0.02, 1.5), layer=8, comps=[
        {"type": "CharacterController", "fields": {"Radius": 0.35, "Height": 1.8, "Center": [0, 0.9, 0], "StepOffset": 0.3}},
        {"type": "Player", "id": PLAYER_C, "fields": {"Joystick": JOY}}],
        children=[obj(ids, "CameraMount", (0, 1.6, 0), oid=MOUNT)])

    gruth = obj(ids, "gruth", (7, 0.02, 19), (0, 200, 0), comps=[
        {"type": "NavMeshAgent", "fields": {"Radius": 0.35, "Height": 1.9, "Acceleration": 20, "AngularSpeed": 360}},
        {"type": "Rigidbody", "fields": {"IsKinematic": True, "UseGravity": False, "FreezeRotation": True}},
        {"type": "CapsuleCollider", "fields": {"Radius": 0.35, "Height": 1.9, "Center": [0, 0.95, 0]}},
        {"type": "Animator", "fields": {"ControllerAsset": "anim/gruth.json"}},
        {"type": "Gruth", "id": GRUTH_C, "fields": {"WalkSpeed": 2.5, "RunSpeed": 5.5, "LookPoint": LOOK, "RandomPoints": RANDOM_C}},
        {"type": "RandomPoints", "id": RANDOM_C, "fields": {"points": points}}],
        children=gruth_figure(ids) + [obj(ids, "LookPoint", (0, 1.75, 0), oid=LOOK)])

    search = obj(ids, "SearchPoints", children=[
        obj(ids, n, p, oid=i) for i, (n, p) in zip(points, [
            ("Kitchen", (-7, 0, 5)), ("Bedroom", (-7, 0, 18)), ("Bathroom", (6, 0, 6)),
            ("Study", (6, 0, 16)), ("Corridor end", (0, 0, 22))])])

    camera_poses = obj(ids, "CameraPoses", children=[
        obj(ids, "Pose 0", (0, 2.2, -1), (10, 0, 0), oid=poses[0]),
        obj(ids, "Pose 1 pause", (0, 2.6, 0.5), (25, 0, 0), oid=poses[1]),
        obj(ids, "Pose 2 settings", (-10, 2.5, 1.5), (20, 35, 0), oid=poses[2]),
        obj(ids, "Pose 3 main menu", (2.5, 1.4, -4), (8, -20, 0), oid=poses[3])])

    hud = obj(ids, "GameplayUI", oid=GAMEPLAY_UI, active=False, comps=[ui_rect((0, 0), (1, 1))], children=[
        obj(ids, "Joystick", comps=[ui_rect((0.13, 0.22), (0.13, 0.22), size=(260, 260)),
                                    {"type": "Image", "fields": {"Sprite": "render/ui/ring.png", "Color": [0.8, 0.75, 0.7, 0.35]}},
                                    {"type": "Joystick", "id": JOY, "fields": {"ControlName": "Joystick"}}],
            children=[obj(ids, "Knob", comps=[ui_rect((0.5, 0.5), (0.5, 0.5), size=(100, 100)),
                                              {"type": "Image", "fields": {"Sprite": "render/ui/knob.png", "Color": [0.8, 0.75, 0.7, 0.55],
                                                                           "RaycastTarget": False}},
                                              {"type": "JoystickKnob"}])]),
        obj(ids, "Touchpad", comps=[ui_rect((0.5, 0), (1, 1)), {"type": "Touchpad", "fields": {"ControlName": "Touchpad"}}]),
        button(ids, "CrouchButton", "C", PLAYER_C, "ChangePose", (0.9, 0.2)),
        button(ids, "InteractButton", "E", INTERACT_M, "Interact", (0.9, 0.42), active=False, oid=ids(), image_id=INT_IMG),
    ])
    # The interaction button's component id is the one just made inside button().
    int_button = hud["children"][3]
    INT_BTN = int_button["components"][2]["id"]
    dead = obj(ids, "DeadPanel", oid=DEAD, active=False, comps=[ui_rect((0, 0), (1, 1))], children=[
        obj(ids, "DeadText", comps=[ui_rect((0.5, 0.62), (0.5, 0.62), size=(900, 160)), {"type": "Text", "fields": {
            "Text": "YOU DIED", "FontSize": 110, "Alignment": "MiddleCenter", "Color": [0.6, 0.03, 0.02, 1]}}]),
        button(ids, "RestartButton", "Try again", GM, "Restart", (0.5, 0.35), size=(360, 110))])
    damage = obj(ids, "DamagePanel", active=False, comps=[ui_rect((0, 0), (1, 1)),
        {"type": "Image", "id": DAMAGE_IMG, "fields": {"Color": [0.5, 0.0, 0.0, 0.45], "RaycastTarget": False}}])
    dark = obj(ids, "DarkPanel", active=False, comps=[ui_rect((0, 0), (1, 1)),
        {"type": "Image", "id": DARK_IMG, "fields": {"Color": [0, 0, 0, 0], "RaycastTarget": False}}])
    canvas = obj(ids, "GameCanvas", comps=[{"type": "Canvas", "fields": {"SortOrder": 10}}],
                 children=[hud, damage, dark, dead])

    manager = obj(ids, "GameplayManager", comps=[{"type": "GameplayManager", "id": GM, "fields": {
        "mainCamera": CAM_C, "playerCameraPos": MOUNT, "CameraPoses": poses, "Player": PLAYER_C, "Gruth": GRUTH_C,
        "deadPanel": DEAD, "gameplayUI": GAMEPLAY_UI, "damagePanel": DAMAGE_IMG, "darkPanel": DARK_IMG}}])
    interaction = obj(ids, "InteractionManager", comps=[{"type": "InteractionManager", "id": INTERACT_M, "fields": {
        "InteractionButtonImage": INT_IMG, "InteractionButton": INT_BTN, "DefaultTakeSprite": ""}}])
    sound = obj(ids, "SoundManager", comps=[
        {"type": "AudioSource", "id": SOUND_SRC},
        {"type": "SoundManager", "fields": {"defaultSource": SOUND_SRC, "presets": [
            {"Type": t, "Clip": f"sounds/{f}.wav"} for t, f in SOUNDS]}}])
    write("MainGameScene", [manager, camera, player, gruth, search, camera_poses, canvas, interaction, sound])


def test_graphic_scene():
    ids = Ids()
    bench = obj(ids, "Benchmark", comps=[{"type": "TestQualitySettings", "fields": {
        "acceptableFps": 30, "allowableError": 1, "framesForTest": 60}}])
    # What the benchmark draws: a lit field of boxes in fog, seen by its own camera.
    boxes = [box(ids, f"Box {i}", ((i % 10) * 2 - 9, 0.5, (i // 10) * 2 + 4), (1, 1, 1),
                 (0.3 + 0.05 * (i % 5), 0.25, 0.2, 1), rot=(0, i * 17 % 90, 0)) for i in range(100)]
    scene = [bench,
             obj(ids, "BenchCamera", (0, 3, -4), (20, 0, 0), comps=[{"type": "Camera", "fields": {"FarClipPlane": 60}}],
                 children=[obj(ids, "BenchSpot", comps=[{"type": "Light", "fields": {"Type": "Spot", "Intensity": 2, "Range": 30, "SpotAngle": 50}}])]),
             obj(ids, "BenchLight", rot=(45, 30, 0), comps=[{"type": "Light", "fields": {"Type": "Directional", "Intensity": 0.4}}]),
             obj(ids, "BenchBoxes", children=boxes)]
    write("TestGraphicScene", scene)


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    first_scene()
    main_location()
    main_game_scene()
    write_gruth_animator(os.path.join(OUT, "..", "anim", "gruth.json"))
    test_graphic_scene()
    print("scenes written to", os.path.normpath(OUT))
