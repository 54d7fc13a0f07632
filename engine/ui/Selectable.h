#pragma once
// What the pointer can work: buttons and sliders. It tints its target graphic
// (the Graphic on its own object unless set) to show the normal, pressed and
// disabled looks, and swaps the target image's sprite where a look names one.
#include "engine/core/Handle.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiRect.h"

namespace engine {

class Image;

class Selectable : public Component {
public:
    bool Interactable = true;
    Handle<Graphic> TargetGraphic;
    engine::Color NormalColor = engine::Color::White();
    engine::Color PressedColor{0.78f, 0.78f, 0.78f, 1};
    engine::Color DisabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    AssetPath PressedSprite;
    AssetPath DisabledSprite;

    bool IsInteractable() const { return Interactable; }
    void SetInteractable(bool value);
    // Working now: interactable, enabled and on an active object.
    bool Usable() const { return Interactable && IsActiveAndEnabled(); }
    bool IsPressed() const { return pressed; }

    // Pointer notices from the UI system, `p` in canvas units.
    virtual void PointerDown(Vector2 p, const UiRect& rect);
    virtual void PointerDrag(Vector2 /*p*/, const UiRect& /*rect*/) {}
    virtual void PointerUp(Vector2 p, const UiRect& rect, bool inside);
    void CancelPress();

    // Applies the look for the current state to the target graphic.
    void RefreshLook();

    void Awake() override;
    void OnDisable() override;
    static void Reflect(TypeBuilder<Selectable>& t);

protected:
    bool pressed = false;

private:
    AssetPath normalSprite, shownLook;
    bool swapped = false;  // a look's sprite is on the target
};

}  // namespace engine
