#pragma once
// Where a UI element sits inside its parent's rectangle: anchors (fractions of
// the parent), a pivot (fraction of its own size), a position of the pivot
// relative to the anchors, and a size added to the anchors' span. Lives next to
// the object's Transform, which still gives the parenting.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/ui/UiRect.h"

namespace engine {

class Canvas;
class Graphic;
class LayoutGroup;
class TouchControl;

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
    friend class UiSystem;
    // The object's components the layout asks about every pass, found once and found again only
    // when the object gains or loses a component: looking a type up among components is the
    // slowest part of a pass.
    struct LayoutParts {
        uint32_t version = 0;
        bool known = false;
        Canvas* canvas = nullptr;        // the first Canvas
        TouchControl* control = nullptr;  // the first TouchControl
        bool fitsWhole = false;           // a touch control, Selectable or LayoutGroup: moved onto the screen whole
        bool text = false;                // a Text: wraps inside the part on the screen
        std::vector<Graphic*> graphics;   // in component order
        std::vector<LayoutGroup*> groups;
    };
    const LayoutParts& Parts();

    UiRect rect;
    LayoutParts parts;
};

}  // namespace engine
