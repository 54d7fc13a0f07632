"""Small builders for scene-file objects shared by the scene tools (the house,
make_scenes.py and the screens of menus_ui.py and services_ui.py).

Every builder takes `ids`, a callable that hands out the next free id of the
scene being written (tools/make_scenes.py's Ids), so the objects made here fit
into any scene without clashing."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

import props_catalogue  # noqa: E402
from materials import MATERIALS, renderer_fields  # noqa: E402


def obj(ids, name, pos=(0, 0, 0), rot=(0, 0, 0), scale=(1, 1, 1), comps=(), children=(), active=True, layer=0,
        oid=None):
    o = {"id": oid if oid is not None else ids(), "name": name,
         "transform": {"position": [round(v, 4) for v in pos], "rotation": list(rot),
                       "scale": [round(v, 4) for v in scale]},
         "components": list(comps), "children": list(children)}
    if not active:
        o["active"] = False
    if layer:
        o["layer"] = layer
    return o


def rect(anchor_min=(0.5, 0.5), anchor_max=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=(0.5, 0.5)):
    """A UI element's RectTransform."""
    return {"type": "RectTransform", "fields": {"AnchorMin": list(anchor_min), "AnchorMax": list(anchor_max),
                                                "AnchoredPosition": list(pos), "SizeDelta": list(size),
                                                "Pivot": list(pivot)}}


def renderer(material, shape="Cube", emission=None, shadows=True):
    fields = renderer_fields(material, shape)
    if emission:
        fields["Emission"] = list(emission)
    if not shadows:
        fields["CastShadows"] = False
    return {"type": "MeshRenderer", "fields": fields}


def model_renderer(model, surface=None, shadows=True):
    """A MeshRenderer drawing a prop's model (tools/props_catalogue.py): the
    model's own colours, and where `surface` names a house material, that
    material's texture laid over it (its tint is already the model's colour)."""
    fields = {"Model": props_catalogue.path(model)}
    if surface:
        look = MATERIALS[surface]
        fields.update({k: look[k] for k in ("Texture", "TextureScale") if k in look})
    if not shadows:
        fields["CastShadows"] = False
    return {"type": "MeshRenderer", "fields": fields}


def model(ids, name, model_name, pos=(0, 0, 0), rot=(0, 0, 0), surface=None, shadows=True, scale=(1, 1, 1)):
    """A prop's model as an object of its own, without a collider."""
    return obj(ids, name, pos, rot, scale, comps=[model_renderer(model_name, surface, shadows)])


def mesh(ids, name, pos, size, material, shape="Cube", rot=(0, 0, 0), emission=None, shadows=True):
    """A visible part without a collider."""
    return obj(ids, name, pos, rot, size, comps=[renderer(material, shape, emission, shadows)])


def solid(ids, name, pos, size, material, rot=(0, 0, 0)):
    """A box that is seen and collided with (walls, floors, steps)."""
    return obj(ids, name, pos, rot, size, comps=[renderer(material), {"type": "BoxCollider"}])


def box_collider(size, centre=(0, 0, 0), trigger=False):
    c = {"type": "BoxCollider", "fields": {"Size": [round(v, 4) for v in size], "Center": [round(v, 4) for v in centre]}}
    if trigger:
        c["fields"]["IsTrigger"] = True
    return c


def component(ids, type_name, fields):
    """A component with an id of its own, so other components can refer to it."""
    return {"type": type_name, "id": ids(), "fields": fields}
