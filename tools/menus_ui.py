"""The game scene's screens and story objects, for tools/make_scenes.py.

`build(ids, refs)` lays out the main menu, the pause menu, the HUD's own
buttons and main text, the spray button, the settings and shop screens, the
video panel with the intro, the two endings and the skip button, the story
text zones along the route and an end zone at every exit place. It returns
the pieces for make_scenes.py to put where they belong (see `Menus`).

Screens are made for a phone held sideways and read as well with a mouse:
a 1280x720 canvas matched half way between width and height, anchors at the
screen's edges, buttons at least 90 units high with 34-40 point labels, so a
2400x1080 phone and a 1280x720 window show the same layout at readable sizes.

refs (ids made by make_scenes.py):
  gm            GameplayManager component
  gameplay_ui   the in-game interface object (the HUD's root)
  dead_panel    the dead window's object
  player_centre the player capsule's centre in the player's local space
  end_zones     list of (centre, size), the exit places (optional)
  story_places  list of (line, centre, size) (optional; default: along the house's route)
  gruth, touchpad, player_start  for the services' part (tools/services_ui.py)
"""
from dataclasses import dataclass, field

import services_ui
from house import scene

STORY_LAYER = 10  # what the text zones listen for (the player's story probe)

TEXT = [0.88, 0.84, 0.78, 1]
PANEL = [0.04, 0.035, 0.035, 0.82]
BUTTON = [0.16, 0.12, 0.11, 0.9]
ACCENT = [0.55, 0.06, 0.04, 0.95]
# Every button and panel of the game is a plate of rusted iron (tools/make_icons.py), framed so
# that it stretches to any size (Image.Border); the colour tints the plate.
FRAME_BUTTON = "ui/frame/button.png"
FRAME_PANEL = "ui/frame/panel.png"
FRAME_BORDER = 28
PLATE_TINT = [0.92, 0.88, 0.84, 1]
ACCENT_TINT = [1.0, 0.36, 0.28, 1]  # a button that matters most: the plate painted over red


def plate(sprite, color=None):
    """The Image fields of a framed iron plate (a button's or a panel's), tinted by `color`."""
    return {"Sprite": sprite, "Border": FRAME_BORDER, "Color": list(color or PLATE_TINT)}


def _plate_tint(color):
    return ACCENT_TINT if color == ACCENT else PLATE_TINT if color == BUTTON else color

# Story lines along the route, each in a room of the house plan (room, x, z, size).
STORY_LINES = [
    ("The car in the yard is the only way out of here.", "Hall", 10.0, 3.2, (3.6, 2.4, 1.2)),
    ("Petrol. Someone filled a can here not long ago.", "Kitchen", 4.0, 3.5, (5.0, 2.4, 4.0)),
    ("Oil stains on the floor. He was working on something here.", "Garage", 23.0, 4.0, (4.0, 2.4, 4.0)),
    ("Footsteps upstairs. Keep low, keep moving.", "Landing", 10.0, 10.0, (3.6, 2.4, 3.0)),
    ("Blood on the study floor. This is where he keeps them.", "Study", 16.0, 11.0, (5.0, 2.4, 4.0)),
]
# Where they go when the house plan is not there (the first corridor house).
FALLBACK_STORY = [(line, (x, 1.2, z), size) for (line, _, _, _, size), (x, z) in
                  zip(STORY_LINES, [(0, 4), (-7, 5), (6, 6), (0, 18), (6, 16)])]
FALLBACK_END_ZONES = [((0, 1.0, 23.0), (2.5, 2.0, 1.5))]

INTRO = "videos/intro.mp4"
ENDINGS = ["videos/ending_0.mp4", "videos/ending_1.mp4"]
MAIN_TEXT = "Find fuel for the car in the yard. Get out before he finds you."


@dataclass
class Menus:
    hud_components: list = field(default_factory=list)  # onto the gameplay_ui object
    hud_children: list = field(default_factory=list)    # under the gameplay_ui object
    canvas_children: list = field(default_factory=list)  # under the game canvas, after the dead window
    scene_objects: list = field(default_factory=list)    # top-level objects of the game scene
    player_children: list = field(default_factory=list)  # under the player
    try_again_clicks: list = field(default_factory=list)  # OnClick of the dead window's restart button
    main_menu_panel: int = 0


