#pragma once
// A rectangle in canvas units: origin at the canvas's lower left, +Y up.
#include "engine/core/Vector3.h"

namespace engine {

struct UiRect {
    float x = 0, y = 0, width = 0, height = 0;
    float XMax() const { return x + width; }
    float YMax() const { return y + height; }
    Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(Vector2 p) const { return p.x >= x && p.x <= XMax() && p.y >= y && p.y <= YMax(); }
    bool operator==(const UiRect&) const = default;
};

}  // namespace engine
