/*
 * Decides what Bullet may pair, collide and report. The filters map Bullet's objects back to a
 * PhysicsBody and judge them by layer, trigger flag and shared mover. PairFilter lets trigger
 * pairs through, and Dispatcher then withholds contacts from them. The query callbacks narrow many
 * reports to one answer: a touch, the nearest blocking surface, the deepest push or the nearest
 * ray hit.
 */
#include "engine/physics/BulletCallbacks.h"

#include "engine/physics/Physics.h"
#include "engine/physics/RayShapes.h"

namespace engine::bullet {

bool Blocks(const PhysicsBody& self, const PhysicsBody* other) {
    return other && other != &self && !other->trigger && !SameMover(self, *other) &&
           Physics::LayersCollide(self.layer, other->layer);
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    PhysicsBody* a = BodyOf(p0);
    PhysicsBody* b = BodyOf(p1);
    // One moving body is enough here, while Dispatcher demands a dynamic one, so a pair can be
    // kept without ever producing contacts.
    if (!a || !b || (!a->Moving() && !b->Moving()) || SameMover(*a, *b)) return false;
    return Physics::LayersCollide(a->layer, b->layer);
}

bool Dispatcher::needsCollision(const btCollisionObject* o0, const btCollisionObject* o1) {
    PhysicsBody* a = BodyOf(o0);
    PhysicsBody* b = BodyOf(o1);
    if (!a || !b || a->trigger || b->trigger || (!a->Dynamic() && !b->Dynamic())) return false;
    if (SameMover(*a, *b) || !Physics::LayersCollide(a->layer, b->layer)) return false;
    return btCollisionDispatcher::needsCollision(o0, o1);
}

btScalar TouchCallback::addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                                        const btCollisionObjectWrapper*, int, int) {
    // Bullet also reports points that are close but still apart; a positive distance is a gap.
    if (cp.getDistance() <= 0) touching = true;
    return 0;
}

btScalar SweepCallback::addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) {
    // The normal may come in the hit object's space; rotating it by that object's basis makes it
    // comparable with the world-space dir.
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // Surfaces we move along or away from do not stop us (a touching start would).
    if (n.dot(dir) > -1e-6f * dir.length()) return m_closestHitFraction;
    // Reached only when the surface faces the motion: moving by (0, 0, 2), a normal of (0, 0, -1)
    // gives -2 and counts, while (1, 0, 0) gives 0 and leaves the closest fraction as it was.
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
}

btScalar PenetrationCallback::addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                                              const btCollisionObjectWrapper*, int, int) {
    btScalar d = cp.getDistance();
    // Overlap is a negative distance and deepest starts at 0, so gaps are dropped; after -0.2, a
    // point at -0.05 is ignored too.
    if (d >= deepest) return 0;
    deepest = d;
    // The normal is on B, pointing at A.
    push = (w0->getCollisionObject() == self->object.get() ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB) * -d;
    return 0;
}

RayWalker::RayWalker(Vector3 o, Vector3 d, float len, uint32_t m, bool t, const PhysicsBody* i)
    : origin(o), dir(d), length(len), mask(m), triggers(t), ignore(i), best(len) {
    for (int k = 0; k < 3; ++k) {
        float c = k == 0 ? d.x : (k == 1 ? d.y : d.z);
        // The broadphase uses these inverses for its box tests; a large number avoids dividing by
        // zero on an axis the ray does not move along.
        m_rayDirectionInverse[k] = c == 0 ? BT_LARGE_FLOAT : 1.0f / c;
        m_signs[k] = m_rayDirectionInverse[k] < 0.0f;
    }
    m_lambda_max = len;
}

bool RayWalker::process(const btBroadphaseProxy* proxy) {
    PhysicsBody* b = BodyOf(proxy);
    if (!b || b == ignore || (b->trigger && !triggers) || !((mask >> (b->layer & 31)) & 1u)) return true;
    const btTransform& tr = b->object->getWorldTransform();
    Vector3 center = FromBt(tr.getOrigin());
    Quaternion rot = FromBt(tr.getRotation());
    float t = 0;
    Vector3 n;
    bool hit = false;
    switch (b->desc.kind) {
        case ColliderShape::Box:
            hit = rayshapes::Box(origin, dir, best, center, rot,
                                 FromBt(static_cast<const btBoxShape&>(*b->shape).getHalfExtentsWithMargin()), t, n);
            break;
        case ColliderShape::Sphere: hit = rayshapes::Sphere(origin, dir, best, center, b->desc.radius, t, n); break;
        case ColliderShape::Capsule: {
            Vector3 axis = b->desc.axis == 0 ? Vector3::Right() : (b->desc.axis == 2 ? Vector3::Forward() : Vector3::Up());
            Vector3 half = rot * axis * b->desc.halfHeight;
            hit = rayshapes::Capsule(origin, dir, best, center - half, center + half, b->desc.radius, t, n);
            break;
        }
        case ColliderShape::Mesh: {
            // The ray is cut at the best hit so far, so Bullet's fraction is of best, not of
            // length: with best 8, a fraction of 0.25 gives t = 2.
            btVector3 from = ToBt(origin), to = ToBt(origin + dir * best);
            btCollisionWorld::ClosestRayResultCallback cb(from, to);
            btTransform a(btQuaternion::getIdentity(), from), z(btQuaternion::getIdentity(), to);
            btCollisionWorld::rayTestSingle(a, z, b->object.get(), b->shape.get(), tr, cb);
            if (cb.hasHit() && cb.m_closestHitFraction > 0) {
                hit = true;
                t = cb.m_closestHitFraction * best;
                n = FromBt(cb.m_hitNormalWorld);
            }
            break;
        }
    }
    if (hit && t < best) {
        best = t;
        bestNormal = n;
        bestBody = b;
    }
    return true;
}

}  // namespace engine::bullet
