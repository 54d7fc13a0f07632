#pragma once
// Ready-made objects with their collider: a unit cube (box 1x1x1), a sphere of
// radius 0.5, an upright capsule of radius 0.5 and height 2, and a flat 10x10
// plane (two triangles facing up). A renderer may add a mesh to each through
// SetPrimitiveDecorator.
#include <functional>

namespace engine {

class GameObject;

enum class PrimitiveType { Sphere, Capsule, Cube, Plane };

GameObject* CreatePrimitive(PrimitiveType type);
// Called on every primitive after its collider is on it.
void SetPrimitiveDecorator(std::function<void(GameObject&, PrimitiveType)> decorator);

}  // namespace engine
