#include "engine/ui/RectTransform.h"

namespace engine {

UiRect RectTransform::Compute(const UiRect& p) const {
    UiRect r;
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

}  // namespace engine
