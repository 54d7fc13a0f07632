/*
 * Steps the picture by a fixed angle whenever the timer reaches rotateTime, so it ticks rather
 * than glides.
 */
#include "game/loader/LoadingGearRotator.h"

#include "engine/core/Time.h"

using namespace engine;

namespace Studio::UI {

void LoadingGearRotator::Reflect(TypeBuilder<LoadingGearRotator>& t) {
    t.Field("rectTransform", &LoadingGearRotator::rectTransform);
    t.Field("cogNumber", &LoadingGearRotator::cogNumber).Range(1, 360);
    t.Field("rotateTime", &LoadingGearRotator::rotateTime);
    t.Field("inverse", &LoadingGearRotator::inverse);
}

void LoadingGearRotator::Awake() {
    if (!rectTransform) rectTransform = GetComponent<RectTransform>();
    // Degrees per tooth: 8 teeth give 45. Worked out once, so changing cogNumber or inverse after
    // this has no effect.
    angle = 360.0f / static_cast<float>(cogNumber);
    if (inverse) angle = -angle;
}

void LoadingGearRotator::Update() {
    timer += Time::UnscaledDeltaTime();
    if (timer < rotateTime) return;
    timer = 0;  // the excess is dropped: a long frame still turns one tooth
    if (RectTransform* r = rectTransform.Get()) r->GetTransform().Rotate(axis, angle, Space::Self);
}

GRUTH_COMPONENT(LoadingGearRotator);

}  // namespace Studio::UI
