/*
 * A drag becomes a fraction of the width, then a value in the range, which SetValue clamps, shows
 * and reports if it changed.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Slider::Clamped(float v) const {
    // NaN or infinity leaves the current value in place.
    if (!std::isfinite(v)) return value;
    // MinValue may be the larger one, while std::clamp needs its bounds in order.
    float lo = std::min(MinValue, MaxValue), hi = std::max(MinValue, MaxValue);
    v = std::clamp(v, lo, hi);
    if (WholeNumbers) v = std::round(v);
    return v;
}

void Slider::SetValue(float v) {
    float old = value;
    SetValueWithoutNotify(v);
    // Compares the clamped result: at 1 in a range of 0 to 1, SetValue(5) stays silent.
    if (value != old) OnValueChanged.Invoke(value);
}

void Slider::SetValueWithoutNotify(float v) {
    value = Clamped(v);
    UpdateVisuals();
}

float Slider::NormalizedValue() const {
    if (MaxValue == MinValue) return 0;
    // Works for a reversed range too: 4 between 10 and 0 gives -6 / -10 = 0.6.
    return std::clamp((value - MinValue) / (MaxValue - MinValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) { SetValue(MinValue + (MaxValue - MinValue) * std::clamp(t, 0.0f, 1.0f)); }

void Slider::DragTo(Vector2 p, const UiRect& rect) {
    if (rect.width <= 0) return;
    // A pointer at 150 on a rectangle from 100, 200 wide, gives 0.25.
    SetNormalizedValue((p.x - rect.x) / rect.width);
}

void Slider::PointerDown(Vector2 p, const UiRect& rect) {
    Selectable::PointerDown(p, rect);
    DragTo(p, rect);
}

void Slider::PointerDrag(Vector2 p, const UiRect& rect) {
    // A cancelled press or a disabled slider ignores the rest of the drag.
    if (pressed) DragTo(p, rect);
}

void Slider::UpdateVisuals() {
    float t = NormalizedValue();
    if (RectTransform* fill = FillRect.Get()) {
        fill->AnchorMin = {0, fill->AnchorMin.y};
        fill->AnchorMax = {t, fill->AnchorMax.y};
    }
    if (RectTransform* h = HandleRect.Get()) {
        h->AnchorMin = {t, h->AnchorMin.y};
        h->AnchorMax = {t, h->AnchorMax.y};
    }
}

void Slider::Awake() {
    Selectable::Awake();
    // Reflection registers value itself, so a value set that way has not been through SetValue.
    value = Clamped(value);
    UpdateVisuals();
}

void Slider::Reflect(TypeBuilder<Slider>& t) {
    t.Inherit<Selectable>();
    t.Field("MinValue", &Slider::MinValue);
    t.Field("MaxValue", &Slider::MaxValue);
    t.Field("WholeNumbers", &Slider::WholeNumbers);
    t.Field("Value", &Slider::value);
    t.Field("OnValueChanged", &Slider::OnValueChanged);
    t.Field("FillRect", &Slider::FillRect);
    t.Field("HandleRect", &Slider::HandleRect);
    t.Method("SetValue", &Slider::SetValue);
}

GRUTH_COMPONENT(Slider);

}  // namespace engine
