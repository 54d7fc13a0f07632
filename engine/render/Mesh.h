#pragma once
// Triangle meshes on the CPU: positions, normals and texture coordinates with
// an index list. Primitives are built in code; other meshes come from JSON
// data files ({"positions": [x,y,z,...], "normals": [...], "uvs": [u,v,...],
// "indices": [...]}; normals and uvs optional). Triangles wind
// counter-clockwise as seen from outside; the renderer culls the other side, so
// a triangle wound the other way is seen only from behind.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Reflection.h"

namespace engine {

struct Mesh {
    std::vector<float> positions;  // x, y, z per vertex
    std::vector<float> normals;    // x, y, z per vertex
    std::vector<float> uvs;        // u, v per vertex
    std::vector<uint32_t> indices;

    size_t VertexCount() const { return positions.size() / 3; }
    void AddVertex(Vector3 p, Vector3 n, float u, float v);
    // Flat normals per triangle where none were given.
    void ComputeNormals();

    // Unit cube and sphere, capsule 2 tall and 1 wide, 10 x 10 plane facing up, unit quad facing -Z.
    static std::shared_ptr<const Mesh> Cube();
    static std::shared_ptr<const Mesh> Sphere();
    static std::shared_ptr<const Mesh> Capsule();
    static std::shared_ptr<const Mesh> Plane();
    static std::shared_ptr<const Mesh> Quad();

    // Reads mesh data; on failure returns null and sets `error`.
    static std::shared_ptr<const Mesh> FromJson(const Json& doc, std::string& error);
    static std::shared_ptr<const Mesh> Load(const std::string& file, std::string& error);
};

}  // namespace engine
