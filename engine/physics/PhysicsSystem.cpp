#include "engine/physics/PhysicsSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/RayShapes.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
namespace {

PhysicsSystem* instance = nullptr;
constexpr float MaxRayLength = 100000.0f;

PhysicsBody* BodyOf(const btCollisionObject* o) { return o ? static_cast<PhysicsBody*>(o->getUserPointer()) : nullptr; }
PhysicsBody* BodyOf(const btBroadphaseProxy* p) { return BodyOf(static_cast<const btCollisionObject*>(p->m_clientObject)); }
bool SameMover(const PhysicsBody& a, const PhysicsBody& b) { return a.mover && a.mover == b.mover; }

// Broadphase pairs worth keeping: layers that meet, two different bodies, one of them moving.
struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        PhysicsBody* a = BodyOf(p0);
        PhysicsBody* b = BodyOf(p1);
        if (!a || !b || (!a->Moving() && !b->Moving()) || SameMover(*a, *b)) return false;
        return Physics::LayersCollide(a->layer, b->layer);
    }
};

// Contacts are worked out only where a dynamic body can respond; triggers are
// tested on their own after the step.
class Dispatcher final : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject* o0, const btCollisionObject* o1) override {
        PhysicsBody* a = BodyOf(o0);
        PhysicsBody* b = BodyOf(o1);
        if (!a || !b || a->trigger || b->trigger || (!a->Dynamic() && !b->Dynamic())) return false;
        if (SameMover(*a, *b) || !Physics::LayersCollide(a->layer, b->layer)) return false;
        return btCollisionDispatcher::needsCollision(o0, o1);
    }
};

struct TouchCallback final : btCollisionWorld::ContactResultCallback {
    bool touching = false;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        if (cp.getDistance() <= 0) touching = true;
        return 0;
    }
};

// Solid things a moving body runs into.
bool Blocks(const PhysicsBody& self, const PhysicsBody* other) {
    return other && other != &self && !other->trigger && !SameMover(self, *other) &&
           Physics::LayersCollide(self.layer, other->layer);
}

struct SweepCallback final : btCollisionWorld::ClosestConvexResultCallback {
    const PhysicsBody* self;
    btVector3 dir;
    SweepCallback(const PhysicsBody* s, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), self(s), dir(to - from) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return Blocks(*self, BodyOf(proxy)); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Surfaces we move along or away from do not stop us (a touching start would).
        if (n.dot(dir) > -1e-6f * dir.length()) return m_closestHitFraction;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

struct PenetrationCallback final : btCollisionWorld::ContactResultCallback {
    const PhysicsBody* self;
    btVector3 push{0, 0, 0};
    btScalar deepest = 0;
    explicit PenetrationCallback(const PhysicsBody* s) : self(s) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return Blocks(*self, BodyOf(proxy)); }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        btScalar d = cp.getDistance();
        if (d >= deepest) return 0;
        deepest = d;
        // The normal is on B, pointing at A.
        push = (w0->getCollisionObject() == self->object.get() ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB) * -d;
        return 0;
    }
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

    RayWalker(Vector3 o, Vector3 d, float len, uint32_t m, bool t, const PhysicsBody* i)
        : origin(o), dir(d), length(len), mask(m), triggers(t), ignore(i), best(len) {
        for (int k = 0; k < 3; ++k) {
            float c = k == 0 ? d.x : (k == 1 ? d.y : d.z);
            m_rayDirectionInverse[k] = c == 0 ? BT_LARGE_FLOAT : 1.0f / c;
            m_signs[k] = m_rayDirectionInverse[k] < 0.0f;
        }
        m_lambda_max = len;
    }

    bool process(const btBroadphaseProxy* proxy) override {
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
};

}  // namespace

struct PhysicsSystem::Impl {
    btDefaultCollisionConfiguration config;
    Dispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;
    Vector3 gravity;

    std::vector<std::unique_ptr<PhysicsBody>> bodies;
    uint32_t nextSerial = 1;

    struct Pair {
        uint32_t lo, hi;
        Handle<Collider> a, b;  // a has the lower serial
        bool operator<(const Pair& o) const { return lo != o.lo ? lo < o.lo : hi < o.hi; }
        bool Same(const Pair& o) const { return lo == o.lo && hi == o.hi; }
    };
    enum class Notice { Enter, Stay, Exit };
    struct Event {
        Pair pair;
        Notice notice;
    };
    std::vector<Pair> active, current, leaving;
    std::vector<Event> events;

