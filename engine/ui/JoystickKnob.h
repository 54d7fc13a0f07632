#pragma once
// The knob of an on-screen joystick: put it on a child of the Joystick's
// object (centred in it); it follows the stick's deflection up to the edge.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace engine {

class JoystickKnob : public Component {
public:
    void LateUpdate() override;
    static void Reflect(TypeBuilder<JoystickKnob>&) {}
};

}  // namespace engine
