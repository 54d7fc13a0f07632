/*
 * Drives the Bullet world from the engine's fixed step and answers spatial queries on it. A
 * collider enters through Add and leaves through Remove; in between, one PhysicsBody stands for it
 * and its serial names it in the trigger pairs. A step syncs the scene into Bullet, simulates,
 * writes dynamic poses back, syncs the followers and only then collects overlaps. Rays, sweeps and
 * penetration tests see the poses last synced or placed, not transforms changed since.
 */
#include "engine/physics/PhysicsSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/BulletCallbacks.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
namespace {

PhysicsSystem* instance = nullptr;
constexpr float MaxRayLength = 100000.0f;

}  // namespace

// A pair lasts while both colliders stay in the world as the bodies it was made of.
PhysicsSystem::PhysicsSystem()
    : world(std::make_unique<PhysicsWorld>()),
      triggers([](const Collider& c, uint32_t serial) { return c.body && c.body->serial == serial; }) {
    instance = this;
}

PhysicsSystem::~PhysicsSystem() {
    // Destroying the world detaches its bodies, which clears the pointers that colliders and
    // Rigidbodies hold to them.
    world.reset();
    if (instance == this) instance = nullptr;
}

PhysicsSystem* PhysicsSystem::Current() { return instance; }

void PhysicsSystem::Shutdown() {
    for (auto& b : world->bodies) world->Detach(*b);
    world->bodies.clear();
    triggers.Clear();
}

size_t PhysicsSystem::BodyCount() const { return world->bodies.size(); }
size_t PhysicsSystem::ActiveTriggerPairs() const { return triggers.ActiveCount(); }

void PhysicsSystem::Add(Collider& c) {
    if (c.body) return;
    auto b = std::make_unique<PhysicsBody>();
    b->collider = &c;
    b->handle = &c;
    // A collider that leaves and returns gets a new serial, so a pair made with its earlier body
    // no longer passes the check given to `triggers`.
    b->serial = world->nextSerial++;
    b->index = world->bodies.size();
    c.body = b.get();
    // Classify must come first: Create chooses between a rigid body and a plain collision object
    // by the `rigidbody` and `mover` it sets.
    world->Classify(*b);
    world->Create(*b);
    world->bodies.push_back(std::move(b));
}

void PhysicsSystem::Remove(Collider& c) {
    PhysicsBody* b = c.body;
    if (!b) return;
    // Both are copied now because pop_back destroys the body they are read from.
    uint32_t serial = b->serial;
    size_t index = b->index;
    world->Detach(*b);
    auto& list = world->bodies;
    if (index + 1 != list.size()) {
        // The last body fills the gap, so removal shifts nothing: taking out index 1 of 4 moves
        // body 3 to slot 1, and its `index` must follow.
        std::swap(list[index], list.back());
        list[index]->index = index;
    }
    list.pop_back();
    // Tell the partners last, when the world is consistent again: they may change it.
    triggers.EndPairsOf(serial);
}

void PhysicsSystem::RigidbodyChanged(Rigidbody& rb) {
    Transform& root = rb.GetTransform();
    // Rebuild keeps the PhysicsBody, its serial and its place in the list, so the loop is
    // undisturbed.
    for (auto& b : world->bodies)
        if (b->collider->GetTransform().IsChildOf(root)) world->Rebuild(*b);
}

void PhysicsSystem::SyncBody(PhysicsBody& b) { world->Sync(b); }

void PhysicsSystem::SyncTransforms() {
    Vector3 g = Physics::Gravity();
    if (!(g == world->gravity)) {
        world->gravity = g;
        world->dynamics.setGravity(ToBt(g));
        // Bullet hands a new world gravity to active bodies only; this loop reaches the sleeping
        // ones as well.
        for (auto& b : world->bodies)
            if (b->Rigid() && b->rigidbody->UseGravity && !b->appliedKinematic) b->Rigid()->setGravity(ToBt(g));
    }
    // Index loop: a rebuild keeps the list, nothing here adds or removes.
    for (size_t i = 0; i < world->bodies.size(); ++i) world->Sync(*world->bodies[i]);
}

