#pragma once
// Turns a ring picture smoothly, on unscaled time.
#include "engine/core/Reflection.h"
#include "engine/ui/RectTransform.h"

namespace Studio::UI {

class LoadingRingRotator : public engine::Component {
public:
    engine::Handle<engine::RectTransform> rectTransform;
    float velocity = 300;
    void Awake() override;
    void Update() override;
    static void Reflect(engine::TypeBuilder<LoadingRingRotator>& t);

private:
    const engine::Vector3 axis{0, 0, 1};
};

}  // namespace Studio::UI
