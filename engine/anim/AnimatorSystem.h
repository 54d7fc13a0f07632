#pragma once
// Advances every enabled animator once per frame on game time.
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"

namespace engine {

class Animator;

class AnimatorSystem final : public EngineSystem {
public:
    AnimatorSystem();
    ~AnimatorSystem() override;
    static AnimatorSystem* Current();
    std::string Name() const override { return "animation"; }
    void Animate(float dt) override;
    void Shutdown() override { animators.clear(); }
    void Register(Animator& a);
    void Unregister(Animator& a);

private:
    std::vector<Animator*> animators;
};

}  // namespace engine