    Impl() {
        world.setForceUpdateAllAabbs(false);
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        gravity = Physics::Gravity();
        world.setGravity(ToBt(gravity));
        active.reserve(64);
        current.reserve(64);
        events.reserve(64);
        leaving.reserve(16);
    }

    ~Impl() {
        for (auto& b : bodies) Detach(*b);
        bodies.clear();
    }

    void Detach(PhysicsBody& b) {
        RemoveFromWorld(b);
        b.collider->body = nullptr;
        if (b.rigidbody && b.rigidbody->body == &b) b.rigidbody->body = nullptr;
    }

    // ---------------------------------------------------------- building

    void Classify(PhysicsBody& b) {
        Collider& c = *b.collider;
        b.controller = dynamic_cast<CharacterController*>(&c) != nullptr;
        b.mover = nullptr;
        b.rigidbody = nullptr;
        for (Transform* t = &c.GetTransform(); t; t = t->Parent()) {
            GameObject& go = t->Owner();
            if (&go == &c.Owner() && b.controller) {
                b.mover = &go;
                return;
            }
            if (Rigidbody* rb = go.GetComponent<Rigidbody>(); rb && rb->Participates()) {
                b.mover = &go;
                if (&go == &c.Owner() && (!rb->body || rb->body == &b)) b.rigidbody = rb;
                return;
            }
            auto* cc = go.GetComponent<CharacterController>();
            if (cc && cc->IsActiveAndEnabled() && !cc->IsDestroying()) {
                b.mover = &go;
                return;
            }
        }
    }

    void BuildShape(PhysicsBody& b) {
        const ShapeDesc& d = b.desc;
        b.mesh.reset();
        switch (d.kind) {
            case ColliderShape::Box: {
                auto box = std::make_unique<ResizableBox>(ToBt(d.halfExtents));
                box->Resize(ToBt(d.halfExtents));
                b.shape = std::move(box);
                break;
            }
            case ColliderShape::Sphere: b.shape = std::make_unique<btSphereShape>(std::max(d.radius, 1e-4f)); break;
            case ColliderShape::Capsule:
                b.shape = std::make_unique<ResizableCapsule>(d.axis, std::max(d.radius, 1e-4f), d.halfHeight);
                break;
            case ColliderShape::Mesh: {
                auto& mc = static_cast<const MeshCollider&>(*b.collider);
                auto mesh = std::make_unique<btTriangleMesh>();
                size_t n = mc.Vertices.size();
                for (size_t i = 0; i + 2 < mc.Triangles.size(); i += 3) {
                    int i0 = mc.Triangles[i], i1 = mc.Triangles[i + 1], i2 = mc.Triangles[i + 2];
                    if (i0 < 0 || i1 < 0 || i2 < 0 || size_t(i0) >= n || size_t(i1) >= n || size_t(i2) >= n) continue;
                    mesh->addTriangle(ToBt(Vector3::Scale(mc.Vertices[size_t(i0)], d.meshScale)),
                                      ToBt(Vector3::Scale(mc.Vertices[size_t(i1)], d.meshScale)),
                                      ToBt(Vector3::Scale(mc.Vertices[size_t(i2)], d.meshScale)));
                }
                if (mesh->getNumTriangles() == 0) {
                    b.shape = std::make_unique<btEmptyShape>();
                } else {
                    b.shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
                    b.mesh = std::move(mesh);
                }
                break;
            }
        }
    }

    // Resizes in place when only the size changed; otherwise a new shape.
    bool Reshape(PhysicsBody& b, const ShapeDesc& d) {
        bool sameKind = d.kind == b.desc.kind && d.axis == b.desc.axis && d.kind != ColliderShape::Mesh;
        b.desc = d;
        if (sameKind && b.shape) {
            switch (d.kind) {
                case ColliderShape::Box: static_cast<ResizableBox&>(*b.shape).Resize(ToBt(d.halfExtents)); break;
                case ColliderShape::Sphere: static_cast<btSphereShape&>(*b.shape).setUnscaledRadius(std::max(d.radius, 1e-4f)); break;
                case ColliderShape::Capsule:
                    static_cast<ResizableCapsule&>(*b.shape).Resize(std::max(d.radius, 1e-4f), d.halfHeight);
                    break;
                case ColliderShape::Mesh: break;
            }
            return false;
        }
        return true;
    }

