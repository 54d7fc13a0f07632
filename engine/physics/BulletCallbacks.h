#pragma once
// The callbacks through which Bullet asks the physics system what to do:
// which broadphase pairs to keep, which contacts to work out, and the filters
// of the queries (touch tests, sweeps, penetration, rays). Only the physics
// layer's own sources include this.
#include <cstdint>

#include "engine/physics/PhysicsBody.h"

namespace engine::bullet {

inline PhysicsBody* BodyOf(const btCollisionObject* o) {
    return o ? static_cast<PhysicsBody*>(o->getUserPointer()) : nullptr;
}
inline PhysicsBody* BodyOf(const btBroadphaseProxy* p) {
    return BodyOf(static_cast<const btCollisionObject*>(p->m_clientObject));
}
// Two colliders of one moving body never meet each other.
inline bool SameMover(const PhysicsBody& a, const PhysicsBody& b) { return a.mover && a.mover == b.mover; }
// Solid things a moving body runs into.
bool Blocks(const PhysicsBody& self, const PhysicsBody* other);

// Broadphase pairs worth keeping: layers that meet, two different bodies, one of them moving.
struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

// Contacts are worked out only where a dynamic body can respond; triggers are
// tested on their own after the step.
class Dispatcher final : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject* o0, const btCollisionObject* o1) override;
};

// Whether two objects really touch (the broadphase only says their boxes do).
struct TouchCallback final : btCollisionWorld::ContactResultCallback {
    bool touching = false;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override;
};

// The first solid thing a moving shape runs into.
struct SweepCallback final : btCollisionWorld::ClosestConvexResultCallback {
    const PhysicsBody* self;
    btVector3 dir;
    SweepCallback(const PhysicsBody* s, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), self(s), dir(to - from) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return Blocks(*self, BodyOf(proxy)); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override;
};

// The push out of the deepest solid thing a shape sits in.
struct PenetrationCallback final : btCollisionWorld::ContactResultCallback {
    const PhysicsBody* self;
    btVector3 push{0, 0, 0};
    btScalar deepest = 0;
    explicit PenetrationCallback(const PhysicsBody* s) : self(s) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return Blocks(*self, BodyOf(proxy)); }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override;
};

// Walks the broadphase along the ray and tests each candidate exactly:
// primitives analytically, meshes through Bullet.
struct RayWalker final : btBroadphaseRayCallback {
    Vector3 origin, dir;
    float length;
    uint32_t mask;
    bool triggers;
    const PhysicsBody* ignore;
    float best;
    Vector3 bestNormal;
    PhysicsBody* bestBody = nullptr;

    RayWalker(Vector3 o, Vector3 d, float len, uint32_t m, bool t, const PhysicsBody* i);
    bool process(const btBroadphaseProxy* proxy) override;
};

}  // namespace engine::bullet
