#pragma once
// Turns a gear picture one tooth at a time, on unscaled time.
#include "engine/core/Reflection.h"
#include "engine/ui/RectTransform.h"

namespace Studio::UI {

class LoadingGearRotator : public engine::Component {
public:
    engine::Handle<engine::RectTransform> rectTransform;
    int cogNumber = 8;
    float rotateTime = 1;
    bool inverse = false;

    float Angle() const { return angle; }
    void Awake() override;
    void Update() override;
    static void Reflect(engine::TypeBuilder<LoadingGearRotator>& t);

private:
    const engine::Vector3 axis{0, 0, 1};
    float angle = 0;
    float timer = 0;
};

}  // namespace Studio::UI
