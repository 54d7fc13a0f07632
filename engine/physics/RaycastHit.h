#pragma once
#include "engine/core/Vector3.h"

namespace engine {

class Collider;
class GameObject;

// What a ray cast found: the first surface along the ray.
struct RaycastHit {
    Vector3 point;
    Vector3 normal;  // unit, facing the ray's origin
    float distance = 0;
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
};

}  // namespace engine
