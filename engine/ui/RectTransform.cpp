/*
 * Compute turns the anchor settings into a rectangle, and PlaceInParent does the reverse, writing
 * settings from which Compute gives that rectangle again for the same parent. Parts keeps the
 * component lookups between layout passes.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/input/TouchControls.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace engine {

UiRect RectTransform::Compute(const UiRect& p) const {
    UiRect r;
    // Anchors 0 and 1 in a 400 unit parent with SizeDelta.x -20 give 380; equal anchors leave
    // SizeDelta as the whole size.
    r.width = (AnchorMax.x - AnchorMin.x) * p.width + SizeDelta.x;
    r.height = (AnchorMax.y - AnchorMin.y) * p.height + SizeDelta.y;
    float pivotX = p.x + (AnchorMin.x + (AnchorMax.x - AnchorMin.x) * Pivot.x) * p.width + AnchoredPosition.x;
    float pivotY = p.y + (AnchorMin.y + (AnchorMax.y - AnchorMin.y) * Pivot.y) * p.height + AnchoredPosition.y;
    r.x = pivotX - r.width * Pivot.x;
    r.y = pivotY - r.height * Pivot.y;
    return r;
}

void RectTransform::PlaceInParent(const UiRect& r, const UiRect& parent) {
    AnchorMin = AnchorMax = {0, 1};
    SizeDelta = {r.width, r.height};
    // Offsets run from the parent's top edge with y up, so an element inside the parent has its
    // pivot at a negative y.
    AnchoredPosition = {r.x - parent.x + r.width * Pivot.x, r.y - parent.YMax() + r.height * Pivot.y};
}

void RectTransform::Reflect(TypeBuilder<RectTransform>& t) {
    t.Field("AnchorMin", &RectTransform::AnchorMin);
    t.Field("AnchorMax", &RectTransform::AnchorMax);
    t.Field("Pivot", &RectTransform::Pivot);
    t.Field("AnchoredPosition", &RectTransform::AnchoredPosition);
    t.Field("SizeDelta", &RectTransform::SizeDelta);
}

GRUTH_COMPONENT(RectTransform);

const RectTransform::LayoutParts& RectTransform::Parts() {
    const GameObject& go = Owner();
    // The kept pointers are raw and hold only for this version of the component list, so don't
    // store them elsewhere.
    if (parts.known && parts.version == go.ComponentsVersion()) return parts;
    parts.known = true;
    parts.version = go.ComponentsVersion();
    parts.canvas = go.GetComponent<Canvas>();
    parts.control = go.GetComponent<TouchControl>();
    parts.fitsWhole = parts.control || go.GetComponent<Selectable>() || go.GetComponent<LayoutGroup>();
    parts.text = go.GetComponent<Text>() != nullptr;
    // The lists are refilled from scratch, or a rebuild would enter the same graphic twice and
    // draw it twice.
    parts.graphics.clear();
    parts.groups.clear();
    for (auto& comp : go.Components()) {
        if (auto* g = dynamic_cast<Graphic*>(comp.get())) parts.graphics.push_back(g);
        if (auto* g = dynamic_cast<LayoutGroup*>(comp.get())) parts.groups.push_back(g);
    }
    return parts;
}

}  // namespace engine
