#pragma once
// The physics world on Bullet. Each fixed step it reads every collider's
// pose, size and layer, steps the simulation, writes dynamic bodies back to
// their transforms and then sends the trigger notices:
//   - OnTriggerEnter in the first step a pair overlaps, OnTriggerStay in
//     every later step it still overlaps, OnTriggerExit in the step it stops,
//     or at once when either collider is disabled, deactivated or destroyed;
//   - each notice goes to the enabled components of both objects, each
//     hearing of the other side's collider; exits first, then entries, then
//     stays, pairs in the order their colliders registered;
//   - a pair reports when either side is a trigger, their layers meet, they
//     belong to different bodies and at least one side moves (a Rigidbody,
//     kinematic or not, or a CharacterController, on its object or above).
//
// One instance at a time; Physics:: and the components reach it through Current().
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector3.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/TriggerPairs.h"

namespace engine {

class Collider;
class Rigidbody;
class GameObject;
struct PhysicsBody;
struct PhysicsWorld;

struct SweepResult {
    bool hit = false;
    float fraction = 1;  // of the way from start to end
    Vector3 normal;      // facing against the motion
    Vector3 point;
};

class PhysicsSystem final : public EngineSystem {
public:
    PhysicsSystem();
    ~PhysicsSystem() override;
    static PhysicsSystem* Current();

    std::string Name() const override { return "physics"; }
    void FixedStep(float dt) override;
    void Shutdown() override;

    // Reads every collider's pose and size into the world now (the step does this itself).
    void SyncTransforms();
    bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                 bool hitTriggers, const PhysicsBody* ignore = nullptr);
    size_t BodyCount() const;
    size_t ActiveTriggerPairs() const;

    // --- for the components of this layer ---
    void Add(Collider& c);
    void Remove(Collider& c);
    void RigidbodyChanged(Rigidbody& rb);
    void SyncBody(PhysicsBody& b);
    // Sweeps `b`'s convex shape with its origin moving from `from` to `to`,
    // against solid colliders whose layers meet `b`'s, other bodies than `b`'s own.
    void Sweep(const PhysicsBody& b, Vector3 from, Vector3 to, SweepResult& out);
    // How far to move `b`, placed with its object origin at `at`, to leave what it
    // penetrates (zero when free).
    Vector3 Penetration(const PhysicsBody& b, Vector3 at);
    // Puts `b`'s object origin at `position` in the world at once.
    void Place(PhysicsBody& b, Vector3 position);

private:
    std::unique_ptr<PhysicsWorld> world;  // the Bullet side: bodies, building and syncing
    TriggerPairs triggers;
};

}  // namespace engine
