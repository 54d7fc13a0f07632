/*
 * Picks the scene settings in force from a list that Awake appends to and OnDestroy removes from,
 * and copies them out as plain values.
 */
#include "engine/render/RenderSettings.h"

#include <vector>

#include "engine/core/LiveInstances.h"

namespace engine {

RenderSettings* RenderSettings::Current() {
    auto& all = LiveInstances<RenderSettings>();
    // Searched from the back, so the newest comes first; when it is disabled, the one before it
    // takes over.
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if ((*it)->IsActiveAndEnabled()) return *it;
    return nullptr;
}

Atmosphere RenderSettings::CurrentAtmosphere() {
    RenderSettings* r = Current();
    if (!r) return {};
    // Filled by position, so the order must match Atmosphere's fields.
    return {r->AmbientColor, r->Fog, r->FogColor, r->FogDensity};
}

void RenderSettings::Awake() { LiveInstances<RenderSettings>().push_back(this); }
void RenderSettings::OnDestroy() { std::erase(LiveInstances<RenderSettings>(), this); }

void RenderSettings::Reflect(TypeBuilder<RenderSettings>& t) {
    t.Field("AmbientColor", &RenderSettings::AmbientColor);
    t.Field("Fog", &RenderSettings::Fog);
    t.Field("FogColor", &RenderSettings::FogColor);
    t.Field("FogDensity", &RenderSettings::FogDensity).Range(0, 10);
}

GRUTH_COMPONENT(RenderSettings);

}  // namespace engine
