#!/usr/bin/env python3
"""Writes the game's scene files into assets/scenes.

The JSON files are the source a level designer edits; this script is how the
first versions were laid out (a house of rooms off a corridor). Run it again
only to start over: it overwrites the four scenes.
"""
import json
import math
import os
import random
import sys

TOOLS = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, TOOLS)

from house import cells, level_objects, location, models, output, plan  # noqa: E402
from house.png import Canvas, circle, encode_rgba, segment, union  # noqa: E402
from house.scene import obj, rect  # noqa: E402
import menus_ui  # noqa: E402
from gruth_model import GRUTH_RENDERER, RUN_CYCLE_SPEED, WALK_CYCLE_SPEED, gruth_figure, write_gruth_animator  # noqa: E402
import dress_house  # noqa: E402

OUT = os.path.join(TOOLS, "..", "assets", "scenes")
UI = os.path.join(TOOLS, "..", "assets", "ui")

# The player's and Gruth's origin is the middle of the body: the feet are half a height below.
PLAYER_HEIGHT, GRUTH_HEIGHT = 1.8, 1.9
EYES_ABOVE_FEET = 1.6
# The player's flashlight, which the graphics benchmark's camera carries too.
FLASHLIGHT_AT = (0.15, -0.15, 0.1)
FLASHLIGHT = {"Type": "Spot", "Color": [1.0, 0.93, 0.78], "Intensity": 5.0, "Range": 18, "SpotAngle": 42}


def player_lens(far):
    """The player's lens (the benchmark's camera looks through it too), seeing `far` metres."""
    return {"FieldOfView": 65, "NearClipPlane": 0.05, "FarClipPlane": far, "BackgroundColor": [0.005, 0.005, 0.008, 1]}


class Ids:
    def __init__(self):
        self.n = 0

    def __call__(self):
        self.n += 1
        return self.n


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
        # The title and the bar on the menus' iron panel.
        obj(ids, "Plate", comps=[rect((0.5, 0.43), (0.5, 0.43), size=(900, 400)),
                                 {"type": "Image", "fields": menus_ui.plate(menus_ui.FRAME_PANEL, [0.8, 0.76, 0.74, 1])}]),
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
        {"type": "SceneLoader", "id": ids(), "fields": {"loadingSlider": slider_id, "canvas": canvas_id, "sliderSpeed": 0.25, "fillWhenDone": True}},
    ], children=[loading_canvas])
    loader_component = loader["components"][0]["id"]
    quality = obj(ids, "QualityManager", oid=quality_id, comps=[
        {"type": "QualityManager", "fields": {"qualityPresets": [
            "presets/VeryLow.json", "presets/Low.json", "presets/Medium.json", "presets/High.json", "presets/VeryHigh.json"]}}])
    keep = obj(ids, "KeepAlive", comps=[{"type": "AddToDontDestroy", "fields": {"objects": [loader_id, quality_id]}}])
    boot = obj(ids, "Boot", comps=[{"type": "FirstSceneLoader", "fields": {"sceneLoader": loader_component}}])
    camera = obj(ids, "BootCamera", comps=[{"type": "Camera", "fields": {"BackgroundColor": [0, 0, 0, 1]}}])
    write("FirstScene", [loader, quality, keep, boot, camera])


def main_location():
    """The static house: floors, walls, stairs, furniture, lights and the navigation settings, dressed
    in the materials table's surfaces and light fittings."""
    write("MainLocation", dress_house.dress({"objects": location.build(Ids())})["objects"])


def ui_rect(anchor_min, anchor_max, pos=(0, 0), size=(0, 0), pivot=(0.5, 0.5)):
    return rect(anchor_min, anchor_max, pos, size, pivot)


TITLE_FONT = "fonts/GNUTypewriter.ttf"  # titles and the dead window's words (assets/fonts/README.md)
PLATE = "ui/hud/plate.png"  # the HUD buttons' iron plate (tools/make_icons.py)


