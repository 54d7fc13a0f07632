#pragma once
// The look of a scene's air: ambient light and fog (exponential squared,
// FogDensity per metre). The last enabled one loaded wins.
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace engine {

class RenderSettings : public Component {
public:
    engine::Color AmbientColor{0.03f, 0.03f, 0.04f, 1};
    bool Fog = true;
    engine::Color FogColor{0.02f, 0.02f, 0.025f, 1};
    float FogDensity = 0.08f;

    // The settings in force, or null for the defaults.
    static RenderSettings* Current();

    void Awake() override;
    void OnDestroy() override;
    static void Reflect(TypeBuilder<RenderSettings>& t);
};

}  // namespace engine
