/*
 * Registers the colour and pointer flag; the tint stays unregistered.
 */
#include "engine/ui/Graphic.h"

namespace engine {

void Graphic::Reflect(TypeBuilder<Graphic>& t) {
    t.Field("Color", &Graphic::Color);
    t.Field("RaycastTarget", &Graphic::RaycastTarget);
}

}  // namespace engine
