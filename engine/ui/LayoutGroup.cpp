/*
 * Works out the space a group has inside its padding and registers the settings that layout groups
 * share.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>

namespace engine {

UiRect LayoutGroup::Inner(const UiRect& own) const {
    // y points up, so the origin moves by Padding.Bottom.
    return {own.x + Padding.Left, own.y + Padding.Bottom, std::max(0.0f, own.width - Padding.Left - Padding.Right),
            std::max(0.0f, own.height - Padding.Top - Padding.Bottom)};
}

void LayoutGroup::Reflect(TypeBuilder<LayoutGroup>& t) {
    t.Field("Padding", &LayoutGroup::Padding);
    t.Field("ChildAlignment", &LayoutGroup::ChildAlignment);
}

}  // namespace engine
