/*
 * Each LateUpdate turns the axes of the Joystick found from the parent upwards into the knob's
 * AnchoredPosition.
 */
#include "engine/ui/JoystickKnob.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/input/TouchControls.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void JoystickKnob::LateUpdate() {
    auto* own = GetComponent<RectTransform>();
    Transform* parent = GetTransform().Parent();
    if (!own || !parent) return;
    auto* stick = parent->Owner().GetComponentInParent<Joystick>();
    auto* area = stick ? stick->GetComponent<RectTransform>() : nullptr;
    if (!area) return;
    const UiRect& r = area->Rect();
    // A 200 unit stick with an 80 unit knob leaves 100 - 40 = 60 of travel; a knob larger than its
    // stick gets 0.
    float travel = std::max(0.0f, std::min(r.width, r.height) * 0.5f - std::min(own->Rect().width, own->Rect().height) * 0.5f);
    Vector2 v = stick->Axes();
    own->AnchoredPosition = {v.x * travel, v.y * travel};
}

GRUTH_COMPONENT(JoystickKnob);

}  // namespace engine
