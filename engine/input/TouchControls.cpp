/*
 * Keeps one process-wide list of touch controls, found by name, and turns the values fed to them
 * into axes. A control joins the list in Awake and leaves it when destroyed; the list holds plain
 * pointers and owns nothing. Reading an axis by name applies pending input first, then asks the
 * control.
 */
#include "engine/input/TouchControls.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/input/Input.h"

namespace engine {
namespace {
std::vector<TouchControl*>& Controls() {
    static std::vector<TouchControl*> controls;
    return controls;
}
}  // namespace

const std::string& TouchControl::Name() const {
    return ControlName.empty() ? Component::Name() : ControlName;
}

void TouchControl::Hide() {
    Visible = false;
    ResetAxes();
}

void TouchControl::Awake() { TouchControls::Register(*this); }
void TouchControl::OnDestroy() { TouchControls::Unregister(*this); }
// Covers a control deleted without OnDestroy; erasing a pointer that is no longer listed does
// nothing.
TouchControl::~TouchControl() { TouchControls::Unregister(*this); }

void Joystick::SetValue(Vector2 v) {
    if (!GivesInput() || !std::isfinite(v.x) || !std::isfinite(v.y)) return;
    float m = v.Magnitude();
    // Scales down only beyond the unit circle, keeping the direction: (3, 4) has length 5 and
    // becomes (0.6, 0.8).
    value = m > 1 ? v * (1 / m) : v;
}

Vector2 Touchpad::Axes() const {
    // The frame stamp makes an old drag read as zero, so nothing has to clear it between frames.
    return GivesInput() && dragFrame == Time::FrameCount() ? drag : Vector2{};
}

void Touchpad::AddDrag(Vector2 delta) {
    if (!GivesInput() || !std::isfinite(delta.x) || !std::isfinite(delta.y)) return;
    // The first drag of a frame starts from zero; later ones in that frame add up.
    if (dragFrame != Time::FrameCount()) {
        drag = {};
        dragFrame = Time::FrameCount();
    }
    Vector2 step = delta * Sensitivity;
    if (!std::isfinite(step.x) || !std::isfinite(step.y)) return;
    // The limit is 16384 / 40 = 409.6 units, so 400 plus a step of 20 gives 409.6.
    drag.x = std::clamp(drag.x + step.x, -MaxDragUnits, MaxDragUnits);
    drag.y = std::clamp(drag.y + step.y, -MaxDragUnits, MaxDragUnits);
}

void TouchControls::Register(TouchControl& c) {
    if (std::find(Controls().begin(), Controls().end(), &c) == Controls().end()) Controls().push_back(&c);
}

void TouchControls::Unregister(TouchControl& c) { std::erase(Controls(), &c); }

const std::vector<TouchControl*>& TouchControls::All() { return Controls(); }

TouchControl* TouchControls::Find(std::string_view name) {
    auto& all = Controls();
    // Searches from the newest registration back, which lets a later control hide an earlier one
    // of the same name.
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if ((*it)->Name() == name) return *it;
    return nullptr;
}

Vector2 TouchControls::GetAxis(std::string_view name) {
    Input::Apply();
    TouchControl* c = Find(name);
    return c ? c->Axes() : Vector2{};
}

float TouchControls::GetAxis(std::string_view name, Axis axis) {
    Vector2 v = GetAxis(name);
    return axis == Axis::Horizontal ? v.x : v.y;
}

void TouchControls::ShowControl(std::string_view name) {
    if (TouchControl* c = Find(name)) c->Show();
}

void TouchControls::HideControl(std::string_view name) {
    if (TouchControl* c = Find(name)) c->Hide();
}

bool TouchControls::IsControlShown(std::string_view name) {
    TouchControl* c = Find(name);
    return c && c->Visible;
}

void TouchControls::ResetAllAxes() {
    for (TouchControl* c : Controls()) c->ResetAxes();
}

GRUTH_COMPONENT(Joystick);
GRUTH_COMPONENT(Touchpad);

}  // namespace engine
