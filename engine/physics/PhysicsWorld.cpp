/*
 * Builds a Bullet shape and collision object for each collider and keeps them matched to the
 * scene. Classify decides what moves a collider, and Create builds from that answer. Sync compares
 * the collider with the values cached in its PhysicsBody, adjusts what it can in place and falls
 * back on Rebuild when a new shape is needed. WriteBack carries simulated poses the other way and
 * refreshes the same cache, so the next Sync doesn't take them for a scene change. Bullet holds
 * plain pointers to objects and shapes, so a body must leave `dynamics` before they are freed.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/TriggerPairs.h"

namespace engine {

PhysicsWorld::PhysicsWorld() {
    // Bullet now refreshes the boxes of active objects only, so whoever moves a static or sleeping
    // body must call updateSingleAabb, as Sync does.
    dynamics.setForceUpdateAllAabbs(false);
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    gravity = Physics::Gravity();
    dynamics.setGravity(ToBt(gravity));
}

PhysicsWorld::~PhysicsWorld() {
    // Done here while `dynamics` still exists, since removal needs it.
    for (auto& b : bodies) Detach(*b);
    bodies.clear();
}

void PhysicsWorld::Detach(PhysicsBody& b) {
    RemoveFromWorld(b);
    b.collider->body = nullptr;
    // Other colliders may refer to the same Rigidbody without being its shape, so the link is
    // cleared only if it points to this body.
    if (b.rigidbody && b.rigidbody->body == &b) b.rigidbody->body = nullptr;
}

void PhysicsWorld::Classify(PhysicsBody& b) {
    Collider& c = *b.collider;
    b.controller = dynamic_cast<CharacterController*>(&c) != nullptr;
    b.mover = nullptr;
    b.rigidbody = nullptr;
    // Climbs from the collider's own object to the root; the nearest mover wins.
    for (Transform* t = &c.GetTransform(); t; t = t->Parent()) {
        GameObject& go = t->Owner();
        // A controller moves itself, even with a Rigidbody on the same object.
        if (&go == &c.Owner() && b.controller) {
            b.mover = &go;
            return;
        }
        if (Rigidbody* rb = go.GetComponent<Rigidbody>(); rb && rb->Participates()) {
            b.mover = &go;
            // One collider on the Rigidbody's own object becomes its shape. With two boxes there,
            // the first to be created claims it in Create; the second gets only `mover` and
            // follows as a kinematic object, as do colliders on child objects.
            if (&go == &c.Owner() && (!rb->body || rb->body == &b)) b.rigidbody = rb;
            return;
        }
        auto* cc = go.GetComponent<CharacterController>();
        // A controller that is disabled or being destroyed moves nothing, so the search goes on
        // above it.
        if (cc && cc->IsActiveAndEnabled() && !cc->IsDestroying()) {
            b.mover = &go;
            return;
        }
    }
}

void PhysicsWorld::BuildShape(PhysicsBody& b) {
    const ShapeDesc& d = b.desc;
    b.mesh.reset();
    switch (d.kind) {
        case ColliderShape::Box: {
            auto box = std::make_unique<ResizableBox>(ToBt(d.halfExtents));
            // Resizing at once gives a new box the same 1e-4 floor on its half extents that later
            // resizes apply.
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
            // Leftover indices that don't fill a triangle are ignored: 7 indices make 2 triangles.
            for (size_t i = 0; i + 2 < mc.Triangles.size(); i += 3) {
                int i0 = mc.Triangles[i], i1 = mc.Triangles[i + 1], i2 = mc.Triangles[i + 2];
                // A triangle with an index outside the vertex list is dropped and the rest of the
                // mesh is kept.
                if (i0 < 0 || i1 < 0 || i2 < 0 || size_t(i0) >= n || size_t(i1) >= n || size_t(i2) >= n) continue;
                mesh->addTriangle(ToBt(Vector3::Scale(mc.Vertices[size_t(i0)], d.meshScale)),
                                  ToBt(Vector3::Scale(mc.Vertices[size_t(i1)], d.meshScale)),
                                  ToBt(Vector3::Scale(mc.Vertices[size_t(i2)], d.meshScale)));
            }
            if (mesh->getNumTriangles() == 0) {
                // With no usable triangle the body still gets a shape, one that collides with
                // nothing, so the rest of Create runs unchanged.
                b.shape = std::make_unique<btEmptyShape>();
            } else {
                b.shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
                // The BVH shape reads its triangles from this mesh without owning it, so the body
                // must keep it as long as the shape.
                b.mesh = std::move(mesh);
            }
            break;
        }
    }
}

// Resizes in place when only the size changed; otherwise a new shape.
bool PhysicsWorld::Reshape(PhysicsBody& b, const ShapeDesc& d) {
    // A mesh never counts as the same kind, because its triangles are baked into the shape; a
    // capsule that changes axis also needs a new one.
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

btTransform PhysicsWorld::ShapeTransform(const PhysicsBody& b) const {
    // With position (10, 0, 0), no rotation, scale 2 and Center (0, 0.5, 0), the shape sits at
    // (10, 1, 0). WriteBack undoes this same offset, so the two must stay in step.
    Vector3 origin = b.position + b.rotation * Vector3::Scale(b.scale, b.collider->Center);
    // A controller's shape stays upright however its object is turned, though its centre offset
    // does turn.
    btQuaternion q = b.controller ? btQuaternion(0, 0, 0, 1) : ToBt(b.rotation);
    return btTransform(q, ToBt(origin));
}

void PhysicsWorld::ApplyRigidSettings(PhysicsBody& b) {
    Rigidbody& rb = *b.rigidbody;
    btRigidBody* body = b.Rigid();
    // Bullet's BVH triangle mesh can't be simulated as a moving dynamic shape, so a mesh body is
    // kinematic whatever its Rigidbody says.
    bool kinematic = rb.IsKinematic || b.desc.kind == ColliderShape::Mesh;
    bool wasKinematic = b.appliedKinematic;
    b.appliedKinematic = kinematic;
    b.appliedGravity = rb.UseGravity;
    b.appliedFreeze = rb.FreezeRotation;
    b.appliedMass = rb.Mass;
    // Bullet reads mass 0 as immovable, so a dynamic body with zero or negative Mass gets 0.0001
    // instead.
    float mass = kinematic ? 0.0f : std::max(rb.Mass, 0.0001f);
    btVector3 inertia(0, 0, 0);
    // Inertia left at zero means zero inverse inertia in Bullet, so no torque can turn a frozen
    // body.
    if (mass > 0 && !rb.FreezeRotation) b.shape->calculateLocalInertia(mass, inertia);
    int flags = body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body->setCollisionFlags(flags);
    body->setMassProps(mass, inertia);
    body->updateInertiaTensor();
    body->setAngularFactor(rb.FreezeRotation ? 0.0f : 1.0f);
    int rflags = body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
    // The flag keeps Bullet from putting the world's gravity on this body when it is added or when
    // the world's gravity changes.
    if (!rb.UseGravity) rflags |= BT_DISABLE_WORLD_GRAVITY;
    body->setFlags(rflags);
    // Comes after setMassProps because Bullet stores gravity as a force worked out from the
    // current mass.
    body->setGravity(rb.UseGravity && !kinematic ? ToBt(gravity) : btVector3(0, 0, 0));
    if (kinematic) {
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
        // A kinematic body never sleeps, so its box keeps being refreshed as it follows its
        // transform.
        body->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        if (wasKinematic) body->setLinearVelocity(btVector3(0, 0, 0));
        // The forced call is needed because Bullet's ordinary state setter won't leave
        // DISABLE_DEACTIVATION.
        body->forceActivationState(ACTIVE_TAG);
        body->activate(true);
    }
    ApplyDamping(b);
}

void PhysicsWorld::ApplyDamping(PhysicsBody& b) {
    Rigidbody& rb = *b.rigidbody;
    // The raw values are kept, not the clamped ones, so Sync's comparison settles even for a
    // negative drag, which acts as 0. Drag 1 becomes a damping of about 0.63.
    b.appliedDrag = rb.Drag;
    b.appliedAngularDrag = rb.AngularDrag;
    // Drag d loses the fraction 1 - e^-d of the velocity per second.
    b.Rigid()->setDamping(1.0f - std::exp(-std::max(rb.Drag, 0.0f)), 1.0f - std::exp(-std::max(rb.AngularDrag, 0.0f)));
}

void PhysicsWorld::Create(PhysicsBody& b) {
    Collider& c = *b.collider;
    Transform& t = c.GetTransform();
    b.layer = c.Owner().Layer();
    b.trigger = c.IsTrigger && !b.controller;
    b.scale = t.LossyScale();
    b.poseClock = Transform::ChangeClock();
    c.Describe(b.desc, b.scale);
    BuildShape(b);
    if (b.rigidbody) {
        // Mass 0 is only a start, as ApplyRigidSettings sets the real one. There is no motion
        // state: Sync and WriteBack carry the poses themselves.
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
    // Overlaps with a trigger are still found, but nothing is pushed.
    if (b.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (!b.rigidbody) flags |= b.Moving() ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    o.setCollisionFlags(flags);
    // Followers stay awake so their boxes are refreshed; static colliders sleep and cost nothing
    // there.
    if (!b.rigidbody) o.forceActivationState(b.Moving() ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    b.position = t.Position();
    b.rotation = t.Rotation();
    btTransform tr = ShapeTransform(b);
    o.setWorldTransform(tr);
    o.setInterpolationWorldTransform(tr);
    if (btRigidBody* rigid = b.Rigid()) {
        // Must precede addRigidBody, which reads the body's flags to decide how to list it and
        // whether to give it the world's gravity.
        ApplyRigidSettings(b);
        if (!b.appliedKinematic) {
            Rigidbody& rb = *b.rigidbody;
            // RemoveFromWorld saved these velocities, so a dynamic body keeps its motion through a
            // rebuild.
            rigid->setLinearVelocity(ToBt(rb.pendingVelocity));
            rigid->setAngularVelocity(ToBt(rb.pendingAngular));
        }
        dynamics.addRigidBody(rigid);
    } else {
        dynamics.addCollisionObject(&o);
    }
}

void PhysicsWorld::RemoveFromWorld(PhysicsBody& b) {
    if (!b.object) return;
    if (btRigidBody* rigid = b.Rigid()) {
        b.rigidbody->pendingVelocity = FromBt(rigid->getLinearVelocity());
        b.rigidbody->pendingAngular = FromBt(rigid->getAngularVelocity());
        dynamics.removeRigidBody(rigid);
    } else {
        dynamics.removeCollisionObject(b.object.get());
    }
    // The object points to the shape and the shape to the mesh, so they are freed in that order.
    b.object.reset();
    b.shape.reset();
    b.mesh.reset();
}

void PhysicsWorld::Rebuild(PhysicsBody& b) {
    RemoveFromWorld(b);
    // Lets go of the Rigidbody before Classify looks again, so it isn't left pointing here if the
    // body no longer takes its shape from this collider.
    if (b.rigidbody && b.rigidbody->body == &b) b.rigidbody->body = nullptr;
    Classify(b);
    Create(b);
}

void PhysicsWorld::Sync(PhysicsBody& b) {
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
    // Reading a world pose walks up the hierarchy; most colliders never move, so that is done
    // only when the transform or one above it has changed since the last read.
    bool poseChanged = t.ChangedSince(b.poseClock);
    Vector3 scale = b.scale;
    if (poseChanged) {
        scale = t.LossyScale();
        b.scale = scale;
    }
    ShapeDesc d;
    // Runs on every sync, moved or not, because the collider's own size fields can change without
    // touching the transform.
    c.Describe(d, scale);
    bool moved = false;
    if (!(d == b.desc)) {
        if (Reshape(b, d)) {
            Rebuild(b);
            // Create has just read layer, trigger flag, settings and pose afresh, so nothing is
            // left to sync.
            return;
        }
        // Inertia depends on the shape's size, so it is worked out again.
        if (b.Rigid() && !b.appliedKinematic) ApplyRigidSettings(b);
        moved = true;
    }
    if (b.rigidbody) {
        Rigidbody& rb = *b.rigidbody;
        bool kinematic = rb.IsKinematic || b.desc.kind == ColliderShape::Mesh;
        if (kinematic != b.appliedKinematic || rb.UseGravity != b.appliedGravity || rb.Mass != b.appliedMass ||
            rb.FreezeRotation != b.appliedFreeze) {
            // Taken out and added back so that Bullet sorts the body anew under its changed flags
            // and mass.
            dynamics.removeRigidBody(b.Rigid());
            ApplyRigidSettings(b);
            dynamics.addRigidBody(b.Rigid());
        } else if (rb.Drag != b.appliedDrag || rb.AngularDrag != b.appliedAngularDrag) {
            ApplyDamping(b);
        }
    }
    Vector3 p = b.position;
    Quaternion q = b.rotation;
    if (poseChanged) {
        p = t.Position();
        q = t.Rotation();
        b.poseClock = Transform::ChangeClock();
    }
    // For a dynamic body this is true only when something other than the simulation moved or
    // resized it, because WriteBack stores each pose it writes.
    if (moved || !(p == b.position) || !(q == b.rotation)) {
        b.position = p;
        b.rotation = q;
        btTransform tr = ShapeTransform(b);
        b.object->setWorldTransform(tr);
        if (btRigidBody* rigid = b.Rigid(); rigid && !b.appliedKinematic) {
            rigid->setInterpolationWorldTransform(tr);
            // A sleeping body that was moved must wake, or it could hang where it was put.
            rigid->activate(true);
        }
        dynamics.updateSingleAabb(b.object.get());
    }
    // Pairs are filtered when they form, so a new layer or trigger flag needs a fresh proxy to
    // have them judged again.
    if (refresh) dynamics.refreshBroadphaseProxy(b.object.get());
}

void PhysicsWorld::WriteBack() {
    for (auto& bp : bodies) {
        PhysicsBody& b = *bp;
        btRigidBody* rigid = b.Rigid();
        // A sleeping body hasn't moved, so its transform is left alone and its change clock isn't
        // stirred.
        if (!rigid || b.appliedKinematic || !rigid->isActive()) continue;
        Transform& t = b.collider->GetTransform();
        const btTransform& tr = rigid->getWorldTransform();
        Quaternion q = FromBt(tr.getRotation()).Normalized();
        // Takes off the offset that ShapeTransform added: a shape at (10, 1, 0) with offset (0, 1,
        // 0) gives the object origin (10, 0, 0).
        Vector3 origin = FromBt(tr.getOrigin()) - q * Vector3::Scale(t.LossyScale(), b.collider->Center);
        t.SetRotation(q);
        t.SetPosition(origin);
        // Read back from the transform, since a trip through the parent's space can round. Caching
        // `origin` instead could make the next Sync see a move and wake the body.
        b.position = t.Position();
        b.rotation = t.Rotation();
        b.scale = t.LossyScale();
        b.poseClock = Transform::ChangeClock();
    }
}

bool PhysicsWorld::Touching(PhysicsBody& a, PhysicsBody& b) {
    bullet::TouchCallback cb;
    // A broadphase pair means only that the bounding boxes overlap; this runs the exact shape
    // test.
    dynamics.contactPairTest(a.object.get(), b.object.get(), cb);
    return cb.touching;
}

void PhysicsWorld::CollectOverlaps(TriggerPairs& into) {
    into.BeginStep();
    btBroadphasePairArray& pairs = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        PhysicsBody* a = bullet::BodyOf(pairs[i].m_pProxy0);
        PhysicsBody* b = bullet::BodyOf(pairs[i].m_pProxy1);
        // Tests on cached fields come first, so the costly Touching call is left for pairs that
        // could report.
        if (!a || !b || !(a->trigger || b->trigger) || (!a->Moving() && !b->Moving()) || bullet::SameMover(*a, *b)) continue;
        if (!Physics::LayersCollide(a->layer, b->layer) || !Touching(*a, *b)) continue;
        into.Overlapping(a->serial, a->handle, b->serial, b->handle);
    }
}

}  // namespace engine
