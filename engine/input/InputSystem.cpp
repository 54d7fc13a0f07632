/*
 * Runs due script events before Input::Apply, so what they feed lands in the same frame.
 */
#include "engine/input/InputSystem.h"

#include "engine/input/Input.h"

namespace engine {

InputSystem::InputSystem(std::optional<InputScript> script_) : script(std::move(script_)) { Input::Clear(); }

void InputSystem::ProcessInput() {
    if (script) script->Run();
    Input::Apply();
}

}  // namespace engine
