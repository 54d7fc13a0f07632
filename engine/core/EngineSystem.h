#pragma once
// A service the frame drives (physics, navigation, animation, audio, input,
// rendering). Each hook runs at its place in the frame; see Engine.h. A
// service others call gives a static `Current()` pointer, null when absent
// (docs/architecture.md).
#include <string>

namespace engine {

class Scene;

class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual std::string Name() const = 0;
    // Step 1, after the clocks.
    virtual void BeginFrame() {}
    // Step 2, after a scene has been loaded and woken, before the scene-loaded notice.
    virtual void OnSceneLoaded(Scene&) {}
    // Step 4, inside each fixed step, after FixedUpdate: advance and report triggers.
    virtual void FixedStep(float /*dt*/) {}
    // Step 5: platform events, touch controls, UI pointer events.
    virtual void ProcessInput() {}
    // Step 8: navigation agents and animators on game time.
    virtual void Animate(float /*dt*/) {}
    // After LateUpdate, before drawing (listener poses, audio housekeeping).
    virtual void AfterLateUpdate() {}
    // Step 10: draw and present.
    virtual void Render() {}
    // Step 13: wait for the target frame rate.
    virtual void Pace() {}
    // Quitting, after every object has been destroyed.
    virtual void Shutdown() {}
};

}  // namespace engine
