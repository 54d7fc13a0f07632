"""The services' part of the game scene, for tools/menus_ui.py.

The shop screen (coin counter, entries, description, cost, buy, the plus
button and its confirmation dialog), the settings screen (volume and
sensitivity sliders), the offline warning window, the managers (adverts, coin
account, settings, connectivity check), the items the shop sells, the
heartbeat and running sounds on the player, and the debug console's canvas
(F9 shows it; it stays empty).

menus_ui.build makes one ServicesUi(ids) and calls:
  settings_screen(panel_id)  -> the settings screen object (a UiPanel of id panel_id)
  shop_screen(panel_id)      -> the shop screen object
  build(refs)                -> Services: what goes into the scene besides the two screens
refs (ids made by make_scenes.py): "gruth" (the Gruth component), "touchpad" (the look
touchpad's component), "player_start" ((x, y, z) of the feet; where the sold stock waits).
"""
from dataclasses import dataclass, field

import menus_ui
from house import plan

TEXT = [0.88, 0.84, 0.78, 1]
PANEL = [0.04, 0.035, 0.035, 0.96]
BUTTON = [0.16, 0.12, 0.11, 0.9]
ACCENT = [0.55, 0.06, 0.04, 0.95]
COIN_FONT = "fonts/CoinSans.ttf"  # has the "￠" of the money texts
COIN = "\uffe0"

# What the shop sells, in its order, and the price in coins (one coin is one rewarded advert):
# kinds of the house's item table, which gives their text and icon.
SHOP_STOCK = [("Spray", 1), ("iPod", 2), ("Trap", 3), ("Pistol", 5)]

# The settings manager reads stored values into the same ranges (SettingsManager.h).
VOLUME_RANGE = (0.0, 1.0)
# The touchpad's multiplier is sense + 1: from half speed to two and a half times.
SENSE_RANGE = (-0.5, 1.5)

HEARTBEAT_CLIP = "sounds/heart_beat.wav"
RUN_CLIP = "sounds/person_run.wav"

# The heartbeat's numbers: silent from HEART_RANGE metres out, at the game's full volume when Gruth
# is within striking distance (HEART_FULL, its attack distance), linear in between.
HEART_RANGE = 10.0
HEART_FULL = 1.5
HEART_GAIN = round(1 / (HEART_RANGE - HEART_FULL), 4)

# The beds under the game (tools/make_sounds.py writes them) and their levels before the volume.
MENU_THEME = "sounds/menu_theme.ogg"
ROOM_BEDS = [("Garage", plan.GARAGE, 5.0, "sounds/garage_ambience.ogg"),
             ("House", plan.HOUSE, 7.0, "sounds/house_ambience.ogg")]  # (x0, z0, x1, z1), top
OUTSIDE_BED = "sounds/yard_wind.ogg"
CHASE_STING = "sounds/chase_sting.ogg"
CALM_BED = "sounds/calm_bed.ogg"
# The heartbeat's dark rim (tools/make_scenes.py draws it).
VIGNETTE = "ui/vignette.png"

# The spray's cloud over the view (tools/make_scenes.py draws it).
MIST = "ui/mist.png"

# The names a pick-up shows, by item kind (ItemManager::ItemType's order).
ITEM_NAMES = ["Map piece", "Oil", "Shotgun", "Spray", "Blue key", "Green key", "Red key", "Yellow key", "iPod",
              "Trap", "Pistol", "Empty fuel can", "Full fuel can", "Hose"]

LEVELS = {"MenuLevel": 0.8, "BedLevel": 0.45, "StingLevel": 0.8, "CalmLevel": 0.45}


class _Shared:
    """The ids the screens and the managers share, made once per scene."""
    def __init__(self, ids):
        self.shop_c, self.settings_c, self.ads_c, self.account_c = ids(), ids(), ids(), ids()
        self.manager_c = ids()  # the SettingsManager: the difficulty buttons call it


class ServicesUi:
    def __init__(self, ids):
        self.ids = ids
        self.shared = _Shared(ids)

    def settings_screen(self, panel_id):
        return settings_screen(self.ids, self.shared, panel_id)

    def shop_screen(self, panel_id):
        return shop_screen(self.ids, self.shared, panel_id)

    def build(self, refs):
        return build(self.ids, self.shared, refs)