    btTransform ShapeTransform(const PhysicsBody& b) const {
        Vector3 scale = b.collider->GetTransform().LossyScale();
        Vector3 origin = b.position + b.rotation * Vector3::Scale(scale, b.collider->Center);
        btQuaternion q = b.controller ? btQuaternion(0, 0, 0, 1) : ToBt(b.rotation);
        return btTransform(q, ToBt(origin));
    }

    void ApplyRigidSettings(PhysicsBody& b) {
        Rigidbody& rb = *b.rigidbody;
        btRigidBody* body = b.Rigid();
        bool kinematic = rb.IsKinematic || b.desc.kind == ColliderShape::Mesh;
        bool wasKinematic = b.appliedKinematic;
        b.appliedKinematic = kinematic;
        b.appliedGravity = rb.UseGravity;
        b.appliedFreeze = rb.FreezeRotation;
        b.appliedMass = rb.Mass;
        float mass = kinematic ? 0.0f : std::max(rb.Mass, 0.0001f);
        btVector3 inertia(0, 0, 0);
        if (mass > 0 && !rb.FreezeRotation) b.shape->calculateLocalInertia(mass, inertia);
        int flags = body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
        if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        body->setCollisionFlags(flags);
        body->setMassProps(mass, inertia);
        body->updateInertiaTensor();
        body->setAngularFactor(rb.FreezeRotation ? 0.0f : 1.0f);
        int rflags = body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
        if (!rb.UseGravity) rflags |= BT_DISABLE_WORLD_GRAVITY;
        body->setFlags(rflags);
        body->setGravity(rb.UseGravity && !kinematic ? ToBt(gravity) : btVector3(0, 0, 0));
        if (kinematic) {
            body->setLinearVelocity(btVector3(0, 0, 0));
            body->setAngularVelocity(btVector3(0, 0, 0));
            body->forceActivationState(DISABLE_DEACTIVATION);
        } else {
            if (wasKinematic) body->setLinearVelocity(btVector3(0, 0, 0));
            body->forceActivationState(ACTIVE_TAG);
            body->activate(true);
        }
        ApplyDamping(b);
    }

    void ApplyDamping(PhysicsBody& b) {
        Rigidbody& rb = *b.rigidbody;
        b.appliedDrag = rb.Drag;
        b.appliedAngularDrag = rb.AngularDrag;
        // Drag d loses the fraction 1 - e^-d of the velocity per second.
        b.Rigid()->setDamping(1.0f - std::exp(-std::max(rb.Drag, 0.0f)), 1.0f - std::exp(-std::max(rb.AngularDrag, 0.0f)));
    }