def button(ids, name, label, target, method, anchor, size=(140, 140), active=True, oid=None, image_id=None, icon=None):
    """A HUD button. With `icon` it is a sign on the iron plate (`image_id` then names the sign's
    Image, which the game may change); without, a dark tile with the text `label`."""
    if icon is None:
        img = {"type": "Image", "fields": menus_ui.plate(menus_ui.FRAME_BUTTON)}
        if image_id is not None:
            img["id"] = image_id
        child = obj(ids, name + " label", comps=[ui_rect((0, 0), (1, 1)), {"type": "Text", "fields": {
            "Text": label, "FontSize": 34, "Alignment": "MiddleCenter", "Color": [0.85, 0.8, 0.75, 1]}}])
    else:
        img = {"type": "Image", "fields": {"Sprite": PLATE, "Color": [1, 1, 1, 0.95], "PreserveAspect": True}}
        sign = {"type": "Image", "fields": {"Sprite": icon, "PreserveAspect": True, "RaycastTarget": False}}
        if image_id is not None:
            sign["id"] = image_id
        child = obj(ids, name + " sign", comps=[ui_rect((0.14, 0.14), (0.86, 0.86)), sign])
    return obj(ids, name, oid=oid, active=active, comps=[
        ui_rect(anchor, anchor, size=size), img,
        {"type": "Button", "id": ids(), "fields": {"OnClick": [{"target": target, "method": method}]}}],
        children=[child])


SOUNDS = [("ItemSimple", "item_simple"), ("ItemComplex", "item_complex"), ("HeIsNear", "he_is_near"),
          ("HeartBeat", "heart_beat"), ("Laugh", "laugh"), ("DoorOpen", "door_open"),
          ("DoorUnlock", "door_unlock"), ("DoorClosed", "door_closed"), ("MenuSelect", "menu_select"),
          ("Buy", "buy"), ("Dead", "dead"), ("HitMachete", "hit_machete")]

def take_icon():
    """The interaction button's icon for an item without one of its own: an open hand reaching down."""
    c = Canvas(128, 128)
    skin, line = (0.92, 0.86, 0.76, 1), (0.08, 0.07, 0.07, 0.9)
    fingers = [segment(x, 30 + abs(x - 64) * 0.25, x, 72, 8) for x in (40, 56, 72, 88)]
    palm = circle(64, 84, 28)
    thumb = segment(94, 92, 110, 70, 8)
    c.shape(union(palm, thumb, *fingers), skin, outline=3.0, outline_colour=line)
    c.write(os.path.join(UI, "take.png"))


def vignette(width=160, height=90):
    """The heartbeat's dark rim over the view: black, clear in the middle, darkest in the corners."""
    def row(y):
        out = bytearray()
        for x in range(width):
            dx, dy = (x + 0.5) / width * 2 - 1, (y + 0.5) / height * 2 - 1
            a = max(0.0, (min(1.0, math.hypot(dx, dy) / math.sqrt(2)) - 0.45) / 0.55) ** 1.6
            out += bytes((0, 0, 0, int(round(255 * a))))
        return bytes(out)
    with open(os.path.join(UI, "vignette.png"), "wb") as f:
        f.write(encode_rgba(width, height, (row(y) for y in range(height))))


def mist(width=128, height=72, puffs=40):
    """The spray's cloud over the view: pale, uneven puffs, thickest in the middle."""
    own = random.Random(5)
    blobs = [(own.gauss(0.5, 0.18), own.gauss(0.5, 0.16), own.uniform(0.08, 0.2), own.uniform(0.3, 0.7))
             for _ in range(puffs)]
    def row(y):
        out = bytearray()
        for x in range(width):
            u, v = (x + 0.5) / width, (y + 0.5) / height
            a = sum(w * math.exp(-((u - bx) ** 2 + ((v - by) * height / width) ** 2) / (r * r)) for bx, by, r, w in blobs)
            out += bytes((235, 240, 225, int(round(255 * min(1.0, a)))))
        return bytes(out)
    with open(os.path.join(UI, "mist.png"), "wb") as f:
        f.write(encode_rgba(width, height, (row(y) for y in range(height))))


