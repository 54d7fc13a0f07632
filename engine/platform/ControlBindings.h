#pragma once
// The desktop's bindings, read from assets/config/controls.json: which keys
// push the movement joystick, how strongly the mouse turns the look touchpad,
// the controller's dead zone and look speed, and which keys, mouse button and
// controller buttons press which UI button (by object name), with the hint
// shown on that button.
#include <string>
#include <vector>

#include "engine/input/Key.h"

namespace engine {

struct ButtonBinding {
    std::string button;              // the UI button's object name
    std::vector<Key> keys;
    bool mouseLeft = false;          // the left mouse button while the mouse is captured
    int controllerButton = -1;       // SDL_GameControllerButton, -1: none
    std::string hint;                // shown on the button; empty: no hint
};

struct ControlBindings {
    std::string moveControl = "Joystick";
    std::vector<Key> up, down, left, right;
    std::string lookControl = "Touchpad";
    float mouseSensitivity = 1;
    bool invertY = false;
    float deadZone = 0.2f;
    float lookSpeed = 15;  // touchpad units per second at full right-stick deflection
    std::vector<ButtonBinding> buttons;

    // Replaces `out` with the bindings in `text`; on failure leaves it alone and names the problem.
    static bool Parse(const std::string& text, ControlBindings& out, std::string& error);
    static bool Load(const std::string& file, ControlBindings& out, std::string& error);
    static std::string DefaultFile();
};

}  // namespace engine
