/*
 * Awake puts a light on the shared list that All returns and OnDestroy takes it off; Reflect
 * describes the fields.
 */
#include "engine/render/Light.h"

#include "engine/core/LiveInstances.h"

namespace engine {

// This is the list itself, so a light added or destroyed during a loop over it upsets the
// iterators.
const std::vector<Light*>& Light::All() { return LiveInstances<Light>(); }
void Light::Awake() { LiveInstances<Light>().push_back(this); }
void Light::OnDestroy() { std::erase(LiveInstances<Light>(), this); }

void Light::Reflect(TypeBuilder<Light>& t) {
    t.Field("Type", &Light::LightType);
    t.Field("Color", &Light::Color);
    t.Field("Intensity", &Light::Intensity).Range(0, 100);
    t.Field("Range", &Light::Range).Range(0, 10000);
    t.Field("SpotAngle", &Light::SpotAngle).Range(1, 179);
    t.Field("Shadows", &Light::Shadows);
    t.Method("SetEnabled", &Light::SetEnabled);
}

GRUTH_COMPONENT(Light);

}  // namespace engine