@dataclass
class Services:
    canvas_children: list = field(default_factory=list)  # under the game canvas, after the screens
    scene_objects: list = field(default_factory=list)    # top-level objects of the game scene
    player_children: list = field(default_factory=list)  # under the player


# The scene-object helpers are the menus' own (menus_ui imports this module and calls it once it
# is loaded, so the names are there by then).
def _obj(ids, name, comps=(), children=(), active=True, pos=(0, 0, 0), oid=None):
    return menus_ui._obj(ids, name, comps, children, active, pos, oid=oid)


def _rect(amin, amax, pos=(0, 0), size=(0, 0), pivot=(0.5, 0.5)):
    return menus_ui._rect(amin, amax, pos, size, pivot)


def _at(anchor, pos=(0, 0), size=(0, 0), pivot=(0.5, 0.5)):
    return _rect(anchor, anchor, pos, size, pivot)


def _text(ids, name, text, rect, size=34, align="MiddleCenter", color=TEXT, cid=None, font=None, active=True):
    t = menus_ui._text(ids, name, text, rect, size=size, align=align, color=color, cid=cid, active=active)
    if font:
        t["components"][1]["fields"]["Font"] = font
    return t


def _call(target, method, argument=None):
    return menus_ui._call(target, method, argument)


def _button(ids, name, label, clicks, rect, color=BUTTON, size=36, active=True, cid=None):
    b = menus_ui._button(ids, name, label, clicks, rect, color=color, size=size, active=active)
    if cid is not None:
        b["components"][2]["id"] = cid
    return b


def _panel(ids, name, cid, comps=(), children=(), active=False, color=PANEL, rect=None):
    """A switchable screen; the default backdrop is the menus' iron panel, opaque, so that
    nothing of the screen it was opened from shows through."""
    image = menus_ui.plate(menus_ui.FRAME_PANEL, [0.75, 0.72, 0.7, 1]) if color is PANEL else {"Color": color}
    c = [rect or _rect((0, 0), (1, 1)), {"type": "Image", "fields": image}, {"type": "UiPanel", "id": cid}]
    return _obj(ids, name, comps=c + list(comps), children=children, active=active)


def _title(ids, name, title):
    return _text(ids, name, title, _at((0.08, 1), (0, -40), (700, 110), (0, 1)), size=64, align="MiddleLeft",
                 font=menus_ui.TITLE_FONT)


def _close(ids, name, panel_id):
    return _button(ids, name, "Close", [_call(panel_id, "Close")], _at((1, 1), (-40, -40), (220, 92), (1, 1)))


# ---------------------------------------------------------------- the settings screen

def _slider(ids, name, label, value_range, method, settings_c, y):
    lo, hi = value_range
    fill, handle = ids(), ids()
    slider = _obj(ids, name, comps=[
        _at((0.5, 0.5), (120, y), (620, 56)),
        {"type": "Image", "fields": {"Color": [0.2, 0.17, 0.16, 1]}},
        {"type": "Slider", "fields": {"MinValue": lo, "MaxValue": hi, "Value": lo, "FillRect": fill, "HandleRect": handle,
                                      "OnValueChanged": [_call(settings_c, method)]}}], children=[
        _obj(ids, name + " fill", oid=fill, comps=[_rect((0, 0), (0, 1)),
                                                   {"type": "Image", "fields": {"Color": ACCENT, "RaycastTarget": False}}]),
        _obj(ids, name + " handle", oid=handle, comps=[_rect((0, 0), (0, 1), size=(36, 20)),
                                                       {"type": "Image", "fields": {"Color": TEXT, "RaycastTarget": False}}])])
    caption = _text(ids, name + " caption", label, _at((0.5, 0.5), (-370, y), (300, 70)), size=40, align="MiddleRight")
    return [caption, slider]


DIFFICULTIES = ("Easy", "Normal", "Hard")  # Difficulty::Level 0, 1, 2


def difficulty_label(ids, name, rect, size=40, align="MiddleCenter"):
    """A text that shows the difficulty the next run plays (a DifficultyLabel fills it in)."""
    t = _text(ids, name, "Difficulty: Normal", rect, size=size, align=align)
    text_c = ids()
    t["components"][1]["id"] = text_c
    t["components"].append({"type": "DifficultyLabel", "fields": {"text": text_c}})
    return t


