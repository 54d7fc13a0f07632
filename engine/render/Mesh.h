#pragma once
// Triangle meshes on the CPU: positions, normals and texture coordinates with
// an index list, and for models made in a modelling tool their materials'
// colours, glow and roughness on every vertex. Primitives are built in code;
// other meshes come from JSON data files ({"positions": [x,y,z,...],
// "normals": [...], "uvs": [u,v,...], "indices": [...]}; normals and uvs
// optional) or from glTF 2.0 binaries (.glb, FromGlb). Triangles wind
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
    // Empty, or one entry per vertex: the material's base colour (r, g, b, a),
    // its glow (r, g, b) and its roughness (0 polished to 1 matt).
    std::vector<float> colors, emissions, roughness;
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

    // A static model from a .glb held in memory: every mesh node without a
    // skin, placed where its node stands, as one mesh with its materials on
    // its vertices. glTF is right-handed and our frame left-handed (both y up,
    // the model facing +z): x is turned over on reading, which describes the
    // same object, so the triangles keep their winding (only a node mirrored
    // by its own scale turns it). Null with `error` set when it holds nothing
    // we can draw.
    static std::shared_ptr<const Mesh> FromGlb(const std::vector<unsigned char>& bytes, std::string& error);
    static std::shared_ptr<const Mesh> LoadGlb(const std::string& file, std::string& error);
};

}  // namespace engine
