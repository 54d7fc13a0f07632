#pragma once
// Lays the children out left to right with Spacing between them. Each keeps
// its own size unless the group controls it: ChildControlWidth with
// ChildForceExpandWidth shares the width equally, ChildControlHeight fills
// the height. The row as a whole sits at ChildAlignment.
#include "engine/ui/LayoutGroup.h"

namespace engine {

class HorizontalLayoutGroup : public LayoutGroup {
public:
    float Spacing = 0;
    bool ChildControlWidth = false;
    bool ChildControlHeight = false;
    bool ChildForceExpandWidth = false;

    void Arrange(const UiRect& own, const std::vector<RectTransform*>& children) override;
    static void Reflect(TypeBuilder<HorizontalLayoutGroup>& t);
};

}  // namespace engine