def slot_row(ids, view_id, inventory_id):
    """The inventory's row of slots at the top of the screen: the first slot; the inventory clones
    the other seven from it, naming them Slot2 to Slot8 (the desktop keys 1 to 8 press them by
    name and show their key on them)."""
    icon, count, btn_img, btn = ids(), ids(), ids(), ids()
    slot = obj(ids, "Slot1", comps=[
        ui_rect((0, 0.5), (0, 0.5), size=(96, 96)),
        {"type": "Image", "id": btn_img, "fields": menus_ui.plate(menus_ui.FRAME_BUTTON, [0.6, 0.56, 0.54, 0.8])},
        {"type": "Button", "id": btn, "fields": {"OnClick": [{"target": view_id, "method": "Use"}]}},
        {"type": "InventorySlotView", "id": view_id, "fields": {"Image": icon, "Button": btn, "index": 0, "textComponent": count}}],
        children=[
            obj(ids, "Icon", comps=[ui_rect((0.1, 0.1), (0.9, 0.9)),
                                    {"type": "Image", "id": icon, "fields": {"PreserveAspect": True, "RaycastTarget": False}}]),
            obj(ids, "Count", comps=[ui_rect((0, 0), (1, 0.35), pos=(-6, 2)), {"type": "Text", "id": count, "fields": {
                "Text": "", "FontSize": 22, "Alignment": "LowerRight", "Color": [0.95, 0.92, 0.8, 1]}}])])
    return obj(ids, "InventoryRow", comps=[
        ui_rect((0.5, 1), (0.5, 1), pos=(0, -14), size=(8 * 96 + 7 * 8, 96), pivot=(0.5, 1)),
        {"type": "HorizontalLayoutGroup", "fields": {"Spacing": 8, "ChildAlignment": "MiddleLeft"}}], children=[slot])


def hand_models(ids, map_display_id):
    """One inactive model per item kind, handed to the hand mount when its slot is used. The map
    pieces show the map itself: a sheet whose picture the map manager swaps."""
    records, objects = [], []
    for kind in models.KINDS:
        if kind == "Oil":
            continue  # nothing in the game carries oil
        oid = ids()
        if kind == "MapPart":
            # Dim paper: the flashlight is a hand's breadth away and would wash a white sheet out.
            children = [obj(ids, "Map sheet", (-0.08, 0.04, 0.0), (-8, 0, 0), (0.24, 0.24, 1), comps=[
                {"type": "MeshRenderer", "id": map_display_id, "fields": {
                    "Shape": "Quad", "Texture": "ui/map/map_0.png", "Color": [0.22, 0.22, 0.22, 1], "CastShadows": False}}])]
        else:
            children = models.hand_model(ids, kind)
        objects.append(obj(ids, f"Hand {kind}", oid=oid, active=False, children=children))
        records.append({"Type": kind, "Model": oid})
    return records, objects