def difficulty_row(ids, manager_c, y):
    """The settings screen's difficulty: what is chosen, and a button for each level."""
    row = [difficulty_label(ids, "DifficultyCaption", _at((0.5, 0.5), (-310, y), (500, 70)), align="MiddleRight")]
    for i, name in enumerate(DIFFICULTIES):
        row.append(_button(ids, f"Difficulty{name}Button", name, [_call(manager_c, "SetDifficulty", i)],
                           _at((0.5, 0.5), (60 + i * 210, y), (190, 80))))
    return row


def settings_screen(ids, s, panel_id):
    sound_slider, sense_slider = ids(), ids()
    children = [_title(ids, "SettingsTitle", "Settings"), _close(ids, "SettingsClose", panel_id)]
    children += _slider(ids, "VolumeSlider", "Volume", VOLUME_RANGE, "OnSoundChanged", s.settings_c, 60)
    children += _slider(ids, "SensitivitySlider", "Look speed", SENSE_RANGE, "OnSenseChanged", s.settings_c, -60)
    children += difficulty_row(ids, s.manager_c, -180)
    for child in children:
        for c in child["components"]:
            if c["type"] == "Slider":
                c["id"] = sound_slider if child["name"] == "VolumeSlider" else sense_slider
    return _panel(ids, "SettingsScreen", panel_id, comps=[
        {"type": "SettingsPanel", "id": s.settings_c, "fields": {"soundSlider": sound_slider, "senseSlider": sense_slider}}],
        children=children)


# ---------------------------------------------------------------- the shop screen

def _entry(ids, shop_entry, icon, background):
    """The template entry: a red-when-selected background with the item's icon; a tap selects it."""
    return _obj(ids, "ShopEntry", comps=[
        _rect((0, 0), (0, 0), size=(150, 150)),
        {"type": "Image", "id": background, "fields": {"Color": [1, 1, 1, 0]}},
        {"type": "Button", "fields": {"OnClick": [_call(shop_entry, "SelectThis")], "TargetGraphic": background,
                                      "NormalColor": [1, 1, 1, 1], "PressedColor": [0.85, 0.85, 0.85, 1]}},
        {"type": "ShopItem", "id": shop_entry, "fields": {"itemIcon": icon, "background": background}}], children=[
        _obj(ids, "Frame", comps=[_rect((0, 0), (1, 1), size=(-10, -10)),
                                  {"type": "Image", "fields": dict(menus_ui.plate(menus_ui.FRAME_BUTTON, [0.5, 0.46, 0.44, 1]),
                                                                   RaycastTarget=False)}]),
        _obj(ids, "Icon", comps=[_rect((0, 0), (1, 1), size=(-30, -30)),
                                 {"type": "Image", "id": icon, "fields": {"PreserveAspect": True, "RaycastTarget": False}}])])


