#pragma once
// Base of everything the UI draws (images, raw images, texts): a colour, and
// whether the element catches the pointer. A button or slider on the same
// object or a parent tints it to show its pressed and disabled looks.
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace engine {

class Graphic : public Component {
public:
    engine::Color Color = engine::Color::White();
    bool RaycastTarget = true;

    // Colour times the tint of the selectable that drives it.
    engine::Color DrawColor() const {
        return {Color.r * tint.r, Color.g * tint.g, Color.b * tint.b, Color.a * tint.a};
    }
    void SetTint(engine::Color t) { tint = t; }
    engine::Color Tint() const { return tint; }
    void SetColor(engine::Color c) { Color = c; }

    static void Reflect(TypeBuilder<Graphic>& t);

private:
    engine::Color tint = engine::Color::White();
};

}  // namespace engine
