#pragma once
// A button: a press (pointer down and up over it, or Press from code or a
// script) runs OnClick while it is interactable and active. Buttons can also be
// pressed by their object's name, for scripted input and tests.
#include <string_view>
#include <vector>

#include "engine/ui/EventList.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public Selectable {
public:
    EventList<> OnClick;

    // Runs OnClick if the button is usable; returns whether it ran.
    bool Press();
    void PointerUp(Vector2 p, const UiRect& rect, bool inside) override;

    // The first usable button whose object has this name, else the first of that name, else null.
    static Button* Find(std::string_view objectName);
    // Every button alive, in creation order.
    static const std::vector<Button*>& All();
    // Presses the button of that name; false when there is none or it is not usable.
    static bool PressByName(std::string_view objectName);

    void Awake() override;
    void OnDestroy() override;
    static void Reflect(TypeBuilder<Button>& t);
};

}  // namespace engine
