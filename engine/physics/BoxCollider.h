#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A box of `Size` (full edge lengths) around `Center`.
class BoxCollider : public Collider {
public:
    Vector3 Size{1, 1, 1};

    static void Reflect(TypeBuilder<BoxCollider>& t) {
        t.Inherit<Collider>();
        t.Field("Size", &BoxCollider::Size);
    }
    void SetSize(Vector3 value) { Size = value; }
    void Describe(ShapeDesc& out, Vector3 scale) const override;
};

}  // namespace engine