def main_game_scene():
    ids = Ids()
    ids.n = 100
    # Ids that other objects refer to.
    CAM, CAM_C, MOUNT, PLAYER_C, JOY, GRUTH_C, LOOK, RANDOM_C, GM = 1, 2, 3, 4, 5, 6, 7, 8, 9
    GAMEPLAY_UI, DEAD, DAMAGE_IMG, DARK_IMG, SOUND_SRC, INTERACT_M, INT_IMG, INT_BTN, SENSOR_CAP = 10, 11, 12, 13, 14, 15, 16, 17, 18
    HAND_MOUNT, SLOT_VIEW, INVENTORY_C, MAP_DISPLAY, TOUCHPAD_C = 19, 20, 21, 22, 23
    level = level_objects.build(ids)
    poses = [ids() for _ in range(4)]
    points = [ids() for _ in level.search_points]

    camera = obj(ids, "GameCamera", oid=CAM, comps=[
        {"type": "Camera", "id": CAM_C, "fields": player_lens(35)},
        {"type": "MainCamera", "fields": {"cameraComponent": CAM_C}},
        {"type": "AudioListener"}],
        children=[
            obj(ids, "Flashlight", FLASHLIGHT_AT, comps=[{"type": "Light", "fields": dict(FLASHLIGHT)}]),
            obj(ids, "HandMount", (0.22, -0.24, 0.5), oid=HAND_MOUNT),
            obj(ids, "InteractionSensor", (0, 0, 0.05), layer=2, comps=[
                {"type": "Rigidbody", "fields": {"IsKinematic": True, "UseGravity": False}},
                {"type": "CapsuleCollider", "id": SENSOR_CAP, "fields": {"IsTrigger": True, "Radius": 0.25, "Direction": 2}},
                {"type": "InteractionSensor", "fields": {"capsuleCollider": SENSOR_CAP, "layerMask": ~((1 << 2) | (1 << 8))}}])])

    (px, py, pz), pyaw = level.player_start
    player = obj(ids, "Player", (px, py + PLAYER_HEIGHT / 2 + 0.02, pz), (0, pyaw, 0), layer=8, comps=[
        {"type": "CharacterController", "fields": {"Radius": 0.35, "Height": PLAYER_HEIGHT, "StepOffset": 0.3}},
        {"type": "Player", "id": PLAYER_C, "fields": {"Joystick": JOY}}],
        children=[obj(ids, "CameraMount", (0, EYES_ABOVE_FEET - PLAYER_HEIGHT / 2, 0), oid=MOUNT)])

    (gx, gy, gz), gyaw = level.gruth_start
    half = GRUTH_HEIGHT / 2
    gruth = obj(ids, "gruth", (gx, gy + half, gz), (0, gyaw, 0), comps=[
        {"type": "NavMeshAgent", "fields": {"Radius": 0.35, "Height": GRUTH_HEIGHT, "BaseOffset": half,
                                            "Acceleration": 20, "AngularSpeed": 360}},
        {"type": "Rigidbody", "fields": {"IsKinematic": True, "UseGravity": False, "FreezeRotation": True}},
        {"type": "CapsuleCollider", "fields": {"Radius": 0.35, "Height": GRUTH_HEIGHT}},
        {"type": "Animator", "fields": {"ControllerAsset": "anim/gruth.json"}},
        GRUTH_RENDERER,
        {"type": "Gruth", "id": GRUTH_C, "fields": {"WalkSpeed": 2.5, "RunSpeed": 5.5, "LookPoint": LOOK, "RandomPoints": RANDOM_C,
                                                    "WalkCycleSpeed": WALK_CYCLE_SPEED, "RunCycleSpeed": RUN_CYCLE_SPEED}},
        {"type": "RandomPoints", "id": RANDOM_C, "fields": {"points": points}}],
        children=gruth_figure(ids) + [obj(ids, "LookPoint", (0, 1.75 - half, 0), oid=LOOK)])

    # The difficulties' numbers; Gruth's start places stand beside its search points.
    starts = [ids() for _ in level.difficulties]
    levels = [{"WalkSpeed": d["walk"], "RunSpeed": d["run"], "GruthStart": sid, "Traps": d["traps"],
               "Sprays": d["sprays"], "GraceTime": d["grace"]} for sid, (_, d) in zip(starts, level.difficulties)]
    start_places = obj(ids, "GruthStarts", children=[
        obj(ids, f"Gruth start {name}", (d["start"][0][0], d["start"][0][1] + half, d["start"][0][2]), (0, d["start"][1], 0), oid=sid)
        for sid, (name, d) in zip(starts, level.difficulties)])

    search = obj(ids, "SearchPoints", children=[
        obj(ids, f"Search point {n}", p, oid=i) for n, (i, p) in enumerate(zip(points, level.search_points))])

    # Menu backdrops around the player's start, looking into the house. The pause's pose rides the
    # player's eyes, so the pause menu (dimmed) shows the run where it stopped.
    player["children"][0]["children"].append(obj(ids, "Pose 1 pause", oid=poses[1]))
    camera_poses = obj(ids, "CameraPoses", children=[
        obj(ids, "Pose 0", (px, py + 2.2, pz - 1), (10, pyaw, 0), oid=poses[0]),
        obj(ids, "Pose 2 settings", (px - 1.5, py + 2.3, pz + 0.5), (20, pyaw + 35, 0), oid=poses[2]),
        obj(ids, "Pose 3 main menu", (px + 1.0, py + 1.5, pz - 0.6), (8, pyaw - 20, 0), oid=poses[3])])

    hud = obj(ids, "GameplayUI", oid=GAMEPLAY_UI, active=False, comps=[ui_rect((0, 0), (1, 1))], children=[
        obj(ids, "Joystick", comps=[ui_rect((0.13, 0.22), (0.13, 0.22), size=(260, 260)),
                                    {"type": "Image", "fields": {"Sprite": "render/ui/ring.png", "Color": [0.8, 0.75, 0.7, 0.35]}},
                                    {"type": "Joystick", "id": JOY, "fields": {"ControlName": "Joystick"}}],
            children=[obj(ids, "Knob", comps=[ui_rect((0.5, 0.5), (0.5, 0.5), size=(100, 100)),
                                              {"type": "Image", "fields": {"Sprite": "render/ui/knob.png", "Color": [0.8, 0.75, 0.7, 0.55],
                                                                           "RaycastTarget": False}},
                                              {"type": "JoystickKnob"}])]),
        # Clear but hit: a touch finds a control only through a graphic, and without one every finger on
        # the right half fell through to nothing, so a phone could not look around.
        obj(ids, "Touchpad", comps=[ui_rect((0.5, 0), (1, 1)), {"type": "Image", "fields": {"Color": [0, 0, 0, 0]}},
                                    {"type": "Touchpad", "id": TOUCHPAD_C, "fields": {"ControlName": "Touchpad"}}]),
        button(ids, "CrouchButton", "", PLAYER_C, "ChangePose", (0.9, 0.2), icon="ui/hud/crouch.png"),
        button(ids, "InteractButton", "", INTERACT_M, "Interact", (0.9, 0.42), size=(160, 160), active=False, oid=ids(),
               image_id=INT_IMG, icon="ui/take.png"),
        slot_row(ids, SLOT_VIEW, INVENTORY_C),
    ])
    # The interaction button's component id is the one just made inside button().
    int_button = hud["children"][3]
    INT_BTN = int_button["components"][2]["id"]
    # The dead window comes up over the black the blow fades to: the red of the blow still at its
    # edges, the words in the title's typewriter face.
    dead = obj(ids, "DeadPanel", oid=DEAD, active=False, comps=[ui_rect((0, 0), (1, 1))], children=[
        obj(ids, "DeadVignette", comps=[ui_rect((0, 0), (1, 1)), {"type": "Image", "fields": {
            "Sprite": "ui/hud/vignette.png", "Color": [0.8, 0.1, 0.08, 0.9], "RaycastTarget": False}}]),
        obj(ids, "DeadText", comps=[ui_rect((0.5, 0.62), (0.5, 0.62), size=(1000, 170)), {"type": "Text", "fields": {
            "Text": "YOU DIED", "FontSize": 120, "Alignment": "MiddleCenter", "Color": [0.62, 0.04, 0.03, 1],
            "Font": TITLE_FONT}}]),
        button(ids, "RestartButton", "Try again", GM, "Restart", (0.5, 0.35), size=(360, 110))])
    # The blow itself: the view bleeds red from its edges while the camera falls.
    damage = obj(ids, "DamagePanel", active=False, comps=[ui_rect((0, 0), (1, 1)),
        {"type": "Image", "id": DAMAGE_IMG, "fields": {"Sprite": "ui/hud/vignette.png", "Color": [1, 0.15, 0.1, 1],
                                                       "RaycastTarget": False}}])
    dark = obj(ids, "DarkPanel", active=False, comps=[ui_rect((0, 0), (1, 1)),
        {"type": "Image", "id": DARK_IMG, "fields": {"Color": [0, 0, 0, 0], "RaycastTarget": False}}])
    menus = menus_ui.build(ids, {"gm": GM, "gameplay_ui": GAMEPLAY_UI, "dead_panel": DEAD, "end_zones": level.end_zones,
                                 "gruth": GRUTH_C, "touchpad": TOUCHPAD_C, "player_start": level.player_start[0]})
    hud["components"] += menus.hud_components
    hud["children"] += menus.hud_children
    player["children"] += menus.player_children
    next(c for c in dead["children"] if c["name"] == "RestartButton")["components"][2]["fields"]["OnClick"] = menus.try_again_clicks
    canvas = obj(ids, "GameCanvas", comps=[{"type": "Canvas", "fields": {"SortOrder": 10}}],
                 children=[hud, damage, dark, dead] + menus.canvas_children)

    manager = obj(ids, "GameplayManager", comps=[{"type": "GameplayManager", "id": GM, "fields": {
        "mainCamera": CAM_C, "playerCameraPos": MOUNT, "CameraPoses": poses, "Player": PLAYER_C, "Gruth": GRUTH_C,
        "deadPanel": DEAD, "gameplayUI": GAMEPLAY_UI, "damagePanel": DAMAGE_IMG, "darkPanel": DARK_IMG}},
        {"type": "Difficulty", "fields": {"levels": levels}}])
    interaction = obj(ids, "InteractionManager", comps=[{"type": "InteractionManager", "id": INTERACT_M, "fields": {
        "InteractionButtonImage": INT_IMG, "InteractionButton": INT_BTN, "DefaultTakeSprite": "ui/take.png"}}])
    sound = obj(ids, "SoundManager", comps=[
        {"type": "AudioSource", "id": SOUND_SRC},
        {"type": "SoundManager", "fields": {"defaultSource": SOUND_SRC, "presets": [
            {"Type": t, "Clip": f"sounds/{f}.wav"} for t, f in SOUNDS]}}])
    records, held = hand_models(ids, MAP_DISPLAY)
    items = obj(ids, "ItemManagers", comps=[
        {"type": "Inventory", "id": INVENTORY_C, "fields": {"InventorySize": 8, "slotViewExample": SLOT_VIEW}},
        {"type": "HandManager", "fields": {"handTransform": HAND_MOUNT, "itemsForHands": records, "soundType": "MenuSelect"}},
        {"type": "MapManager", "fields": {"material": MAP_DISPLAY, "shotgun": level.shotgun, "pointForShotgun": level.shotgun_point,
                                          "textures": [f"ui/map/map_{n}.png" for n in range(10)]}},
        {"type": "QuestManager"}], children=[obj(ids, "HandModels", children=held)])
    scene = [manager, camera, player, gruth, start_places, search, camera_poses, canvas, interaction, sound, items] \
        + level.objects + menus.scene_objects
    write("MainGameScene", scene + [cells.cells(ids, scene)])


