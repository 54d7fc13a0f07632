/*
 * Queues key, axis and release events and applies them in the order fed, turning key changes into
 * held flags and frame stamps. The key readers and PressButton call Apply first, so they see what
 * was fed up to then. Button presses skip the queue and go straight to the presser hook. All state
 * sits in one function-local static.
 */
#include "engine/input/Input.h"

#include <array>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/TouchControls.h"

namespace engine {
namespace {

// Marks a key that has not changed yet; a stamp of 0 would read as a press in frame 0.
constexpr unsigned long Never = ~0ul;

struct Fed {
    enum Kind { KeyChange, AxisValue, ReleaseEverything } kind;
    Key key = Key::A;
    bool down = false;
    std::string control;
    Vector2 value;
};

struct State {
    std::array<bool, KeyCount> held{};
    std::array<unsigned long, KeyCount> downFrame;
    std::array<unsigned long, KeyCount> upFrame;
    std::vector<Fed> queue;
    Input::ButtonPresser presser;
    State() {
        downFrame.fill(Never);
        upFrame.fill(Never);
    }
};

State& S() {
    static State s;
    return s;
}

size_t Index(Key key) { return static_cast<size_t>(key); }

void ApplyKey(State& s, Key key, bool down) {
    size_t i = Index(key);
    // Repeats leave the stamps alone. A press and a release applied in frame 120 stamp both arrays
    // with 120, so GetKeyDown and GetKeyUp are both true while GetKey is false.
    if (i >= s.held.size() || s.held[i] == down) return;
    s.held[i] = down;
    (down ? s.downFrame : s.upFrame)[i] = Time::FrameCount();
}

void ApplyAxis(const Fed& f) {
    TouchControl* c = TouchControls::Find(f.control);
    // An unknown control name, or a control of another type, drops the value silently.
    if (auto* j = dynamic_cast<Joystick*>(c)) j->SetValue(f.value);
    else if (auto* t = dynamic_cast<Touchpad*>(c)) t->AddDrag(f.value);
}

void ApplyRelease(State& s) {
    for (int k = 0; k < KeyCount; ++k) ApplyKey(s, static_cast<Key>(k), false);
    TouchControls::ResetAllAxes();
}

}  // namespace

void Input::Apply() {
    State& s = S();
    if (s.queue.empty()) return;
    for (const Fed& f : s.queue) {
        switch (f.kind) {
            case Fed::KeyChange: ApplyKey(s, f.key, f.down); break;
            case Fed::AxisValue: ApplyAxis(f); break;
            case Fed::ReleaseEverything: ApplyRelease(s); break;
        }
    }
    s.queue.clear();
}

bool Input::GetKey(Key key) {
    Apply();
    size_t i = Index(key);
    return i < S().held.size() && S().held[i];
}

bool Input::GetKeyDown(Key key) {
    Apply();
    size_t i = Index(key);
    return i < S().held.size() && S().downFrame[i] == Time::FrameCount();
}

bool Input::GetKeyUp(Key key) {
    Apply();
    size_t i = Index(key);
    return i < S().held.size() && S().upFrame[i] == Time::FrameCount();
}

void Input::FeedKey(Key key, bool down) { S().queue.push_back({Fed::KeyChange, key, down, {}, {}}); }

void Input::FeedAxis(std::string_view control, Vector2 value) {
    S().queue.push_back({Fed::AxisValue, Key::A, false, std::string(control), value});
}

void Input::FeedDragPixels(std::string_view control, float dx, float dy) {
    // Pixels count downwards and units upwards, so a drag of PixelsPerUnit pixels down the screen
    // becomes y = -1.
    FeedAxis(control, Vector2{dx / Touchpad::PixelsPerUnit, -dy / Touchpad::PixelsPerUnit});
}

// Queued like the rest, so it undoes what was fed before it but not what is fed after.
void Input::ReleaseAll() { S().queue.push_back({Fed::ReleaseEverything, Key::A, false, {}, {}}); }

void Input::SetButtonPresser(ButtonPresser presser) { S().presser = std::move(presser); }

bool Input::PressButton(const std::string& buttonName) {
    Apply();
    if (!S().presser) {
        Log::Error("Input: no user interface to press the button '" + buttonName + "'");
        return false;
    }
    if (S().presser(buttonName)) return true;
    Log::Error("Input: there is no button named '" + buttonName + "'");
    return false;
}

void Input::Clear() {
    // The hook belongs to the UI layer, so it is carried across the reset.
    ButtonPresser presser = std::move(S().presser);
    S() = State();
    S().presser = std::move(presser);
}

}  // namespace engine
