#include "engine/render/RenderSettings.h"

#include <vector>

namespace engine {
namespace {
std::vector<RenderSettings*>& Registry() {
    static std::vector<RenderSettings*> all;
    return all;
}
}  // namespace

RenderSettings* RenderSettings::Current() {
    auto& all = Registry();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if ((*it)->IsActiveAndEnabled()) return *it;
    return nullptr;
}

Atmosphere RenderSettings::CurrentAtmosphere() {
    RenderSettings* r = Current();
    if (!r) return {};
    return {r->AmbientColor, r->Fog, r->FogColor, r->FogDensity};
}

void RenderSettings::Awake() { Registry().push_back(this); }
void RenderSettings::OnDestroy() { std::erase(Registry(), this); }

void RenderSettings::Reflect(TypeBuilder<RenderSettings>& t) {
    t.Field("AmbientColor", &RenderSettings::AmbientColor);
    t.Field("Fog", &RenderSettings::Fog);
    t.Field("FogColor", &RenderSettings::FogColor);
    t.Field("FogDensity", &RenderSettings::FogDensity).Range(0, 10);
}

GRUTH_COMPONENT(RenderSettings);

}  // namespace engine
