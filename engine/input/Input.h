#pragma once
// Keyboard state for game code, and the one door through which every source
// of input (the SDL event pump, controllers, the scripted input of
// `--input FILE`, tests) reaches the keyboard and the touch controls.
//
// Feeding: call the Feed* functions from the main thread at any time. What
// is fed is queued and applied in the frame's input step (by InputSystem), or
// earlier in that step if game code asks first; a key that went down is
// "down this frame" for the whole frame it was applied in. A key held down
// again (auto-repeat) is no new press.
//
// UI buttons: the UI layer owns its buttons and sets the presser hook; a
// press by name (from a script or a test) goes through it and runs the
// button's listeners at once.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Vector3.h"
#include "engine/input/Key.h"

namespace engine {

class Input {
public:
    // --- reading (game code) ---
    static bool GetKey(Key key);
    // True in the frame in which the key went down.
    static bool GetKeyDown(Key key);
    // True in the frame in which the key came up.
    static bool GetKeyUp(Key key);

    // --- feeding (platform layer, scripts, tests) ---
    static void FeedKey(Key key, bool down);
    // A joystick's value, or one frame's drag for a touchpad, by control name.
    static void FeedAxis(std::string_view control, Vector2 value);
    // A touch or mouse drag in screen pixels (y down) on a touchpad.
    static void FeedDragPixels(std::string_view control, float dx, float dy);
    // Every key up and every control re-centred (the window lost focus).
    static void ReleaseAll();

    using ButtonPresser = std::function<bool(const std::string& buttonName)>;
    // Set by the UI layer: presses the named button, false when there is none.
    // The UI sets an empty function when it goes away.
    static void SetButtonPresser(ButtonPresser presser);
    // False (with an error logged) when no UI is there or it has no such button.
    static bool PressButton(const std::string& buttonName);

    // Applies what was fed so far. Cheap when nothing is queued.
    static void Apply();
    // Forgets keys and queued input (a new engine starts clean).
    static void Clear();
};

}  // namespace engine
