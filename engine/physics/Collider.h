#pragma once
// Base of every collider. A collider takes part in physics while it is
// enabled on an active object: it registers with the physics world in
// OnEnable and leaves it in OnDisable (which also runs when its object is
// deactivated or destroyed), so trigger partners hear an exit at once.
//
// A collider without a Rigidbody or CharacterController on its object or
// above it is static geometry. Static geometry may still be moved by code;
// the physics step reads every collider's pose, size and layer afresh, so a
// collider reports what it overlaps at the time of the step.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/Vector3.h"

namespace engine {

class Rigidbody;
class PhysicsSystem;
struct PhysicsBody;

enum class ColliderShape { Box, Sphere, Capsule, Mesh };

// A collider's shape in world units (the transform's scale applied).
struct ShapeDesc {
    ColliderShape kind = ColliderShape::Box;
    Vector3 halfExtents;     // box
    float radius = 0;        // sphere, capsule
    float halfHeight = 0;    // capsule: half the length of its straight part
    int axis = 1;            // capsule: 0 X, 1 Y, 2 Z
    uint32_t meshVersion = 0;
    Vector3 meshScale{1, 1, 1};
    bool operator==(const ShapeDesc&) const = default;
};

class Collider : public Component {
public:
    bool IsTrigger = false;
    Vector3 Center;  // local offset of the shape from the object's origin

    static void Reflect(TypeBuilder<Collider>& t) {
        t.Field("IsTrigger", &Collider::IsTrigger);
        t.Field("Center", &Collider::Center);
    }

    void SetCenter(Vector3 value) { Center = value; }
    void SetIsTrigger(bool value) { IsTrigger = value; }
    // The body that moves this collider: a Rigidbody on its object or above it.
    Rigidbody* AttachedRigidbody() const;
    // Registered with a physics world right now.
    bool InWorld() const { return body != nullptr; }

    virtual void Describe(ShapeDesc& out, Vector3 scale) const = 0;

    void OnEnable() override;
    void OnDisable() override;

protected:
    friend class PhysicsSystem;
    friend struct PhysicsWorld;
    PhysicsBody* body = nullptr;  // set while registered
};

}  // namespace engine
