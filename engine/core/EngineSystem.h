#pragma once
// A service the frame drives (physics, navigation, animation, audio, input, adverts, UI,
// rendering). A service others call gives a static `Current()` pointer, null when absent
// (docs/architecture.md).
//
// Threads: the engine calls every hook on the main thread, inside Engine::Frame or
// Engine::Shutdown; a service with a thread of its own (HTTP, adverts) hands what that thread
// finds to MainThreadDispatcher, which the frame drains right after ProcessInput.
// Order: within each step the services run in the order they were installed, which is the one
// list FrameOrder in app/Services.cpp; Shutdown runs in the reverse order.
// Failures: no hook throws or reports failure to the engine. A service that fails in a hook logs
// one error line and goes on, or falls back (a sound card that will not open becomes the null
// device); what can fail at start is tried before the service is installed, so a run that
// cannot have a service stops with a message instead of starting without it.
#include <string>

namespace engine {

class Scene;

class EngineSystem {
public:
    // After Shutdown, when the engine is destroyed. A service may also be destroyed without
    // having been installed (a run that stopped before the frame began).
    virtual ~EngineSystem() = default;
    // The service's name, for messages and the tests of the frame order. Never fails.
    virtual std::string Name() const = 0;
    // Step 1 of every frame, after the clocks have advanced.
    virtual void BeginFrame() {}
    // Step 2, once for each scene a load completes: after the scene's objects are created and
    // woken (Awake, OnEnable), before any game code hears the scene-loaded notice.
    virtual void OnSceneLoaded(Scene&) {}
    // Step 4, in each fixed step, after every FixedUpdate, with the fixed step's length; not
    // called at all in a frame with no fixed step (time scale 0). Physics steps and reports
    // triggers here.
    virtual void FixedStep(float /*dt*/) {}
    // Step 5 of every frame: platform events, touch controls, UI pointer events (button and
    // slider listeners run inside it). Work posted from other threads runs right after it.
    virtual void ProcessInput() {}
    // Step 8 of every frame, after Update, delayed calls and routines, with the scaled delta
    // (0 while the game is paused): navigation agents and animators advance on game time.
    virtual void Animate(float /*dt*/) {}
    // Step 9 of every frame, after every LateUpdate, before drawing: listener poses, the audio
    // device's frame.
    virtual void AfterLateUpdate() {}
    // Step 10 of every frame: draw the 3D view and the UI and present.
    virtual void Render() {}
    // Step 13 of every frame, after destruction: wait for the target frame rate.
    virtual void Pace() {}
    // True while the service is still setting up a scene that has loaded (a bake on a worker
    // thread): the next load's objects wait for it before they come into the world, so that
    // each scene wakes into what the scenes before it made. Asked in step 2.
    virtual bool SettingUpScene() const { return false; }
    // Quitting, once, after every object has been destroyed and posts from other threads are
    // no longer delivered, before the preferences are saved. A service joins its threads and
    // writes out what it keeps (the audio recording) here. It must tolerate a second call from
    // its own destructor.
    virtual void Shutdown() {}
};

}  // namespace engine
