#pragma once
// A horizontal slider from MinValue (left) to MaxValue (right). SetValue
// clamps (and rounds with WholeNumbers); OnValueChanged hears the new value
// only when it really changes. Dragging the pointer across it sets the value.
// FillRect and HandleRect, when set, are stretched and moved to show the value.
#include "engine/core/Handle.h"
#include "engine/ui/EventList.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Slider : public Selectable {
public:
    float MinValue = 0;
    float MaxValue = 1;
    bool WholeNumbers = false;
    EventList<float> OnValueChanged;
    Handle<RectTransform> FillRect;
    Handle<RectTransform> HandleRect;

    float Value() const { return value; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    // 0 at MinValue, 1 at MaxValue.
    float NormalizedValue() const;
    void SetNormalizedValue(float t);

    void PointerDown(Vector2 p, const UiRect& rect) override;
    void PointerDrag(Vector2 p, const UiRect& rect) override;

    void Awake() override;
    static void Reflect(TypeBuilder<Slider>& t);

private:
    float Clamped(float v) const;
    void UpdateVisuals();
    void DragTo(Vector2 p, const UiRect& rect);
    float value = 0;
};

}  // namespace engine