# UI objects are placed by their rectangles, so these put the comps first and leave the transform near its defaults.
def _obj(ids, name, comps=(), children=(), active=True, pos=(0, 0, 0), rot=(0, 0, 0), layer=0, oid=None):
    return scene.obj(ids, name, pos, rot, comps=comps, children=children, active=active, layer=layer, oid=oid)


def _rect(amin, amax, pos=(0, 0), size=(0, 0), pivot=(0.5, 0.5)):
    return scene.rect(amin, amax, pos, size, pivot)


TITLE_FONT = "fonts/GNUTypewriter.ttf"


def _text(ids, name, text, rect, size=34, align="MiddleCenter", color=TEXT, cid=None, active=True, oid=None, font=None):
    comp = {"type": "Text", "fields": {"Text": text, "FontSize": size, "Alignment": align, "Color": color}}
    if font:
        comp["fields"]["Font"] = font
    if cid is not None:
        comp["id"] = cid
    return _obj(ids, name, comps=[rect, comp], active=active, oid=oid)


def _button(ids, name, label, clicks, rect, color=BUTTON, size=36, active=True, oid=None):
    return _obj(ids, name, oid=oid, active=active, comps=[
        rect, {"type": "Image", "fields": plate(FRAME_BUTTON, _plate_tint(color))},
        {"type": "Button", "fields": {"OnClick": clicks}}],
        children=[_text(ids, name + " label", label, _rect((0, 0), (1, 1)), size=size)])


def _icon_button(ids, name, icon, clicks, rect):
    """A sign on the HUD's iron plate (tools/make_icons.py), no letters."""
    return _obj(ids, name, comps=[
        rect, {"type": "Image", "fields": {"Sprite": "ui/hud/plate.png", "Color": [1, 1, 1, 0.95], "PreserveAspect": True}},
        {"type": "Button", "fields": {"OnClick": clicks}}],
        children=[_obj(ids, name + " sign", comps=[_rect((0.14, 0.14), (0.86, 0.86)), {"type": "Image", "fields": {
            "Sprite": icon, "PreserveAspect": True, "RaycastTarget": False}}])])


def _call(target, method, argument=None):
    c = {"target": target, "method": method}
    if argument is not None:
        c["argument"] = argument
    return c


def _column(ids, names_labels_clicks, top, x=0.08, width=380, height=84, gap=16):
    """Buttons stacked down from `top` (canvas units below the screen's top), anchored at the left edge."""
    out = []
    for i, (name, label, clicks) in enumerate(names_labels_clicks):
        y = -(top + i * (height + gap))
        out.append(_button(ids, name, label, clicks, _rect((x, 1), (x, 1), (0, y), (width, height), (0, 1))))
    return out


def _panel(ids, name, cid, comps=(), children=(), active=True, color=None, oid=None):
    """A full-screen switchable screen (a UiPanel), with an optional backdrop colour."""
    c = [_rect((0, 0), (1, 1))]
    if color:
        c.append({"type": "Image", "fields": {"Color": color}})
    c.append({"type": "UiPanel", "id": cid})
    return _obj(ids, name, comps=c + list(comps), children=children, active=active, oid=oid)


def _video(ids, name, clip, player_id):
    return _obj(ids, name, active=False, comps=[
        _rect((0, 0), (1, 1)),
        {"type": "RawImage", "fields": {"RaycastTarget": False}},
        {"type": "AudioSource"},
        {"type": "AudioSourceHandler"},  # the videos' sound follows the volume setting too
        {"type": "VideoPlayer", "id": player_id, "fields": {"Clip": clip}},
        {"type": "VideoView", "fields": {"HideWhenStopped": True}}])


def _story_places():
    try:
        from house import plan
    except ImportError:
        return FALLBACK_STORY
    places = []
    for line, room, x, z, size in STORY_LINES:
        r = plan.ROOM.get(room)
        if r is None:
            raise SystemExit(f"menus_ui: the house has no room {room!r} for the line {line!r}")
        places.append((line, (x, r.y + size[1] / 2, z), size))
    return places