void PhysicsSystem::FixedStep(float dt) {
    SyncTransforms();
    // Zero substeps makes Bullet advance by exactly `dt` in one step, with no time carried over.
    world->dynamics.stepSimulation(dt, 0);
    world->WriteBack();
    // Followers of dynamic bodies and anything moved since: in place before the trigger test.
    for (size_t i = 0; i < world->bodies.size(); ++i)
        if (world->bodies[i]->Moving() && !world->bodies[i]->Dynamic()) world->Sync(*world->bodies[i]);
    // The poses have changed since the step's own pair search, so boxes and pairs are refreshed
    // before overlaps are read.
    world->dynamics.updateAabbs();
    world->dynamics.computeOverlappingPairs();
    world->CollectOverlaps(triggers);
    triggers.EndStep();
}

bool PhysicsSystem::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                            bool hitTriggers, const PhysicsBody* ignore) {
    if (!origin.IsFinite() || !direction.IsFinite() || std::isnan(maxDistance) || maxDistance <= 0) return false;
    Vector3 dir = direction.Normalized();
    if (dir.SqrMagnitude() == 0) return false;
    // An infinite distance is allowed and is cut to MaxRayLength here, which keeps the end point
    // finite.
    float length = std::min(maxDistance, MaxRayLength);
    bullet::RayWalker walk(origin, dir, length, static_cast<uint32_t>(layerMask), hitTriggers, ignore);
    world->broadphase.rayTest(ToBt(origin), ToBt(origin + dir * length), walk);
    if (!walk.bestBody) return false;
    Vector3 n = walk.bestNormal.Normalized();
    // The reported normal faces the ray's origin, even when a surface is struck from behind.
    if (Vector3::Dot(n, dir) > 0) n = -n;
    hit.point = origin + dir * walk.best;
    hit.normal = n;
    hit.distance = walk.best;
    hit.collider = walk.bestBody->collider;
    hit.gameObject = &walk.bestBody->collider->Owner();
    return true;
}

void PhysicsSystem::Sweep(const PhysicsBody& b, Vector3 from, Vector3 to, SweepResult& out) {
    out = SweepResult{};
    // Triangle meshes and empty shapes are not convex, so for them the result stays at no hit,
    // fraction 1.
    auto* convex = dynamic_cast<btConvexShape*>(b.shape.get());
    if (!convex || !b.object) return;
    Vector3 scale = b.collider->GetTransform().LossyScale();
    // Callers give object origins while Bullet moves the shape's centre; the offset is the same at
    // both ends, so the fraction holds for either.
    Vector3 offset = b.rotation * Vector3::Scale(scale, b.collider->Center);
    btQuaternion q = b.controller ? btQuaternion(0, 0, 0, 1) : ToBt(b.rotation);
    btTransform a(q, ToBt(from + offset)), z(q, ToBt(to + offset));
    bullet::SweepCallback cb(&b, a.getOrigin(), z.getOrigin());
    world->dynamics.convexSweepTest(convex, a, z, cb, 0);
    if (!cb.hasHit()) return;
    out.hit = true;
    out.fraction = cb.m_closestHitFraction;
    out.normal = FromBt(cb.m_hitNormalWorld).Normalized();
    if (Vector3::Dot(out.normal, to - from) > 0) out.normal = -out.normal;
    out.point = FromBt(cb.m_hitPointWorld);
}

Vector3 PhysicsSystem::Penetration(const PhysicsBody& b, Vector3 at) {
    auto& self = const_cast<PhysicsBody&>(b);
    // The body stays at `at` afterwards. Sync takes the transform's pose again only once the
    // transform has changed.
    Place(self, at);
    bullet::PenetrationCallback cb(&b);
    world->dynamics.contactTest(self.object.get(), cb);
    return FromBt(cb.push);
}

void PhysicsSystem::Place(PhysicsBody& b, Vector3 position) {
    b.position = position;
    b.object->setWorldTransform(world->ShapeTransform(b));
    // Without this, queries made before the next step would look for the body in its old box.
    world->dynamics.updateSingleAabb(b.object.get());
}

}  // namespace engine
