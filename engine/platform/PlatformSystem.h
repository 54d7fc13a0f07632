#pragma once
// The SDL event pump, run in the frame's input step: closing the window
// quits, a resize lays the UI out for the new size, mouse and touch become UI
// pointer events (the on-screen joystick and touchpad among them), F12 saves
// a screenshot to the data folder, F11 switches full screen, and every event
// goes to the listeners (keyboard and controller bindings).
#include <functional>
#include <string>
#include <vector>

#include <SDL_events.h>

#include "engine/core/EngineSystem.h"

namespace engine {

class Window;
class UiSystem;
class GlRenderer;

class PlatformSystem : public EngineSystem {
public:
    // `window` may be null (tests): sizes then come from the UI's screen size.
    PlatformSystem(Window* window, UiSystem* ui, GlRenderer* renderer);
    std::string Name() const override { return "platform"; }

    using Listener = std::function<void(const SDL_Event&)>;
    void AddListener(Listener fn) { listeners.push_back(std::move(fn)); }

    // Handles one event as the pump would (tests push SDL events through here or SDL_PushEvent).
    void Handle(const SDL_Event& e);
    void ProcessInput() override;

    // Where the next F12 screenshot goes: <data>/screenshots/gruth-<date>-<time>-<ms>.png,
    // with "-2", "-3", ... where that name is taken; never an earlier shot's name.
    static std::string ScreenshotFile();

private:
    void Pointer(int phase, int id, float x, float y);

    void Sizes(int& ww, int& wh, int& dw, int& dh) const;
    Window* window;
    UiSystem* ui;
    GlRenderer* renderer;
    std::vector<Listener> listeners;
};

}  // namespace engine
