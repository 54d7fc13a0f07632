#pragma once
// A picture from the assets (or a plain colour when it has no sprite), drawn
// stretched over its rectangle, tinted by its colour.
#include "engine/ui/Graphic.h"

namespace engine {

class Image : public Graphic {
public:
    AssetPath Sprite;
    bool PreserveAspect = false;

    void SetSprite(AssetPath sprite) { Sprite = std::move(sprite); }

    static void Reflect(TypeBuilder<Image>& t);
};

}  // namespace engine
