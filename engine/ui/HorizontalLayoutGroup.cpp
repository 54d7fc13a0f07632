/*
 * Arrange walks the children twice: once to add up the row's width, which fixes where it starts,
 * and once to place each child from there.
 */
#include "engine/ui/HorizontalLayoutGroup.h"

#include <algorithm>

namespace engine {

void HorizontalLayoutGroup::Arrange(const UiRect& own, const std::vector<RectTransform*>& children) {
    if (children.empty()) return;
    UiRect in = Inner(own);
    float n = static_cast<float>(children.size());
    // Three children in 320 units with Spacing 10 get (320 - 20) / 3 = 100 each; gaps wider than
    // the inside give 0, not a negative width.
    float shared = std::max(0.0f, (in.width - Spacing * (n - 1)) / n);
    float total = 0;
    for (RectTransform* c : children) total += ChildControlWidth && ChildForceExpandWidth ? shared : c->SizeDelta.x;
    total += Spacing * (n - 1);
    float x = in.x + (in.width - total) * AnchorX(ChildAlignment);
    for (RectTransform* c : children) {
        float w = ChildControlWidth && ChildForceExpandWidth ? shared : c->SizeDelta.x;
        float h = ChildControlHeight ? in.height : c->SizeDelta.y;
        float top = in.YMax() - (in.height - h) * AnchorDown(ChildAlignment);
        // The position is worked out inside the padding, but anchors refer to the whole rectangle,
        // so own is passed here.
        c->PlaceInParent({x, top - h, w, h}, own);
        x += w + Spacing;
    }
}

void HorizontalLayoutGroup::Reflect(TypeBuilder<HorizontalLayoutGroup>& t) {
    t.Inherit<LayoutGroup>();
    t.Field("Spacing", &HorizontalLayoutGroup::Spacing);
    t.Field("ChildControlWidth", &HorizontalLayoutGroup::ChildControlWidth);
    t.Field("ChildControlHeight", &HorizontalLayoutGroup::ChildControlHeight);
    t.Field("ChildForceExpandWidth", &HorizontalLayoutGroup::ChildForceExpandWidth);
}

GRUTH_COMPONENT(HorizontalLayoutGroup);

}  // namespace engine
