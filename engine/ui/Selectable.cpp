/*
 * Pointer notices and SetInteractable change the state, and RefreshLook then puts the matching
 * tint and sprite on the target. Disabled wins over pressed, and pressed over normal.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"

namespace engine {

void Selectable::SetInteractable(bool value) {
    Interactable = value;
    // Otherwise a control disabled during a press would look pressed when made interactable again.
    if (!value) pressed = false;
    RefreshLook();
}

void Selectable::PointerDown(Vector2, const UiRect&) {
    pressed = true;
    RefreshLook();
}

void Selectable::PointerUp(Vector2, const UiRect&, bool) {
    pressed = false;
    RefreshLook();
}

void Selectable::CancelPress() {
    pressed = false;
    RefreshLook();
}

void Selectable::RefreshLook() {
    Graphic* g = TargetGraphic.Get();
    if (!g) return;
    bool disabled = !Interactable;
    g->SetTint(disabled ? DisabledColor : (pressed ? PressedColor : NormalColor));
    auto* img = dynamic_cast<Image*>(g);
    if (!img) return;
    // The normal state names no sprite of its own, which leads to the branch that restores the
    // saved one.
    const AssetPath& look = disabled ? DisabledSprite : (pressed ? PressedSprite : AssetPath{});
    if (!look.Empty()) {
        // Saved on the first swap only: going straight from pressed to disabled would otherwise
        // save the pressed sprite as the normal one.
        if (!swapped) normalSprite = img->Sprite;
        img->Sprite = look;
        shownLook = look;
        swapped = true;
    } else if (swapped) {
        // Back to the picture from before, unless code has put another one there meanwhile.
        if (img->Sprite == shownLook) img->Sprite = normalSprite;
        swapped = false;
    }
}

void Selectable::Awake() {
    // A target that is already set is kept.
    if (!TargetGraphic) TargetGraphic = GetComponent<Graphic>();
    RefreshLook();
}

// Ends the press, so that the control does not come back looking pressed.
void Selectable::OnDisable() { CancelPress(); }

void Selectable::Reflect(TypeBuilder<Selectable>& t) {
    t.Field("Interactable", &Selectable::Interactable);
    t.Field("TargetGraphic", &Selectable::TargetGraphic);
    t.Field("NormalColor", &Selectable::NormalColor);
    t.Field("PressedColor", &Selectable::PressedColor);
    t.Field("DisabledColor", &Selectable::DisabledColor);
    t.Field("PressedSprite", &Selectable::PressedSprite);
    t.Field("DisabledSprite", &Selectable::DisabledSprite);
    t.Method("SetInteractable", &Selectable::SetInteractable);
}

}  // namespace engine
