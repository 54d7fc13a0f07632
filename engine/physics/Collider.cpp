/*
 * Turns collider settings into shapes and registers colliders with the current physics system.
 * Enabling adds a collider and disabling removes it; both do nothing when there is no system. The
 * Describe methods fold the transform's scale into the sizes they write to a ShapeDesc, except for
 * meshes, which pass on the scale itself and a version number.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

GRUTH_COMPONENT(BoxCollider);
GRUTH_COMPONENT(SphereCollider);
GRUTH_COMPONENT(CapsuleCollider);
GRUTH_COMPONENT(MeshCollider);

void Collider::OnEnable() {
    if (PhysicsSystem* sys = PhysicsSystem::Current()) sys->Add(*this);
}

void Collider::OnDisable() {
    if (PhysicsSystem* sys = PhysicsSystem::Current()) sys->Remove(*this);
}

Rigidbody* Collider::AttachedRigidbody() const {
    // The walk starts at the collider's own object, so the nearest Rigidbody wins over one further
    // up.
    for (const Transform* t = &GetTransform(); t; t = t->Parent())
        if (auto* rb = t->Owner().GetComponent<Rigidbody>()) return rb;
    return nullptr;
}

namespace {
Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
// NaN, infinite and negative sizes all become 0.
float Positive(float v) { return std::isfinite(v) && v > 0 ? v : 0.0f; }
}  // namespace

void BoxCollider::Describe(ShapeDesc& out, Vector3 scale) const {
    out.kind = ColliderShape::Box;
    Vector3 s = Vector3::Scale(Abs(Size), Abs(scale)) * 0.5f;
    out.halfExtents = {Positive(s.x), Positive(s.y), Positive(s.z)};
}

void SphereCollider::Describe(ShapeDesc& out, Vector3 scale) const {
    Vector3 s = Abs(scale);
    out.kind = ColliderShape::Sphere;
    out.radius = Positive(Radius) * std::max({s.x, s.y, s.z});
}

void DescribeCapsule(ShapeDesc& out, float radius, float height, int axis, Vector3 scale) {
    Vector3 s = Abs(scale);
    float along = axis == 0 ? s.x : (axis == 2 ? s.z : s.y);
    float across = axis == 0 ? std::max(s.y, s.z) : (axis == 2 ? std::max(s.x, s.y) : std::max(s.x, s.z));
    out.kind = ColliderShape::Capsule;
    out.axis = axis;
    out.radius = Positive(radius) * across;
    // Height includes both round caps, so the radius comes off each half: radius 0.5, height 2 and
    // scale (1, 3, 2) along Y give radius 1 and half height 3 - 1 = 2. A height below the diameter
    // clamps to 0, which leaves a sphere.
    out.halfHeight = std::max(0.0f, Positive(height) * along * 0.5f - out.radius);
}

void CapsuleCollider::Describe(ShapeDesc& out, Vector3 scale) const {
    DescribeCapsule(out, Radius, Height, std::clamp(Direction, 0, 2), scale);
}

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles) {
    Vertices = std::move(vertices);
    Triangles = std::move(triangles);
    // ShapeDesc carries no vertices, so this number is what makes the descriptions before and
    // after a mesh change compare unequal.
    ++version;
}

int MeshCollider::ValidTriangleCount() const {
    int n = 0;
    auto ok = [&](int i) { return i >= 0 && static_cast<size_t>(i) < Vertices.size(); };
    for (size_t i = 0; i + 2 < Triangles.size(); i += 3)
        if (ok(Triangles[i]) && ok(Triangles[i + 1]) && ok(Triangles[i + 2])) ++n;
    return n;
}

void MeshCollider::Describe(ShapeDesc& out, Vector3 scale) const {
    out.kind = ColliderShape::Mesh;
    out.meshVersion = version;
    out.meshScale = scale;
}

}  // namespace engine
