/*
 * Turns keyboard, mouse and game controller input into input for the on-screen touch controls and
 * UI buttons. Handle takes SDL events as they arrive: keys and mouse motion are fed to Input,
 * bound mouse and controller buttons press UI buttons, and stick positions are only stored.
 * ProcessInput then runs once per frame, decides whether the mouse is captured, presses buttons
 * for keys that went down and feeds the movement and look controls from keys and sticks. When a
 * scene loads, small key hints can be added to the bound buttons.
 */
#include "engine/platform/DesktopControls.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/TouchControls.h"
#include "engine/platform/Window.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {
// Name given to each hint object, and the mark by which AddHints recognises a button that already
// has one.
constexpr const char* HintName = "KeyHint";

// SDL's range is lopsided: -32768 / 32767 falls just below -1, so the result is clamped.
float StickValue(Sint16 raw) { return std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f); }

// Zero inside the dead zone, rising from 0 at its edge to 1 at full deflection.
Vector2 ApplyDeadZone(Vector2 v, float dz) {
    float m = v.Magnitude();
    // The second test matters when the dead zone is 0: a centred stick would otherwise divide by
    // zero below.
    if (m <= dz || m <= 0) return {};
    // With a dead zone of 0.2, a magnitude of 0.6 becomes (0.6 - 0.2) / 0.8 = 0.5. Only the length
    // changes; the direction is kept.
    float scaled = std::min(1.0f, (m - dz) / (1 - dz));
    return v * (scaled / m);
}
// Whether a text of the button already reads `hint` (a "C" button needs no "C" in its corner).
bool LabelShows(const GameObject& button, const std::string& hint) {
    std::vector<Text*> texts;
    button.GetComponentsInChildren(texts, true);
    auto same = [&hint](const std::string& label) {
        return label.size() == hint.size() && std::equal(label.begin(), label.end(), hint.begin(), [](char a, char b) {
                   return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
               });
    };
    return std::any_of(texts.begin(), texts.end(), [&](const Text* t) { return same(t->GetText()); });
}
}  // namespace

// The window may be null, in which case the capture state is tracked but no mouse is captured. A
// window that is given must outlive this object or its Shutdown, which still uses it.
DesktopControls::DesktopControls(ControlBindings b, Window* w, bool hints) : bindings(std::move(b)), window(w), showHints(hints) {}

DesktopControls::~DesktopControls() { Shutdown(); }

void DesktopControls::Shutdown() {
    for (SDL_GameController* c : controllers) SDL_GameControllerClose(c);
    // Emptied so that a second call, such as the destructor's after an explicit Shutdown, closes
    // nothing twice.
    controllers.clear();
    if (window) window->SetMouseCaptured(false);
}

// Scancodes name physical key positions, so bindings stay in place on other keyboard layouts. The
// range arithmetic needs the Key values for letters, digits 1 to 9 and F1 to F12 to run
// consecutively in SDL's order: D is three past A in both. SDL puts 0 after 9, so it is in the
// table instead.
bool DesktopControls::KeyOf(SDL_Scancode s, Key& out) {
    int c = static_cast<int>(s);
    if (c >= SDL_SCANCODE_A && c <= SDL_SCANCODE_Z) return out = static_cast<Key>(static_cast<int>(Key::A) + c - SDL_SCANCODE_A), true;
    if (c >= SDL_SCANCODE_1 && c <= SDL_SCANCODE_9) return out = static_cast<Key>(static_cast<int>(Key::Digit1) + c - SDL_SCANCODE_1), true;
    if (c >= SDL_SCANCODE_F1 && c <= SDL_SCANCODE_F12) return out = static_cast<Key>(static_cast<int>(Key::F1) + c - SDL_SCANCODE_F1), true;
    static const std::pair<SDL_Scancode, Key> others[] = {
        {SDL_SCANCODE_0, Key::Digit0},        {SDL_SCANCODE_SPACE, Key::Space},     {SDL_SCANCODE_ESCAPE, Key::Escape},
        {SDL_SCANCODE_RETURN, Key::Return},   {SDL_SCANCODE_TAB, Key::Tab},         {SDL_SCANCODE_BACKSPACE, Key::Backspace},
        {SDL_SCANCODE_UP, Key::Up},           {SDL_SCANCODE_DOWN, Key::Down},       {SDL_SCANCODE_LEFT, Key::Left},
        {SDL_SCANCODE_RIGHT, Key::Right},     {SDL_SCANCODE_LSHIFT, Key::LeftShift}, {SDL_SCANCODE_RSHIFT, Key::RightShift},
        {SDL_SCANCODE_LCTRL, Key::LeftControl}, {SDL_SCANCODE_RCTRL, Key::RightControl}, {SDL_SCANCODE_LALT, Key::LeftAlt},
        {SDL_SCANCODE_RALT, Key::RightAlt}};
    for (auto& [sc, k] : others)
        if (sc == s) return out = k, true;
    return false;
}