    void Create(PhysicsBody& b) {
        Collider& c = *b.collider;
        Transform& t = c.GetTransform();
        b.layer = c.Owner().Layer();
        b.trigger = c.IsTrigger && !b.controller;
        c.Describe(b.desc, t.LossyScale());
        BuildShape(b);
        if (b.rigidbody) {
            btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, b.shape.get());
            b.object = std::make_unique<btRigidBody>(info);
            b.rigidbody->body = &b;
        } else {
            b.object = std::make_unique<btCollisionObject>();
            b.object->setCollisionShape(b.shape.get());
        }
        btCollisionObject& o = *b.object;
        o.setUserPointer(&b);
        int flags = o.getCollisionFlags();
        if (b.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        if (!b.rigidbody) flags |= b.Moving() ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        o.setCollisionFlags(flags);
        if (!b.rigidbody) o.forceActivationState(b.Moving() ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        b.position = t.Position();
        b.rotation = t.Rotation();
        btTransform tr = ShapeTransform(b);
        o.setWorldTransform(tr);
        o.setInterpolationWorldTransform(tr);
        if (btRigidBody* rigid = b.Rigid()) {
            ApplyRigidSettings(b);
            if (!b.appliedKinematic) {
                Rigidbody& rb = *b.rigidbody;
                rigid->setLinearVelocity(ToBt(rb.pendingVelocity));
                rigid->setAngularVelocity(ToBt(rb.pendingAngular));
            }
            world.addRigidBody(rigid);
        } else {
            world.addCollisionObject(&o);
        }
    }

    void RemoveFromWorld(PhysicsBody& b) {
        if (!b.object) return;
        if (btRigidBody* rigid = b.Rigid()) {
            b.rigidbody->pendingVelocity = FromBt(rigid->getLinearVelocity());
            b.rigidbody->pendingAngular = FromBt(rigid->getAngularVelocity());
            world.removeRigidBody(rigid);
        } else {
            world.removeCollisionObject(b.object.get());
        }
        b.object.reset();
        b.shape.reset();
        b.mesh.reset();
    }

    void Rebuild(PhysicsBody& b) {
        RemoveFromWorld(b);
        if (b.rigidbody && b.rigidbody->body == &b) b.rigidbody->body = nullptr;
        Classify(b);
        Create(b);
    }

    // ---------------------------------------------------------- per step

    void Sync(PhysicsBody& b) {
        Collider& c = *b.collider;
        Transform& t = c.GetTransform();
        bool refresh = false;
        if (c.Owner().Layer() != b.layer) {
            b.layer = c.Owner().Layer();
            refresh = true;
        }
        bool trigger = c.IsTrigger && !b.controller;
        if (trigger != b.trigger) {
            b.trigger = trigger;
            int flags = b.object->getCollisionFlags();
            b.object->setCollisionFlags(trigger ? flags | btCollisionObject::CF_NO_CONTACT_RESPONSE
                                                : flags & ~btCollisionObject::CF_NO_CONTACT_RESPONSE);
            refresh = true;
        }
        ShapeDesc d;
        c.Describe(d, t.LossyScale());
        bool moved = false;
        if (!(d == b.desc)) {
            if (Reshape(b, d)) {
                Rebuild(b);
                return;
            }
            if (b.Rigid() && !b.appliedKinematic) ApplyRigidSettings(b);
            moved = true;
        }
        if (b.rigidbody) {
            Rigidbody& rb = *b.rigidbody;
            bool kinematic = rb.IsKinematic || b.desc.kind == ColliderShape::Mesh;
            if (kinematic != b.appliedKinematic || rb.UseGravity != b.appliedGravity || rb.Mass != b.appliedMass ||
                rb.FreezeRotation != b.appliedFreeze) {
                world.removeRigidBody(b.Rigid());
                ApplyRigidSettings(b);
                world.addRigidBody(b.Rigid());
            } else if (rb.Drag != b.appliedDrag || rb.AngularDrag != b.appliedAngularDrag) {
                ApplyDamping(b);
            }
        }
        Vector3 p = t.Position();
        Quaternion q = t.Rotation();
        if (moved || !(p == b.position) || !(q == b.rotation)) {
            b.position = p;
            b.rotation = q;
            btTransform tr = ShapeTransform(b);
            b.object->setWorldTransform(tr);
            if (btRigidBody* rigid = b.Rigid(); rigid && !b.appliedKinematic) {
                rigid->setInterpolationWorldTransform(tr);
                rigid->activate(true);
            }
            world.updateSingleAabb(b.object.get());
        }
        if (refresh) world.refreshBroadphaseProxy(b.object.get());
    }

    void WriteBack() {
        for (auto& bp : bodies) {
            PhysicsBody& b = *bp;
            btRigidBody* rigid = b.Rigid();
            if (!rigid || b.appliedKinematic || !rigid->isActive()) continue;
            Transform& t = b.collider->GetTransform();
            const btTransform& tr = rigid->getWorldTransform();
            Quaternion q = FromBt(tr.getRotation()).Normalized();
            Vector3 origin = FromBt(tr.getOrigin()) - q * Vector3::Scale(t.LossyScale(), b.collider->Center);
            t.SetRotation(q);
            t.SetPosition(origin);
            b.position = t.Position();
            b.rotation = t.Rotation();
        }
    }

    bool Touching(PhysicsBody& a, PhysicsBody& b) {
        TouchCallback cb;
        world.contactPairTest(a.object.get(), b.object.get(), cb);
        return cb.touching;
    }

    void CollectOverlaps() {
        current.clear();
        btBroadphasePairArray& pairs = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
        for (int i = 0; i < pairs.size(); ++i) {
            PhysicsBody* a = BodyOf(pairs[i].m_pProxy0);
            PhysicsBody* b = BodyOf(pairs[i].m_pProxy1);
            if (!a || !b || !(a->trigger || b->trigger) || (!a->Moving() && !b->Moving()) || SameMover(*a, *b)) continue;
            if (!Physics::LayersCollide(a->layer, b->layer) || !Touching(*a, *b)) continue;
            if (a->serial > b->serial) std::swap(a, b);
            current.push_back({a->serial, b->serial, a->handle, b->handle});
        }
        std::sort(current.begin(), current.end());
    }

    static bool Alive(const Handle<Collider>& h, uint32_t serial) {
        Collider* c = h.Get();
        return c && c->body && c->body->serial == serial;
    }

    static void Tell(Collider& self, Collider& other, Notice n) {
        GameObject& go = self.Owner();
        for (size_t i = 0; i < go.Components().size(); ++i) {
            Component* comp = go.Components()[i].get();
            if (!(comp->Callbacks() & CbTrigger) || comp->IsDestroying() || !comp->IsActiveAndEnabled()) continue;
            switch (n) {
                case Notice::Enter: comp->OnTriggerEnter(other); break;
                case Notice::Stay: comp->OnTriggerStay(other); break;
                case Notice::Exit: comp->OnTriggerExit(other); break;
            }
        }
    }

    // Both objects hear of it; an exit also reaches a side that just left the world.
    static void Deliver(const Pair& p, Notice n) {
        bool exit = n == Notice::Exit;
        if (!exit && !(Alive(p.a, p.lo) && Alive(p.b, p.hi))) return;
        Collider* a = p.a.Get();
        Collider* b = p.b.Get();
        if (!a || !b) return;
        Tell(*a, *b, n);
        if (!exit && !(Alive(p.a, p.lo) && Alive(p.b, p.hi))) return;
        if (!(a = p.a.Get()) || !(b = p.b.Get())) return;
        Tell(*b, *a, n);
    }

    void UpdateTriggers() {
        CollectOverlaps();
        events.clear();
        size_t i = 0, j = 0;
        while (i < active.size() || j < current.size()) {
            if (j == current.size() || (i < active.size() && active[i] < current[j])) {
                events.push_back({active[i++], Notice::Exit});
            } else if (i == active.size() || current[j] < active[i]) {
                events.push_back({current[j++], Notice::Enter});
            } else {
                events.push_back({current[j], Notice::Stay});
                ++i;
                ++j;
            }
        }
        active.swap(current);
        for (Notice n : {Notice::Exit, Notice::Enter, Notice::Stay})
            for (size_t k = 0; k < events.size(); ++k)
                if (events[k].notice == n) Deliver(events[k].pair, n);
    }

    // A collider left the world: its pairs end now.
    void EndPairsOf(uint32_t serial, std::vector<Pair>& out) {
        for (size_t k = 0; k < active.size();) {
            if (active[k].lo == serial || active[k].hi == serial) {
                out.push_back(active[k]);
                active.erase(active.begin() + static_cast<long>(k));
            } else {
                ++k;
            }
        }
    }
};

PhysicsSystem::PhysicsSystem() : impl(std::make_unique<Impl>()) { instance = this; }

PhysicsSystem::~PhysicsSystem() {
    impl.reset();
    if (instance == this) instance = nullptr;
}

PhysicsSystem* PhysicsSystem::Current() { return instance; }

void PhysicsSystem::Shutdown() {
    for (auto& b : impl->bodies) impl->Detach(*b);
    impl->bodies.clear();
    impl->active.clear();
}

size_t PhysicsSystem::BodyCount() const { return impl->bodies.size(); }
size_t PhysicsSystem::ActiveTriggerPairs() const { return impl->active.size(); }

void PhysicsSystem::Add(Collider& c) {
    if (c.body) return;
    auto b = std::make_unique<PhysicsBody>();
    b->collider = &c;
    b->handle = &c;
    b->serial = impl->nextSerial++;
    b->index = impl->bodies.size();
    c.body = b.get();
    impl->Classify(*b);
    impl->Create(*b);
    impl->bodies.push_back(std::move(b));
}

void PhysicsSystem::Remove(Collider& c) {
    PhysicsBody* b = c.body;
    if (!b) return;
    uint32_t serial = b->serial;
    size_t index = b->index;
    impl->Detach(*b);
    auto& list = impl->bodies;
    if (index + 1 != list.size()) {
        std::swap(list[index], list.back());
        list[index]->index = index;
    }
    list.pop_back();
    // Tell the partners last, when the world is consistent again: they may change it.
    std::vector<Impl::Pair> ended;
    impl->EndPairsOf(serial, ended);
    for (const Impl::Pair& p : ended) Impl::Deliver(p, Impl::Notice::Exit);
}

void PhysicsSystem::RigidbodyChanged(Rigidbody& rb) {
    Transform& root = rb.GetTransform();
    for (auto& b : impl->bodies)
        if (b->collider->GetTransform().IsChildOf(root)) impl->Rebuild(*b);
}

void PhysicsSystem::SyncBody(PhysicsBody& b) { impl->Sync(b); }

void PhysicsSystem::SyncTransforms() {
    Vector3 g = Physics::Gravity();
    if (!(g == impl->gravity)) {
        impl->gravity = g;
        impl->world.setGravity(ToBt(g));
        for (auto& b : impl->bodies)
            if (b->Rigid() && b->rigidbody->UseGravity && !b->appliedKinematic) b->Rigid()->setGravity(ToBt(g));
    }
    // Index loop: a rebuild keeps the list, nothing here adds or removes.
    for (size_t i = 0; i < impl->bodies.size(); ++i) impl->Sync(*impl->bodies[i]);
}

void PhysicsSystem::FixedStep(float dt) {
    SyncTransforms();
    impl->world.stepSimulation(dt, 0);
    impl->WriteBack();
    // Followers of dynamic bodies and anything moved since: in place before the trigger test.
    for (size_t i = 0; i < impl->bodies.size(); ++i)
        if (impl->bodies[i]->Moving() && !impl->bodies[i]->Dynamic()) impl->Sync(*impl->bodies[i]);
    impl->world.updateAabbs();
    impl->world.computeOverlappingPairs();
    impl->UpdateTriggers();
}

bool PhysicsSystem::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                            bool hitTriggers, const PhysicsBody* ignore) {
    if (!origin.IsFinite() || !direction.IsFinite() || std::isnan(maxDistance) || maxDistance <= 0) return false;
    Vector3 dir = direction.Normalized();
    if (dir.SqrMagnitude() == 0) return false;
    float length = std::min(maxDistance, MaxRayLength);
    RayWalker walk(origin, dir, length, static_cast<uint32_t>(layerMask), hitTriggers, ignore);
    impl->broadphase.rayTest(ToBt(origin), ToBt(origin + dir * length), walk);
    if (!walk.bestBody) return false;
    Vector3 n = walk.bestNormal.Normalized();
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
    auto* convex = dynamic_cast<btConvexShape*>(b.shape.get());
    if (!convex || !b.object) return;
    Vector3 scale = b.collider->GetTransform().LossyScale();
    Vector3 offset = b.rotation * Vector3::Scale(scale, b.collider->Center);
    btQuaternion q = b.controller ? btQuaternion(0, 0, 0, 1) : ToBt(b.rotation);
    btTransform a(q, ToBt(from + offset)), z(q, ToBt(to + offset));
    SweepCallback cb(&b, a.getOrigin(), z.getOrigin());
    impl->world.convexSweepTest(convex, a, z, cb, 0);
    if (!cb.hasHit()) return;
    out.hit = true;
    out.fraction = cb.m_closestHitFraction;
    out.normal = FromBt(cb.m_hitNormalWorld).Normalized();
    if (Vector3::Dot(out.normal, to - from) > 0) out.normal = -out.normal;
    out.point = FromBt(cb.m_hitPointWorld);
}

Vector3 PhysicsSystem::Penetration(const PhysicsBody& b, Vector3 at) {
    auto& self = const_cast<PhysicsBody&>(b);
    Place(self, at);
    PenetrationCallback cb(&b);
    impl->world.contactTest(self.object.get(), cb);
    return FromBt(cb.push);
}

void PhysicsSystem::Place(PhysicsBody& b, Vector3 position) {
    b.position = position;
    b.object->setWorldTransform(impl->ShapeTransform(b));
    impl->world.updateSingleAabb(b.object.get());
}

}  // namespace engine
