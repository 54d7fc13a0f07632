#include "engine/render/Light.h"

namespace engine {
namespace {
std::vector<Light*>& Registry() {
    static std::vector<Light*> all;
    return all;
}
}  // namespace

const std::vector<Light*>& Light::All() { return Registry(); }
void Light::Awake() { Registry().push_back(this); }
void Light::OnDestroy() { std::erase(Registry(), this); }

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
