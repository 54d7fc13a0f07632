#pragma once
// Exact ray tests against the convex primitives, much cheaper than a general
// convex cast. `dir` is unit; a ray that starts inside the shape misses it.
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

namespace engine::rayshapes {

// Box of half extents `h` posed at `center` with `rot`.
bool Box(Vector3 o, Vector3 dir, float maxT, Vector3 center, Quaternion rot, Vector3 h, float& t, Vector3& normal);
bool Sphere(Vector3 o, Vector3 dir, float maxT, Vector3 center, float r, float& t, Vector3& normal);
// Capsule whose axis runs from a to b.
bool Capsule(Vector3 o, Vector3 dir, float maxT, Vector3 a, Vector3 b, float r, float& t, Vector3& normal);

}  // namespace engine::rayshapes