bool DesktopControls::Held(const std::vector<Key>& keys) {
    return std::any_of(keys.begin(), keys.end(), [](Key k) { return Input::GetKey(k); });
}

Vector2 DesktopControls::KeyMove() const {
    // Opposite keys cancel out. Right and up together give (1, 1) with length 1.41, which is
    // scaled to about (0.71, 0.71).
    Vector2 v{(Held(bindings.right) ? 1.0f : 0.0f) - (Held(bindings.left) ? 1.0f : 0.0f),
              (Held(bindings.up) ? 1.0f : 0.0f) - (Held(bindings.down) ? 1.0f : 0.0f)};
    float m = v.Magnitude();
    return m > 1 ? v * (1 / m) : v;  // diagonals are no faster
}

void DesktopControls::Press(const std::vector<const ButtonBinding*>& matches) {
    // Only a usable button of that name is pressed; a hidden one ignores its key.
    for (const ButtonBinding* b : matches) Button::PressByName(b->button);
}

void DesktopControls::Handle(const SDL_Event& e) {
    std::vector<const ButtonBinding*> matches;
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Only fed here: the bindings read the key state, which scripts and tests feed too.
            Key key;
            // Auto-repeat events are dropped, so holding a key feeds one press and one release.
            if (!e.key.repeat && KeyOf(e.key.keysym.scancode, key)) Input::FeedKey(key, e.type == SDL_KEYDOWN);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
            // Bound only while the mouse is captured; with a free cursor a click presses nothing
            // from here.
            if (captured && e.button.button == SDL_BUTTON_LEFT)
                for (const ButtonBinding& b : bindings.buttons)
                    if (b.mouseLeft) matches.push_back(&b);
            break;
        case SDL_MOUSEMOTION:
            // Mouse motion that SDL synthesises from touches is left out, so a finger does not
            // turn the look control through this path as well.
            if (captured && e.motion.which != SDL_TOUCH_MOUSEID)
                Input::FeedDragPixels(bindings.lookControl, e.motion.xrel * bindings.mouseSensitivity,
                                      e.motion.yrel * bindings.mouseSensitivity * (bindings.invertY ? -1.0f : 1.0f));
            break;
        case SDL_CONTROLLERDEVICEADDED:
            // In this event 'which' is a device index, as SDL_GameControllerOpen expects; in the
            // removal event it is an instance id, hence the different lookup there.
            if (SDL_WasInit(SDL_INIT_GAMECONTROLLER))
                if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) controllers.push_back(c);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            std::erase_if(controllers, [&](SDL_GameController* c) {
                if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) != e.cdevice.which) return false;
                SDL_GameControllerClose(c);
                return true;
            });
            break;
        case SDL_CONTROLLERAXISMOTION: {
            // SDL reports an axis only when it changes, so the value is stored here and
            // ProcessInput applies it every frame for as long as the stick is held.
            float v = StickValue(e.caxis.value);
            switch (e.caxis.axis) {
                case SDL_CONTROLLER_AXIS_LEFTX: leftStick.x = v; break;
                case SDL_CONTROLLER_AXIS_LEFTY: leftStick.y = -v; break;  // the stick's y grows downwards
                case SDL_CONTROLLER_AXIS_RIGHTX: rightStick.x = v; break;
                case SDL_CONTROLLER_AXIS_RIGHTY: rightStick.y = -v; break;
                default: break;
            }
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
            for (const ButtonBinding& b : bindings.buttons)
                if (b.controllerButton == e.cbutton.button) matches.push_back(&b);
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                focused = false;
                // Key releases made while another window has focus never arrive here, so held keys
                // and sticks are let go now. The mouse is freed by the next ProcessInput, which
                // sees the lost focus.
                leftStick = rightStick = {};
                Input::ReleaseAll();
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                focused = true;
            }
            break;
        default: break;
    }
    // Runs after the switch for every event; the list is empty unless a mouse or controller button
    // matched.
    Press(matches);
}

