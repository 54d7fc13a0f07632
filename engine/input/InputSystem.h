#pragma once
// The input step: runs the input script (if any) and applies everything fed
// since the last frame to the keyboard and the touch controls, so Update sees
// it. A platform system may pump its window events before or after this one
// in the same step: what it feeds is applied at the latest when game code
// first asks, so it still counts in this frame.
#include <optional>

#include "engine/core/EngineSystem.h"
#include "engine/input/InputScript.h"

namespace engine {

class InputSystem final : public EngineSystem {
public:
    explicit InputSystem(std::optional<InputScript> script = std::nullopt);
    std::string Name() const override { return "input"; }
    void ProcessInput() override;
    const InputScript* Script() const { return script ? &*script : nullptr; }

private:
    std::optional<InputScript> script;
};

}  // namespace engine
