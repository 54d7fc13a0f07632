/*
 * Creates a named object in the current world, gives it the collider for its type and then hands
 * it to the decorator, if one is set. The decorator is shared by all callers, and setting a new
 * one replaces the last.
 */
#include "engine/physics/Primitive.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"

namespace engine {
namespace {
std::function<void(GameObject&, PrimitiveType)>& Decorator() {
    static std::function<void(GameObject&, PrimitiveType)> fn;
    return fn;
}
}  // namespace

void SetPrimitiveDecorator(std::function<void(GameObject&, PrimitiveType)> decorator) {
    Decorator() = std::move(decorator);
}

GameObject* CreatePrimitive(PrimitiveType type) {
    // Indexed by the enum's value, so the order must match PrimitiveType.
    static const char* names[] = {"Sphere", "Capsule", "Cube", "Plane"};
    GameObject* go = World::Current()->CreateGameObject(names[static_cast<int>(type)]);
    switch (type) {
        case PrimitiveType::Sphere: go->AddComponent<SphereCollider>(); break;
        case PrimitiveType::Capsule: go->AddComponent<CapsuleCollider>(); break;
        case PrimitiveType::Cube: go->AddComponent<BoxCollider>(); break;
        case PrimitiveType::Plane: {
            auto* mesh = go->AddComponent<MeshCollider>();
            // The winding makes both triangles face up: for 0, 2, 1 the cross product of the edges
            // points along +y.
            mesh->SetMesh({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 2, 1, 0, 3, 2});
            break;
        }
    }
    if (Decorator()) Decorator()(*go, type);
    return go;
}

}  // namespace engine