def shop_screen(ids, s, panel_id):
    plus, buy, question, counter, desc, cost = ids(), ids(), ids(), ids(), ids(), ids()
    entry, icon, background = ids(), ids(), ids()
    dialog = _panel(ids, "ShopQuestion", question, color=[0, 0, 0, 0.6], children=[
        _obj(ids, "QuestionBox", comps=[_at((0.5, 0.5), size=(760, 340)),
                                        {"type": "Image", "fields": menus_ui.plate(menus_ui.FRAME_PANEL)}], children=[
            _text(ids, "QuestionText", "Watch an advert for one coin?", _at((0.5, 1), (0, -40), (700, 120), (0.5, 1)), size=40),
            _button(ids, "WatchButton", "Watch", [_call(s.shop_c, "OnClickConfirm"), _call(question, "Close")],
                    _at((0.5, 0), (-150, 40), (260, 96), (0.5, 0)), color=ACCENT),
            _button(ids, "CancelButton", "Cancel", [_call(question, "Close")],
                    _at((0.5, 0), (150, 40), (260, 96), (0.5, 0)))])])
    children = [
        _title(ids, "ShopTitle", "Shop"),
        _close(ids, "ShopClose", panel_id),
        _text(ids, "CoinCounter", COIN + "0", _at((1, 1), (-400, -40), (320, 92), (1, 1)), size=60, align="MiddleRight",
              cid=counter, font=COIN_FONT, color=[0.95, 0.8, 0.3, 1]),
        _button(ids, "PlusCoinsButton", "+", [_call(s.shop_c, "OnClickPlus")], _at((1, 1), (-280, -40), (100, 92), (1, 1)),
                color=ACCENT, size=56, active=False, cid=plus),
        _obj(ids, "ShopEntries", comps=[_at((0.5, 0.62), size=(4 * 150 + 3 * 24, 150)),
                                        {"type": "HorizontalLayoutGroup", "fields": {"Spacing": 24, "ChildAlignment": "MiddleCenter"}}],
             children=[_entry(ids, entry, icon, background)]),
        _text(ids, "ShopDescription", "Choose item for buy", _at((0.5, 0.4), size=(1000, 90)), size=36, cid=desc),
        _text(ids, "ShopCost", "", _at((0.5, 0.25), (-150, 0), (320, 92)), size=52, align="MiddleRight", cid=cost,
              font=COIN_FONT, color=[0.95, 0.8, 0.3, 1], active=False),
        _button(ids, "BuyButton", "Buy", [_call(s.shop_c, "OnClickBuy")], _at((0.5, 0.25), (150, 0), (260, 96)),
                color=ACCENT, size=44, active=False, cid=buy),
        dialog,
    ]
    # Opaque: opened from the main menu, nothing of the menu may show through.
    return _panel(ids, "ShopScreen", panel_id, comps=[
        {"type": "ShopPanel", "id": s.shop_c, "fields": {
            "plusCoinsButton": plus, "buyButton": buy, "questionPanel": question, "thisPanel": panel_id,
            "coinCounter": counter, "description": desc, "costText": cost, "shopItemExample": entry}}],
        children=children)


# ---------------------------------------------------------------- the rest

def _stock(ids, where):
    """The items on sale: the house's own kinds, waiting hidden until bought; a sold one does not
    come back into the house at a restart."""
    from house import level_objects
    out = []
    for kind, price in SHOP_STOCK:
        o, cid = level_objects.item(ids, f"Shop {kind}", kind, where, active=False)
        for c in o["components"]:
            if c.get("id") == cid:
                c["fields"].update({"isHideOnRestart": True, "cost": price})
        out.append((o, cid))
    return out


