#pragma once
// Where a UI element sits inside its parent's rectangle: anchors (fractions of
// the parent), a pivot (fraction of its own size), a position of the pivot
// relative to the anchors, and a size added to the anchors' span. Lives next to
// the object's Transform, which still gives the parenting.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/ui/UiRect.h"

namespace engine {

class RectTransform : public Component {
public:
    Vector2 AnchorMin{0.5f, 0.5f};
    Vector2 AnchorMax{0.5f, 0.5f};
    Vector2 Pivot{0.5f, 0.5f};
    Vector2 AnchoredPosition;
    Vector2 SizeDelta{100, 100};

    // The rectangle inside `parent` that these settings describe.
    UiRect Compute(const UiRect& parent) const;
    // The rectangle of the last layout pass, in canvas units.
    const UiRect& Rect() const { return rect; }
    void SetComputedRect(const UiRect& r) { rect = r; }
    // Places the element at `r` (parent-relative) by anchoring it to the parent's upper left.
    void PlaceInParent(const UiRect& r, const UiRect& parent);

    static void Reflect(TypeBuilder<RectTransform>& t);

private:
    UiRect rect;
};

}  // namespace engine
