#pragma once
// The Bullet side of the physics system: one PhysicsBody per registered
// collider, built from the collider and the Rigidbody or controller that
// moves it, and brought in line with the scene (pose, size, layer, body
// settings) before each step. Only the physics layer's own sources include this.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/BulletCallbacks.h"
#include "engine/physics/PhysicsBody.h"

namespace engine {

class TriggerPairs;

struct PhysicsWorld {
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Takes a body out of the world and unhooks it from its collider and Rigidbody.
    void Detach(PhysicsBody& b);

    // --- building ---
    // Finds what moves the collider: its controller, or the Rigidbody or controller on it or above.
    void Classify(PhysicsBody& b);
    void BuildShape(PhysicsBody& b);
    // Resizes in place when only the size changed and returns false; true when it needs a new shape.
    bool Reshape(PhysicsBody& b, const ShapeDesc& d);
    btTransform ShapeTransform(const PhysicsBody& b) const;
    void ApplyRigidSettings(PhysicsBody& b);
    void ApplyDamping(PhysicsBody& b);
    void Create(PhysicsBody& b);
    void RemoveFromWorld(PhysicsBody& b);
    // Takes the body out and builds it afresh (what moves it has changed).
    void Rebuild(PhysicsBody& b);

    // --- per step ---
    // Brings the body in line with its collider: layer, trigger flag, size, body settings, pose.
    void Sync(PhysicsBody& b);
    // Dynamic bodies' poses back to their transforms.
    void WriteBack();
    bool Touching(PhysicsBody& a, PhysicsBody& b);
    // Hands the trigger pairs that touch after the step to `into`.
    void CollectOverlaps(TriggerPairs& into);

    btDefaultCollisionConfiguration config;
    bullet::Dispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};
    bullet::PairFilter filter;
    Vector3 gravity;

    std::vector<std::unique_ptr<PhysicsBody>> bodies;
    uint32_t nextSerial = 1;
};

}  // namespace engine
