#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A sphere; the transform's largest scale axis scales its radius.
class SphereCollider : public Collider {
public:
    float Radius = 0.5f;

    static void Reflect(TypeBuilder<SphereCollider>& t) {
        t.Inherit<Collider>();
        t.Field("Radius", &SphereCollider::Radius).Range(0, 1000);
    }
    void SetRadius(float value) { Radius = value; }
    void Describe(ShapeDesc& out, Vector3 scale) const override;
};

}  // namespace engine
