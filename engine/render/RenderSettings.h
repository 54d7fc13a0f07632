#pragma once
// The look of a scene's air: ambient light and fog (exponential squared,
// FogDensity per metre). The last enabled one loaded wins.
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace engine {

// The values themselves, for the renderer and as the defaults.
struct Atmosphere {
    Color AmbientColor{0.03f, 0.03f, 0.04f, 1};
    bool Fog = true;
    Color FogColor{0.02f, 0.02f, 0.025f, 1};
    float FogDensity = 0.08f;
};

class RenderSettings : public Component {
public:
    engine::Color AmbientColor = Atmosphere{}.AmbientColor;
    bool Fog = Atmosphere{}.Fog;
    engine::Color FogColor = Atmosphere{}.FogColor;
    float FogDensity = Atmosphere{}.FogDensity;

    // The settings in force, or null when no scene sets any.
    static RenderSettings* Current();
    // The values in force: the current settings', else the defaults.
    static Atmosphere CurrentAtmosphere();

    void Awake() override;
    void OnDestroy() override;
    static void Reflect(TypeBuilder<RenderSettings>& t);
};

}  // namespace engine
