/*
 * Registers the image's fields and its SetEnabled method by name, on top of what Graphic
 * registers.
 */
#include "engine/ui/Image.h"

namespace engine {

void Image::Reflect(TypeBuilder<Image>& t) {
    t.Inherit<Graphic>();
    t.Field("Sprite", &Image::Sprite);
    t.Field("PreserveAspect", &Image::PreserveAspect);
    t.Field("Border", &Image::Border).Range(0, 512);
    t.Method("SetEnabled", &Image::SetEnabled);
}

GRUTH_COMPONENT(Image);

}  // namespace engine
