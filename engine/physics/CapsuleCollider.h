#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A capsule `Height` long end to end (never shorter than its diameter) along
// the local axis `Direction` (0 X, 1 Y, 2 Z). Height and centre may change
// every frame; the shape is resized in place.
class CapsuleCollider : public Collider {
public:
    float Radius = 0.5f;
    float Height = 2.0f;
    int Direction = 1;

    static void Reflect(TypeBuilder<CapsuleCollider>& t) {
        t.Inherit<Collider>();
        t.Field("Radius", &CapsuleCollider::Radius).Range(0, 1000);
        t.Field("Height", &CapsuleCollider::Height).Range(0, 1000);
        t.Field("Direction", &CapsuleCollider::Direction).Range(0, 2);
    }
    void SetRadius(float value) { Radius = value; }
    void SetHeight(float value) { Height = value; }
    void SetDirection(int value) { Direction = value < 0 ? 0 : (value > 2 ? 2 : value); }
    void Describe(ShapeDesc& out, Vector3 scale) const override;
};

// Shared by capsules and the character controller.
void DescribeCapsule(ShapeDesc& out, float radius, float height, int axis, Vector3 scale);

}  // namespace engine
