#pragma once
// Scene-wide physics queries and settings.
//
// Layers: every object is on one physics layer from 0 to 31. The collision
// matrix decides which pairs of layers meet, both for contacts and for
// trigger notices; every pair meets until IgnoreLayerCollision says
// otherwise. Ray casts take a mask of layers (bit n = layer n).
//
// Platform values:
//   - gravity (0, -9.81, 0) m/s^2;
//   - layer 2 is "Ignore Raycast": it is left out of DefaultRaycastLayers;
//   - ray casts pass through trigger volumes unless asked to hit them, so
//     an invisible zone never blocks a line of sight;
//   - a ray that starts inside a collider does not hit that collider;
//   - rays reach at most 100 km;
//   - queries see colliders where the last physics step (or
//     PhysicsSystem::SyncTransforms) put them.
#include <cstdint>
#include <limits>

#include "engine/core/Vector3.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Physics {
public:
    static constexpr int AllLayers = -1;
    static constexpr int IgnoreRaycastLayer = 2;
    static constexpr int DefaultRaycastLayers = ~(1 << IgnoreRaycastLayer);
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // The nearest hit along `direction` (need not be unit) within `maxDistance`
    // on the layers of `layerMask`. False (and `hit` untouched) when nothing is hit,
    // when there is no physics world, or when the arguments are not finite.
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = Infinity,
                        int layerMask = DefaultRaycastLayers, bool hitTriggers = false);
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = Infinity,
                        int layerMask = DefaultRaycastLayers, bool hitTriggers = false);

    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
    // Bit n set: `layer` meets layer n.
    static uint32_t LayerCollisionMask(int layer);
    static bool LayersCollide(int layer1, int layer2) { return (LayerCollisionMask(layer1) >> (layer2 & 31)) & 1u; }
    // Every pair of layers meets again.
    static void ResetLayerCollisions();

    static Vector3 Gravity();
    static void SetGravity(Vector3 value);
};

}  // namespace engine