def test_graphic_scene():
    ids = Ids()
    # The line is 16 frames a second (17 less the error of 1) in the view a run starts with, which a
    # level draws a little slower than it keeps through the house. On a 2-core machine the levels'
    # rates there keep clear of it, quiet or with one core busy: Very Low and Low (its picture at 0.6
    # of the window's) over it, High under it, and Medium over it quiet and under it with a core busy,
    # so a machine keeps one choice for how busy it is (docs/perf.md).
    bench = obj(ids, "Benchmark", comps=[{"type": "QualityBenchmark", "fields": {
        "acceptableFps": 17, "allowableError": 1, "framesForTest": 60}}])
    # What the benchmark draws is the game's own: the house ("MainLocation" is loaded before this
    # scene) from where a run starts, by the front door up the hall's length, at the player's eyes with
    # the player's lens and flashlight. A made-up scene drew each level at its own costs, not the
    # game's: crates placed where the house stands (a wall filled half the view) and a shadowed spot
    # (no light of the game casts shadows) set the levels' rates closer together than in play.
    (x, _, z), yaw = plan.PLAYER_START
    camera = obj(ids, "BenchCamera", (x, EYES_ABOVE_FEET, z), (5, yaw, 0), comps=[
        {"type": "Camera", "fields": player_lens(60)}],
        children=[obj(ids, "BenchFlashlight", FLASHLIGHT_AT, comps=[{"type": "Light", "fields": dict(FLASHLIGHT)}])])
    write("TestGraphicScene", [bench, camera])


if __name__ == "__main__":
    ASSETS = os.path.join(output.root(__doc__), "assets")
    OUT, UI, level_objects.ASSETS = os.path.join(ASSETS, "scenes"), os.path.join(ASSETS, "ui"), ASSETS
    os.makedirs(OUT, exist_ok=True)
    os.makedirs(UI, exist_ok=True)
    first_scene()
    main_location()
    take_icon()
    vignette()
    mist()
    level_objects.write_chest_animator()
    main_game_scene()
    write_gruth_animator(os.path.join(OUT, "..", "anim", "gruth.json"))
    test_graphic_scene()
    print("scenes written to", os.path.normpath(OUT))
