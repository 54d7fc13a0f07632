#pragma once
// A light: directional (along the Transform's forward, from infinitely far),
// point (from the position, fading to nothing at Range) or spot (a cone of
// SpotAngle degrees along forward; on the camera it is the flashlight).
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace engine {

class Light : public Component {
public:
    enum class Type { Directional, Point, Spot };

    Type LightType = Type::Point;
    engine::Color Color = engine::Color::White();
    float Intensity = 1;
    float Range = 10;
    float SpotAngle = 30;
    bool Shadows = false;

    static const std::vector<Light*>& All();

    void Awake() override;
    void OnDestroy() override;
    static void Reflect(TypeBuilder<Light>& t);
};

template <>
struct EnumNames<Light::Type> {
    static constexpr const char* names[] = {"Directional", "Point", "Spot"};
};

}  // namespace engine
