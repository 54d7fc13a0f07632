/*
 * Rotates the picture a little every frame in proportion to the unscaled frame time, so its speed
 * does not depend on the frame rate.
 */
#include "game/loader/LoadingRingRotator.h"

#include "engine/core/Time.h"

using namespace engine;

namespace Studio::UI {

void LoadingRingRotator::Reflect(TypeBuilder<LoadingRingRotator>& t) {
    t.Field("rectTransform", &LoadingRingRotator::rectTransform);
    t.Field("velocity", &LoadingRingRotator::velocity);
}

void LoadingRingRotator::Awake() {
    if (!rectTransform) rectTransform = GetComponent<RectTransform>();
}

void LoadingRingRotator::Update() {
    // Velocity is in degrees per second: 300 over a 0.02 s frame turns 6 degrees.
    if (RectTransform* r = rectTransform.Get())
        r->GetTransform().Rotate(axis, Time::UnscaledDeltaTime() * velocity, Space::Self);
}

GRUTH_COMPONENT(LoadingRingRotator);

}  // namespace Studio::UI