def build(ids, s, refs):
    out = Services()
    window = ids()
    offline = _obj(ids, "OfflineCanvas", comps=[{"type": "Canvas", "fields": {"SortOrder": 40}}], children=[
        _obj(ids, "OfflineWindow", oid=window, active=False, comps=[
            _rect((0, 0), (1, 1)), {"type": "Image", "fields": {"Color": [0, 0, 0, 0.85]}}], children=[
            _text(ids, "OfflineTitle", "No connection", _at((0.5, 0.6), size=(1000, 120)), size=72,
                  color=[0.8, 0.1, 0.06, 1]),
            _text(ids, "OfflineText", "The game waits until the device is online again.",
                  _at((0.5, 0.45), size=(1000, 90)), size=36)])])
    console_canvas, console_text = ids(), ids()
    console = _obj(ids, "ConsoleCanvas", oid=console_canvas, active=False,
                   comps=[{"type": "Canvas", "fields": {"SortOrder": 50}}], children=[
        _obj(ids, "ConsoleText", comps=[
            _rect((0, 0), (0.6, 1), pos=(20, -20), pivot=(0, 1)),
            {"type": "Text", "id": console_text, "fields": {"Text": "", "FontSize": 22, "Alignment": "UpperLeft",
                                                            "Color": [0.6, 1.0, 0.6, 1]}},
            {"type": "SimpleConsole"}])])
    stock = _stock(ids, refs.get("player_start", (0, 0, 0)))
    services = _obj(ids, "Services", comps=[
        {"type": "AdMobManager", "id": s.ads_c, "fields": {"isOff": False}},
        {"type": "ShopManager", "id": s.account_c, "fields": {"adMobManager": s.ads_c,
                                                              "itemsForBuy": [cid for _, cid in stock]}},
        {"type": "SettingsManager", "id": s.manager_c, "fields": {"touchpad": refs["touchpad"]}},
        {"type": "InternetManager", "fields": {"window": window}},
        {"type": "ConsoleToggle", "fields": {"console": console_canvas}}],
        children=[o for o, _ in stock])
    out.scene_objects = [services, offline, console, soundscape(ids, refs)]

    heart_src, run_src, heart_c = ids(), ids(), ids()
    vignette_img = ids()
    out.canvas_children.append(_obj(ids, "HeartVignette", comps=[
        _rect((0, 0), (1, 1)),
        {"type": "Image", "id": vignette_img, "fields": {"Sprite": VIGNETTE, "Color": [0, 0, 0, 0], "RaycastTarget": False}},
        {"type": "HeartVignette", "fields": {"heart": heart_c, "image": vignette_img, "MaxAlpha": 0.6}}]))
    mist_img, hiss_src = ids(), ids()
    out.canvas_children.append(_obj(ids, "SprayMist", comps=[
        _rect((0, 0), (1, 1)),
        {"type": "Image", "id": mist_img, "fields": {"Sprite": MIST, "Color": [1, 1, 1, 0], "RaycastTarget": False}},
        {"type": "AudioSource", "id": hiss_src, "fields": {"Clip": "sounds/spray_hiss.wav"}},
        {"type": "SprayMist", "fields": {"Gruth": refs["gruth"], "image": mist_img, "hiss": hiss_src, "MaxAlpha": 0.7}}]))
    flash_img, name_text = ids(), ids()
    out.canvas_children.append(_obj(ids, "PickupNotice", comps=[
        _rect((0, 0), (1, 1)),
        {"type": "PickupNotice", "fields": {"flash": flash_img, "label": name_text, "names": ITEM_NAMES}}], children=[
        _obj(ids, "PickupFlash", comps=[_rect((0, 0), (1, 1)), {"type": "Image", "id": flash_img, "fields": {
            "Color": [1, 0.96, 0.85, 0], "RaycastTarget": False}}]),
        _text(ids, "PickupName", "", _at((0.5, 0.2), size=(900, 70)), size=44, color=[0.95, 0.9, 0.8, 0], cid=name_text)]))
    out.player_children = [
        _obj(ids, "HeartBeat", comps=[
            {"type": "AudioSource", "id": heart_src, "fields": {"Clip": HEARTBEAT_CLIP, "Loop": True, "Volume": 0}},
            {"type": "HeartBeating", "id": heart_c, "fields": {"Gruth": refs["gruth"], "Source": heart_src,
                                                "Range": HEART_RANGE, "Gain": HEART_GAIN}}]),
        _obj(ids, "RunSound", comps=[
            {"type": "AudioSource", "id": run_src, "fields": {"Clip": RUN_CLIP, "Loop": True, "Volume": 0}},
            {"type": "PersonRun", "fields": {"Source": run_src}}]),
        _obj(ids, "Gun", comps=[{"type": "Gun"}])]
    return out


def soundscape(ids, refs):
    """The music and the room beds: each room bed's object is its room's box (centre and size)."""
    def source(name, clip, loop, pos=(0, 0, 0), scale=(1, 1, 1)):
        sid = ids()
        o = _obj(ids, name, pos=pos, comps=[{"type": "AudioSource", "id": sid, "fields": {
            "Clip": clip, "Loop": loop, "Volume": 0}}])
        o["transform"]["scale"] = [round(v, 4) for v in scale]
        return o, sid
    menu, menu_id = source("MenuTheme", MENU_THEME, True)
    rooms = [source(name + "Bed", clip, True, pos=((x0 + x1) / 2, top / 2 - 0.5, (z0 + z1) / 2),
                    scale=(x1 - x0, top + 1, z1 - z0)) for name, (x0, z0, x1, z1), top, clip in ROOM_BEDS]
    outside, outside_id = source("OutsideBed", OUTSIDE_BED, True)
    sting, sting_id = source("ChaseSting", CHASE_STING, False)
    calm, calm_id = source("CalmBed", CALM_BED, False)
    return _obj(ids, "Soundscape", comps=[{"type": "Soundscape", "fields": dict(
        Gruth=refs["gruth"], menuMusic=menu_id, rooms=[sid for _, sid in rooms], outsideBed=outside_id,
        chaseSting=sting_id, calmBed=calm_id, **LEVELS)}], children=[menu] + [o for o, _ in rooms] + [outside, sting, calm])