void DesktopControls::ProcessInput() {
    TouchControl* look = TouchControls::Find(bindings.lookControl);
    // The mouse is captured only while the look control exists and gives input, so it is released
    // when that control stops doing so. The window is told only when the answer changes.
    bool want = focused && look && look->GivesInput();
    if (want != captured) {
        captured = want;
        if (window) window->SetMouseCaptured(want);
    }
    // Bound keys that went down this frame, whoever fed them (the keyboard, a script, a test).
    // Only a usable button of that name is pressed; a hidden one ignores its key.
    for (const ButtonBinding& b : bindings.buttons)
        if (std::any_of(b.keys.begin(), b.keys.end(), [](Key k) { return Input::GetKeyDown(k); })) Button::PressByName(b.button);
    // Keys first; the left stick when no movement key is held.
    Vector2 keys = KeyMove();
    Vector2 stick = ApplyDeadZone(leftStick, bindings.deadZone);
    // Keys are fed only when their direction changes. On the frame they are released this feeds
    // zero, and a deflected stick takes over from the next frame.
    if (keys != lastKeyMove) {
        Input::FeedAxis(bindings.moveControl, keys);
        lastKeyMove = keys;
    } else if (keys == Vector2{} && (stick != Vector2{} || stickActive)) {
        // Also runs once after the stick returns to its dead zone, so the control receives a final
        // zero and does not stay pushed; after that nothing is fed.
        Input::FeedAxis(bindings.moveControl, stick);
        stickActive = stick != Vector2{};
    }
    Vector2 turn = ApplyDeadZone(rightStick, bindings.deadZone);
    // Look speed is a rate, so it is multiplied by the frame's time: at 15 units per second and
    // full deflection, a frame of 1/60 second turns by 0.25 units.
    if (turn != Vector2{}) Input::FeedAxis(bindings.lookControl, turn * (bindings.lookSpeed * Time::UnscaledDeltaTime()));
}

void DesktopControls::OnSceneLoaded(Scene&) {
    if (showHints) AddHints();
}

void DesktopControls::AddHints() {
    // A current world must exist here, as the pointer is dereferenced at once.
    World& world = *World::Current();
    for (const ButtonBinding& b : bindings.buttons) {
        if (b.hint.empty()) continue;
        for (Button* button : Button::All()) {
            if (button->Owner().Name() != b.button) continue;
            Transform& t = button->GetTransform();
            bool has = false;
            // Scene loads go through all buttons again, so one that survived from before must not
            // collect a second hint.
            for (int i = 0; i < t.ChildCount(); ++i) has = has || t.GetChild(i)->Owner().Name() == HintName;
            if (has || LabelShows(button->Owner(), b.hint)) continue;
            GameObject* label = world.CreateGameObject(HintName, &t);
            auto* rt = label->AddComponent<RectTransform>();
            // Anchors and pivot share one corner of the button, so the label keeps its own size
            // and sits 2 units in from that corner.
            rt->AnchorMin = rt->AnchorMax = rt->Pivot = {1, 1};
            rt->AnchoredPosition = {-2, -2};
            // Width grows with the text but has a floor: "E" would need 14 + 12 = 26 and gets 30,
            // while "Space" gets 5 * 14 + 12 = 82.
            rt->SizeDelta = {std::max(30.0f, 14.0f * static_cast<float>(b.hint.size()) + 12), 26};
            auto* back = label->AddComponent<Image>();
            back->Color = {0, 0, 0, 0.6f};
            // Background and text are both kept from being raycast targets, so the hint does not
            // take clicks meant for the button under it.
            back->RaycastTarget = false;
            GameObject* textObj = world.CreateGameObject("Label", &label->GetTransform());
            auto* trt = textObj->AddComponent<RectTransform>();
            // Anchored to opposite corners with no extra size, the text fills the background
            // whatever its width.
            trt->AnchorMin = {0, 0};
            trt->AnchorMax = {1, 1};
            trt->SizeDelta = {0, 0};
            auto* text = textObj->AddComponent<Text>();
            text->SetText(b.hint);
            text->FontSize = 18;
            text->Alignment = TextAnchor::MiddleCenter;
            text->Color = {0.95f, 0.92f, 0.8f, 1};
            text->RaycastTarget = false;
        }
    }
}

}  // namespace engine
