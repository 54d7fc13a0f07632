#pragma once
// A picture from the assets (or a plain colour when it has no sprite), drawn
// stretched over its rectangle, tinted by its colour.
//
// With a Border the picture is a frame: that many of its pixels at each edge
// are drawn that many canvas units wide, unstretched (the corners keep their
// rivets round), and only the middle stretches, so one plate serves buttons
// and panels of every size.
#include "engine/ui/Graphic.h"

namespace engine {

class Image : public Graphic {
public:
    AssetPath Sprite;
    bool PreserveAspect = false;
    float Border = 0;

    void SetSprite(AssetPath sprite) { Sprite = std::move(sprite); }

    static void Reflect(TypeBuilder<Image>& t);
};

}  // namespace engine
