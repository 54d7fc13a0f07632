#pragma once
// Static triangle geometry (walls, floors, stairs). Vertices are local to the
// object; every three entries of Triangles name one triangle. A mesh never
// moves as a dynamic body: on an object with a non-kinematic Rigidbody it
// acts as kinematic. The navigation bake reads the same triangles.
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

class MeshCollider : public Collider {
public:
    std::vector<Vector3> Vertices;
    std::vector<int> Triangles;

    static void Reflect(TypeBuilder<MeshCollider>& t) {
        t.Inherit<Collider>();
        t.Field("Vertices", &MeshCollider::Vertices);
        t.Field("Triangles", &MeshCollider::Triangles);
    }
    // Replaces the mesh; indices out of range drop their triangle. Direct edits of
    // the fields take effect when the collider is next enabled.
    void SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles);
    // Triangles whose three indices are all valid.
    int ValidTriangleCount() const;
    uint32_t Version() const { return version; }
    void Describe(ShapeDesc& out, Vector3 scale) const override;

private:
    uint32_t version = 1;
};

}  // namespace engine
