#pragma once
// The physics world's record of one registered collider, and the Bullet
// shapes it uses. Only the physics layer's own sources include this.
// Bullet's inline box code trips GCC's flow analysis once inlined into ours.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#pragma GCC diagnostic pop

#include <cstdint>
#include <memory>

#include "engine/core/Handle.h"
#include "engine/core/Quaternion.h"
#include "engine/physics/Collider.h"

namespace engine {

class GameObject;

inline btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

// A capsule whose size changes in place (no new shape, no allocation).
class ResizableCapsule : public btCapsuleShape {
public:
    ResizableCapsule(int upAxis, float radius, float halfHeight) {
        m_upAxis = upAxis;
        Resize(radius, halfHeight);
    }
    void Resize(float radius, float halfHeight) {
        m_implicitShapeDimensions.setValue(radius, radius, radius);
        m_implicitShapeDimensions[m_upAxis] = halfHeight;
        m_collisionMargin = radius;
    }
};

// A box whose half extents change in place.
class ResizableBox : public btBoxShape {
public:
    explicit ResizableBox(const btVector3& halfExtents) : btBoxShape(halfExtents) {}
    void Resize(const btVector3& halfExtents) {
        btVector3 he = halfExtents;
        for (int i = 0; i < 3; ++i) he[i] = he[i] > 1e-4f ? he[i] : 1e-4f;
        m_collisionMargin = CONVEX_DISTANCE_MARGIN;
        setSafeMargin(he);
        btVector3 margin(getMargin(), getMargin(), getMargin());
        m_implicitShapeDimensions = he - margin;
    }
};

struct PhysicsBody {
    Collider* collider = nullptr;
    Handle<Collider> handle;
    uint32_t serial = 0;
    size_t index = 0;  // place in the system's list

    // What moves it: the object of the Rigidbody or controller it belongs to (null: static).
    const GameObject* mover = nullptr;
    Rigidbody* rigidbody = nullptr;  // set when this collider is that body's shape
    bool controller = false;
    bool trigger = false;
    int layer = 0;

    ShapeDesc desc;
    std::unique_ptr<btTriangleMesh> mesh;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // a btRigidBody when `rigidbody` is set

    // The pose last handed to Bullet (object origin and rotation, not the shape's).
    Vector3 position;
    Quaternion rotation{0, 0, 0, 2};  // never a real rotation: forces the first sync
    Vector3 scale{1, 1, 1};           // the transform's lossy scale at that time
    // Transform::ChangeClock() when the pose and scale above were read: until the transform or
    // one above it changes again, they still hold and the step need not read them afresh.
    uint64_t poseClock = 0;

    // Body settings last applied, to notice scene-field changes.
    bool appliedKinematic = false;
    bool appliedGravity = true;
    bool appliedFreeze = false;
    float appliedMass = 0;
    float appliedDrag = -1, appliedAngularDrag = -1;

    bool Moving() const { return mover != nullptr; }
    btRigidBody* Rigid() const { return rigidbody ? static_cast<btRigidBody*>(object.get()) : nullptr; }
    bool Dynamic() const { return rigidbody && !appliedKinematic; }
};

}  // namespace engine
