/*
 * Registers the Texture path and SetEnabled by name; pixels set by code stay unregistered.
 */
#include "engine/ui/RawImage.h"

namespace engine {

void RawImage::Reflect(TypeBuilder<RawImage>& t) {
    t.Inherit<Graphic>();
    t.Field("Texture", &RawImage::Texture);
    t.Method("SetEnabled", &RawImage::SetEnabled);
}

GRUTH_COMPONENT(RawImage);

}  // namespace engine
