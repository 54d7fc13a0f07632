#pragma once
// On-screen touch controls, found by name. Each control has two axes, x to
// the right and y up. A control gives input only while it is shown and its
// component is enabled on an active object; hiding or disabling it re-centres
// it.
//
// Joystick: holds the value it was last given (clamped to the unit circle, so
// full deflection is 1) until it is moved, re-centred (Reset) or switched off.
// Touchpad: its axes are the drag of the current frame times Sensitivity, and
// 0 in a frame without a drag. Drags are fed in axis units; a touch or mouse
// drag of Touchpad::PixelsPerUnit pixels in one frame is one unit (dragging
// up gives a positive y).
//
// A control's name is its ControlName field, or its object's name when that
// is empty. The platform layer feeds them through Input (Input.h); game code reads
// them here. Two controls with the same name: the one created later wins.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/Vector3.h"

namespace engine {

class TouchControl : public Component {
public:
    std::string ControlName;
    bool Visible = true;

    template <typename T>
    static void ReflectControl(TypeBuilder<T>& t) {
        t.Field("ControlName", &T::ControlName);
        t.Field("Visible", &T::Visible);
    }

    // ControlName, or the object's name when that is empty.
    const std::string& Name() const;
    // The two axes, or zero while the control gives no input.
    virtual Vector2 Axes() const = 0;
    virtual void ResetAxes() = 0;
    bool GivesInput() const { return Visible && IsActiveAndEnabled(); }
    void Show() { Visible = true; }
    void Hide();

    void Awake() override;
    void OnDisable() override { ResetAxes(); }
    void OnDestroy() override;
    ~TouchControl() override;
};

class Joystick final : public TouchControl {
public:
    static void Reflect(TypeBuilder<Joystick>& t) { ReflectControl(t); }
    Vector2 Axes() const override { return GivesInput() ? value : Vector2{}; }
    void ResetAxes() override { value = {}; }
    // Re-centres the stick.
    void Reset() { value = {}; }
    // Ignored while the joystick gives no input.
    void SetValue(Vector2 v);

private:
    Vector2 value;
};

class Touchpad final : public TouchControl {
public:
    static constexpr float PixelsPerUnit = 40;
    // The largest drag one frame can give: across the widest screen there is
    // (16384 pixels). Drags beyond it are held to it, axis by axis.
    static constexpr float MaxDragUnits = 16384 / PixelsPerUnit;
    // Multiplies every drag.
    float Sensitivity = 1;
    static void Reflect(TypeBuilder<Touchpad>& t) {
        ReflectControl(t);
        t.Field("Sensitivity", &Touchpad::Sensitivity);
    }
    Vector2 Axes() const override;
    void ResetAxes() override { drag = {}; }
    // Adds one drag of this frame, in axis units. Ignored while the touchpad gives no input.
    void AddDrag(Vector2 delta);

private:
    Vector2 drag;
    unsigned long dragFrame = ~0ul;
};

enum class Axis { Horizontal, Vertical };

class TouchControls {
public:
    // The control of that name, or null.
    static TouchControl* Find(std::string_view name);
    static Vector2 GetAxis(std::string_view name);
    static float GetAxis(std::string_view name, Axis axis);
    static void ShowControl(std::string_view name);
    static void HideControl(std::string_view name);
    static bool IsControlShown(std::string_view name);
    static void ResetAllAxes();
    static const std::vector<TouchControl*>& All();

private:
    friend class TouchControl;
    static void Register(TouchControl& c);
    static void Unregister(TouchControl& c);
};

}  // namespace engine
