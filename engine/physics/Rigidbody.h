#pragma once
// Makes its object a moving body driven by the physics step. The body takes
// its shape from the first collider on the same object; colliders on child
// objects follow the object and count as part of this body for triggers.
// A Rigidbody without a collider on its object does nothing.
//
// Kinematic bodies are moved by code (their transform) and push dynamic
// bodies; dynamic bodies move under gravity, forces and contacts, and the
// step writes their pose back to the transform. Moving a dynamic body's
// transform from code teleports it and keeps its velocity.
//
// Scene fields may be changed directly; the next step applies them.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/Vector3.h"

namespace engine {

class PhysicsSystem;
struct PhysicsBody;

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

class Rigidbody : public Component {
public:
    float Mass = 1.0f;
    float Drag = 0.0f;          // linear damping, 1/s
    float AngularDrag = 0.05f;  // angular damping, 1/s
    bool UseGravity = true;
    bool IsKinematic = false;
    bool FreezeRotation = false;

    static void Reflect(TypeBuilder<Rigidbody>& t) {
        t.Field("Mass", &Rigidbody::Mass).Range(0.0001, 1e6);
        t.Field("Drag", &Rigidbody::Drag).Range(0, 1e6);
        t.Field("AngularDrag", &Rigidbody::AngularDrag).Range(0, 1e6);
        t.Field("UseGravity", &Rigidbody::UseGravity);
        t.Field("IsKinematic", &Rigidbody::IsKinematic);
        t.Field("FreezeRotation", &Rigidbody::FreezeRotation);
    }

    void SetIsKinematic(bool value) { IsKinematic = value; }
    void SetUseGravity(bool value) { UseGravity = value; }
    void SetMass(float value) { Mass = value > 0.0001f ? value : 0.0001f; }

    Vector3 Velocity() const;
    void SetVelocity(Vector3 value);
    Vector3 AngularVelocity() const;  // radians per second
    void SetAngularVelocity(Vector3 value);
    // Force and Acceleration act over the next step; Impulse and VelocityChange at once.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    bool IsSleeping() const;
    void WakeUp();
    // Enabled on an active object and not on its way out: it moves its colliders.
    bool Participates() const { return IsActiveAndEnabled() && !IsDestroying() && !leaving; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsSystem;
    friend struct PhysicsWorld;
    PhysicsBody* body = nullptr;  // set while the body is in the world
    // Kept while the body is not in the world, applied when it joins.
    Vector3 pendingVelocity, pendingAngular;
    bool leaving = false;
};

}  // namespace engine
