#pragma once
// Recast: world triangles in, a Detour navigation mesh out.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/nav/NavMeshBuildSettings.h"

class dtNavMesh;

namespace engine {

struct NavGeometry {
    std::vector<float> vertices;  // x, y, z per vertex, world space
    std::vector<int> triangles;   // three vertex indices each
    std::vector<unsigned char> areas;  // one per triangle: 0..15

    // Wound to face up, so floors are walkable whichever way they were authored.
    void AddTriangle(Vector3 a, Vector3 b, Vector3 c, int area);
    // A solid box from its eight world corners, (-,-,-) (+,-,-) (+,+,-) (-,+,-) then
    // the same at +z: its faces, and its inside is kept off the mesh.
    void AddBox(const Vector3 corners[8], int area);
    size_t TriangleCount() const { return areas.size(); }

    struct Solid {
        std::vector<float> footprint;  // x, y, z per vertex of its convex outline seen from above
        float bottom, top;
    };
    std::vector<Solid> solids;
};

struct DtNavMeshDeleter {
    void operator()(dtNavMesh* mesh) const;
};
using NavMeshPtr = std::unique_ptr<dtNavMesh, DtNavMeshDeleter>;

// Null with the reason in `error` when nothing walkable came out or Recast failed.
// The mesh lies half a cell height above the surfaces it was baked from.
NavMeshPtr BakeNavMesh(const NavGeometry& geometry, const NavBakeConfig& config, std::string& error);

}  // namespace engine
