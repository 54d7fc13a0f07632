/*
 * Keeps the list of enabled animators, which add and remove themselves through Current, and
 * advances them in the order they registered. The pointers are not owned, so an animator must
 * unregister before it is destroyed.
 */
#include "engine/anim/AnimatorSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"

namespace engine {
namespace {
AnimatorSystem* instance = nullptr;
}

AnimatorSystem::AnimatorSystem() { instance = this; }
AnimatorSystem::~AnimatorSystem() {
    // Leaves the pointer alone if a newer system has taken it over.
    if (instance == this) instance = nullptr;
}
AnimatorSystem* AnimatorSystem::Current() { return instance; }

void AnimatorSystem::Register(Animator& a) {
    if (std::find(animators.begin(), animators.end(), &a) == animators.end()) animators.push_back(&a);
}
void AnimatorSystem::Unregister(Animator& a) { std::erase(animators, &a); }

void AnimatorSystem::Animate(float dt) {
    // With time paused no pose is rewritten either.
    if (dt <= 0) return;
    for (size_t i = 0; i < animators.size(); ++i) animators[i]->Advance(dt);
}

}  // namespace engine
