#pragma once
// Base of the layout groups: places the object's active children that have a
// RectTransform inside its rectangle less the padding. The UI layout pass
// calls Arrange before it works out the children's rectangles.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

struct RectOffset {
    float Left = 0, Right = 0, Top = 0, Bottom = 0;
    static void Reflect(TypeBuilder<RectOffset>& t) {
        t.Field("Left", &RectOffset::Left);
        t.Field("Right", &RectOffset::Right);
        t.Field("Top", &RectOffset::Top);
        t.Field("Bottom", &RectOffset::Bottom);
    }
};

class LayoutGroup : public Component {
public:
    RectOffset Padding;
    TextAnchor ChildAlignment = TextAnchor::UpperLeft;

    // Sets the anchors, position and size of `children` inside `own` (this object's rectangle).
    virtual void Arrange(const UiRect& own, const std::vector<RectTransform*>& children) = 0;

    static void Reflect(TypeBuilder<LayoutGroup>& t);

protected:
    UiRect Inner(const UiRect& own) const;
};

}  // namespace engine
