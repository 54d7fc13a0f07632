#pragma once
// A walking capsule moved by code, built on swept-shape queries: Move slides
// along walls, steps over ledges up to StepOffset, follows walkable ground and
// stops at anything steeper than SlopeLimit. It is a kinematic body: it
// pushes dynamic bodies, blocks other controllers and sets off triggers; it
// passes through trigger volumes.
//
// Platform values: radius 0.5, height 2 (never below the diameter), centre
// at the origin, step offset 0.3, slope limit 45 degrees, and a skin of
// 0.01 m kept between the capsule and what it touches. The capsule is
// upright (world Y) whatever the object's rotation.
#include <cstdint>

#include "engine/physics/Collider.h"

namespace engine {

enum CollisionFlags : uint32_t {
    CollisionNone = 0,
    CollisionSides = 1u << 0,
    CollisionAbove = 1u << 1,
    CollisionBelow = 1u << 2,
};

class CharacterController : public Collider {
public:
    float Radius = 0.5f;
    float Height = 2.0f;
    float StepOffset = 0.3f;
    float SlopeLimit = 45.0f;
    float SkinWidth = 0.01f;

    static void Reflect(TypeBuilder<CharacterController>& t) {
        t.Field("Center", &CharacterController::Center);
        t.Field("Radius", &CharacterController::Radius).Range(0.01, 100);
        t.Field("Height", &CharacterController::Height).Range(0, 100);
        t.Field("StepOffset", &CharacterController::StepOffset).Range(0, 100);
        t.Field("SlopeLimit", &CharacterController::SlopeLimit).Range(0, 180);
        t.Field("SkinWidth", &CharacterController::SkinWidth).Range(0.0001, 1);
    }

    // Moves by `motion` (world units), colliding on the way; returns what it touched.
    uint32_t Move(Vector3 motion);
    // Touched ground during the last Move.
    bool IsGrounded() const { return grounded; }
    uint32_t LastCollisionFlags() const { return lastFlags; }
    // The last Move's actual displacement over the step or frame it ran in.
    Vector3 Velocity() const { return velocity; }

    void SetHeight(float value) { Height = value; }
    void SetRadius(float value) { Radius = value; }
    void SetStepOffset(float value) { StepOffset = value; }
    void SetSlopeLimit(float value) { SlopeLimit = value; }

    void Describe(ShapeDesc& out, Vector3 scale) const override;

private:
    bool grounded = false;
    uint32_t lastFlags = CollisionNone;
    Vector3 velocity;
};

}  // namespace engine
