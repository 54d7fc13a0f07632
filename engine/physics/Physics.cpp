/*
 * Holds the layer matrix and gravity for the whole program and forwards ray casts to the current
 * PhysicsSystem; without one, a cast reports no hit. The matrix has one row of 32 bits per layer,
 * and its writers keep it symmetric, so either layer may be looked up first.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsSystem.h"

namespace engine {
namespace {
uint32_t layerMatrix[32] = {
    ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u,
    ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u,
};
Vector3 gravity{0, -9.81f, 0};
bool ValidLayer(int layer) { return layer >= 0 && layer < 32; }
}  // namespace

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                      bool hitTriggers) {
    PhysicsSystem* sys = PhysicsSystem::Current();
    return sys && sys->Raycast(origin, direction, hit, maxDistance, layerMask, hitTriggers);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, bool hitTriggers) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, hitTriggers);
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (!ValidLayer(layer1) || !ValidLayer(layer2)) return;
    // Run for both orders: ignoring 3 and 5 clears bit 5 of row 3 and bit 3 of row 5.
    auto set = [ignore](int a, int b) {
        if (ignore) layerMatrix[a] &= ~(1u << b);
        else layerMatrix[a] |= 1u << b;
    };
    set(layer1, layer2);
    set(layer2, layer1);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    // Without this check, layer 33 would wrap to 1 in LayersCollide.
    if (!ValidLayer(layer1) || !ValidLayer(layer2)) return false;
    return !LayersCollide(layer1, layer2);
}

uint32_t Physics::LayerCollisionMask(int layer) { return ValidLayer(layer) ? layerMatrix[layer] : 0u; }

void Physics::ResetLayerCollisions() {
    for (uint32_t& row : layerMatrix) row = ~0u;
}

Vector3 Physics::Gravity() { return gravity; }
void Physics::SetGravity(Vector3 value) {
    // A NaN or infinite value leaves the previous gravity in force.
    if (value.IsFinite()) gravity = value;
}

}  // namespace engine
