#pragma once
// Keyboard, mouse and game controller driving the same controls a phone
// player touches: the movement keys and the left stick push the joystick, the
// captured mouse and the right stick turn the look touchpad, and bound keys,
// the left mouse button and controller buttons press UI buttons by name. Keys
// reach Input first and the bindings read them from there, so keys fed by an
// input script or a test walk and press buttons as the keyboard does. The
// mouse is captured while the look touchpad is shown (a run is being played)
// and released in menus. Bound buttons get a small label with their key, where
// the touch button is, unless the button's own label already shows it.
#include <SDL_events.h>

#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Vector3.h"
#include "engine/input/Key.h"
#include "engine/platform/ControlBindings.h"

typedef struct _SDL_GameController SDL_GameController;

namespace engine {

class Window;

class DesktopControls : public EngineSystem {
public:
    // `window` may be null (tests): capture is then only tracked.
    DesktopControls(ControlBindings bindings, Window* window, bool showHints);
    ~DesktopControls() override;
    std::string Name() const override { return "desktop controls"; }

    void Handle(const SDL_Event& e);
    void ProcessInput() override;
    void OnSceneLoaded(Scene&) override;
    void Shutdown() override;

    bool MouseCaptured() const { return captured; }
    const ControlBindings& Bindings() const { return bindings; }
    // The engine key at a keyboard position, if the game knows it.
    static bool KeyOf(SDL_Scancode code, Key& out);
    // Adds the key labels to bound buttons that have none yet.
    void AddHints();

private:
    void Press(const std::vector<const ButtonBinding*>& matches);
    Vector2 KeyMove() const;
    static bool Held(const std::vector<Key>& keys);

    ControlBindings bindings;
    Window* window;
    bool showHints;
    bool captured = false;
    bool focused = true;
    Vector2 lastKeyMove;
    bool stickActive = false;
    Vector2 leftStick, rightStick;
    std::vector<SDL_GameController*> controllers;
};

}  // namespace engine
