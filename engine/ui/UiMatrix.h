#pragma once
// A 2D affine map of UI points: p' = (a*x + c*y + tx, b*x + d*y + ty). The
// layout places every element as an upright rectangle; this map then turns it
// (and everything under it) about its pivot, as its Transform's rotation says,
// or draws it smaller where it would not fit on the screen.
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/ui/UiRect.h"

namespace engine {

struct UiMatrix {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr UiMatrix Identity() { return {}; }
    bool IsIdentity() const { return *this == UiMatrix{}; }

    Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // This map after `o`: (m * o).Apply(p) == m.Apply(o.Apply(p)).
    UiMatrix operator*(const UiMatrix& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
                a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    // A map that flattens everything (a turn of 90 degrees out of the screen) has
    // no inverse; it gives the identity, and such an element is hardly hit anyway.
    UiMatrix Inverse() const {
        float det = a * d - b * c;
        if (det == 0) return {};
        float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    // `rotation` seen from the front, about `pivot`. The screen's x and y axes are
    // turned and projected onto the screen: a turn about Z spins the element,
    // a tilt out of the screen foreshortens it.
    static UiMatrix RotationAbout(Vector2 pivot, const Quaternion& rotation) {
        Vector3 x = rotation * Vector3{1, 0, 0}, y = rotation * Vector3{0, 1, 0};
        UiMatrix m{x.x, x.y, y.x, y.y, 0, 0};
        Vector2 moved = m.Apply(pivot);
        m.tx = pivot.x - moved.x;
        m.ty = pivot.y - moved.y;
        return m;
    }
    // The map that lays the rectangle `from` onto `to`.
    static UiMatrix Mapping(const UiRect& from, const UiRect& to) {
        float sx = from.width != 0 ? to.width / from.width : 1, sy = from.height != 0 ? to.height / from.height : 1;
        return {sx, 0, 0, sy, to.x - from.x * sx, to.y - from.y * sy};
    }
    constexpr bool operator==(const UiMatrix&) const = default;
};

}  // namespace engine
