/*
 * Turns a finished click, or a call by object name, into OnClick. Both ways end in Press, which
 * decides whether the button may run; Find searches the live list that Awake fills.
 */
#include "engine/ui/Button.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/LiveInstances.h"

namespace engine {

bool Button::Press() {
    if (!Usable() || IsDestroying()) return false;
    OnClick.Invoke();
    return true;
}

void Button::PointerUp(Vector2 p, const UiRect& rect, bool inside) {
    // Read before the base class handles the release, since that call may change it.
    bool wasPressed = pressed;
    Selectable::PointerUp(p, rect, inside);
    if (wasPressed && inside) Press();
}

Button* Button::Find(std::string_view name) {
    Button* named = nullptr;
    for (Button* b : LiveInstances<Button>()) {
        if (b->Owner().Name() != name) continue;
        if (b->Usable()) return b;
        // Remembered only as a fallback: if the first "OK" is unusable and a second is usable, the
        // second is returned.
        if (!named) named = b;
    }
    return named;
}

const std::vector<Button*>& Button::All() { return LiveInstances<Button>(); }

bool Button::PressByName(std::string_view name) {
    Button* b = Find(name);
    return b && b->Press();
}

void Button::Awake() {
    Selectable::Awake();
    LiveInstances<Button>().push_back(this);
}

void Button::OnDestroy() { std::erase(LiveInstances<Button>(), this); }

void Button::Reflect(TypeBuilder<Button>& t) {
    t.Inherit<Selectable>();
    t.Field("OnClick", &Button::OnClick);
}

GRUTH_COMPONENT(Button);

}  // namespace engine