def build(ids, refs):
    gm, hud_obj, dead = refs["gm"], refs["gameplay_ui"], refs["dead_panel"]
    m = Menus()
    main_panel, buttons_panel, settings_panel, shop_panel = ids(), ids(), ids(), ids()
    pause_panel, pause_buttons, hud_panel = ids(), ids(), ids()
    main_menu_c, pause_c, hud_c, video_c = ids(), ids(), ids(), ids()
    gas_button, main_text, video_panel, skip_button = ids(), ids(), ids(), ids()
    intro_c, ending_cs = ids(), [ids() for _ in ENDINGS]
    story_text = ids()
    m.main_menu_panel = main_panel

    # --- the main menu: title, the start/settings/shop/exit group, store pages at the bottom right
    more = _button(ids, "MoreGamesButton", "More games", [_call(main_menu_c, "OnMoreGames")],
                   _rect((1, 0), (1, 0), (-40, 40), (300, 92), (1, 0)))
    rate = _button(ids, "RateButton", "Rate", [_call(main_menu_c, "OnRateAs")],
                   _rect((1, 0), (1, 0), (-360, 40), (200, 92), (1, 0)))
    group = _panel(ids, "MainMenuButtons", buttons_panel, children=_column(ids, [
        ("StartButton", "Start", [_call(main_menu_c, "OnStartGame")]),
        ("SettingsButton", "Settings", [_call(main_menu_c, "OpenSettings")]),
        ("ShopButton", "Shop", [_call(main_menu_c, "OpenShop")]),
        ("ExitButton", "Exit", [_call(main_menu_c, "Exit")])], top=200))
    main_menu = _panel(ids, "MainMenu", main_panel, color=[0, 0, 0, 0.3], children=[
        _text(ids, "Title", "GRUTH", _rect((0.08, 1), (0.08, 1), (0, -40), (700, 140), (0, 1)), size=120,
              align="MiddleLeft", color=[0.7, 0.05, 0.03, 1], font=TITLE_FONT),
        group, more, rate])

    # --- the pause menu: its screen carries the PausePanel the HUD's pause shows
    pause_group = _panel(ids, "PauseButtons", pause_buttons, children=_column(ids, [
        ("ResumeButton", "Resume", [_call(pause_c, "ResumeGame")]),
        ("PauseSettingsButton", "Settings", [_call(pause_c, "OpenSettings")]),
        ("ExitToMenuButton", "Exit to menu", [_call(pause_c, "ExitToMenu")])], top=200))
    pause_menu = _panel(ids, "PauseMenu", pause_panel, active=False, color=[0, 0, 0, 0.45], comps=[
        {"type": "PausePanel", "id": pause_c, "fields": {
            "GameplayUI": hud_panel, "MainMenuPanel": main_panel, "settingsPanel": settings_panel,
            "buttons": pause_buttons, "thisUiPanel": pause_panel}}], children=[
        _text(ids, "PauseTitle", "PAUSED", _rect((0.08, 1), (0.08, 1), (0, -60), (700, 130), (0, 1)), size=96, font=TITLE_FONT,
              align="MiddleLeft"),
        pause_group])

    services = services_ui.ServicesUi(ids)
    # Before a run: the difficulty button under Start steps through Easy, Normal and Hard.
    diff_button = _button(ids, "DifficultyButton", "", [_call(services.shared.manager_c, "NextDifficulty")],
                          _rect((0.08, 1), (0.08, 1), (400, -200), (380, 84), (0, 1)), size=32)
    label = diff_button["children"][0]
    label_c = ids()
    label["components"][1]["id"] = label_c
    label["components"].append({"type": "DifficultyLabel", "fields": {"text": label_c}})
    group["children"].append(diff_button)
    pause_menu["children"].append(services_ui.difficulty_label(
        ids, "PauseDifficulty", _rect((0.08, 1), (0.08, 1), (0, -500), (600, 70), (0, 1)), size=36, align="MiddleLeft"))
    settings = services.settings_screen(settings_panel)
    shop = services.shop_screen(shop_panel)

    # --- the HUD: the in-game interface object is the HUD's own object
    m.hud_components = [
        {"type": "UiPanel", "id": hud_panel},
        {"type": "GameplayPanel", "id": hud_c, "fields": {
            "PausePanel": pause_c, "gasButton": gas_button, "mainText": main_text, "mainMenu": main_menu_c}}]
    m.hud_children = [
        _icon_button(ids, "PauseButton", "ui/hud/pause.png", [_call(hud_c, "Pause")],
                     _rect((1, 1), (1, 1), (-30, -30), (120, 120), (1, 1))),
        _icon_button(ids, "HudShopButton", "ui/hud/shop.png", [_call(hud_c, "OnShop")],
                     _rect((1, 1), (1, 1), (-30, -170), (120, 120), (1, 1))),
        _text(ids, "MainText", MAIN_TEXT, _rect((0.5, 0.72), (0.5, 0.72), (0, 0), (760, 110)), size=34,
              active=False, oid=main_text),
    ]
    # The spray button stands outside the HUD: Gruth's blow hides the HUD but offers this button.
    gas = _button(ids, "SprayButton", "SPRAY", [_call(hud_c, "OnGas"), _call(gas_button, "SetActive", False)],
                  _rect((0.5, 0.5), (0.5, 0.5), (0, -120), (360, 150)), color=ACCENT, size=52, active=False,
                  oid=gas_button)
    story = _text(ids, "StoryText", "", _rect((0.5, 0), (0.5, 0), (0, 170), (1100, 110), (0.5, 0)), size=36,
                  color=[0.95, 0.9, 0.75, 1], cid=story_text)

    # --- the video panel: covers everything while a video plays
    videos = [_video(ids, "IntroVideo", INTRO, intro_c)] + \
             [_video(ids, f"EndingVideo{i}", clip, cid) for i, (clip, cid) in enumerate(zip(ENDINGS, ending_cs))]
    skip = _button(ids, "SkipButton", "Skip", [_call(video_c, "OnSkipIntro")],
                   _rect((1, 0), (1, 0), (-40, 40), (220, 92), (1, 0)), active=False, oid=skip_button)
    panel = _obj(ids, "VideoPanel", oid=video_panel, active=False, comps=[
        _rect((0, 0), (1, 1)), {"type": "Image", "fields": {"Color": [0, 0, 0, 1]}}], children=videos)
    video_canvas = _obj(ids, "VideoCanvas", comps=[{"type": "Canvas", "fields": {"SortOrder": 30}}],
                        children=[panel, skip])

    m.canvas_children = [story, gas, main_menu, pause_menu, settings, shop]  # drawn in this order
    controllers = _obj(ids, "Menus", comps=[
        {"type": "MainMenu", "id": main_menu_c, "fields": {
            "gameplayUI": hud_panel, "settingsPanel": settings_panel, "shopPanel": shop_panel,
            "buttons": buttons_panel, "thisUiPanel": main_panel, "addMenuButtons": [more["id"], rate["id"]]}},
        {"type": "VideoManager", "id": video_c, "fields": {
            "videoPanel": video_panel, "video": ending_cs, "VideoIntro": intro_c, "buttonSkip": skip_button,
            "MainMenuPanel": main_panel, "GamePlayPanel": hud_panel}}])

    # --- the story zones and the end zones
    zones = [_obj(ids, line, pos=centre, comps=[
        {"type": "BoxCollider", "fields": {"IsTrigger": True, "Size": list(size)}},
        {"type": "GameTexts", "fields": {"text": story_text}}]) for line, centre, size in refs.get("story_places") or _story_places()]
    ends = [_obj(ids, f"EndZone{i}", pos=centre, comps=[
        {"type": "BoxCollider", "fields": {"IsTrigger": True, "Size": list(size)}},
        {"type": "EndGame", "fields": {"videoIndex": i % len(ENDINGS)}}])
        for i, (centre, size) in enumerate(refs.get("end_zones") or FALLBACK_END_ZONES)]
    m.scene_objects = [controllers, video_canvas, _obj(ids, "StoryZones", children=zones), _obj(ids, "EndZones", children=ends)]
    extra = services.build(refs)
    m.scene_objects += extra.scene_objects
    m.canvas_children = extra.canvas_children + m.canvas_children  # the heartbeat's rim under the screens

    # The player's story probe: a trigger on the zones' layer that rides the body. The character
    # controller stays on its own layer, so the interaction sensor sees what it saw before.
    m.player_children = [_obj(ids, "StoryProbe", layer=STORY_LAYER, comps=[
        {"type": "CapsuleCollider", "fields": {"IsTrigger": True, "Radius": 0.3, "Height": 1.6,
                                               "Center": list(refs.get("player_centre", (0, 0, 0)))}}])]
    m.player_children += extra.player_children
    # The dead window's restart button also takes the window down and brings the main menu back.
    m.try_again_clicks = [_call(dead, "SetActive", False), _call(main_panel, "Open"), _call(gm, "Restart")]
    return m
