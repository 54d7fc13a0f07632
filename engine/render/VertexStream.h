#pragma once
// Geometry rebuilt every frame: small meshes are copied here already in world
// space, with their material's colours on every vertex, so that everything that
// shares a program, a texture and a set of lights is one draw call. Drawing a
// few hundred boxes one call each costs a software rasteriser more than
// shading them, and a phone's driver is not much better at it.
#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/core/Color.h"
#include "engine/render/Gl.h"
#include "engine/render/Mesh.h"

namespace engine {

class VertexStream {
public:
    struct Vertex {
        float position[3], normal[3], uv[2], color[4], emission[3], roughness;
    };
    // The attribute layout every scene program reads (locations 0 to 4 and 7).
    static void DescribeAttributes();

    VertexStream() = default;
    ~VertexStream();
    VertexStream(const VertexStream&) = delete;
    VertexStream& operator=(const VertexStream&) = delete;

    void Clear();
    // Adds `mesh` moved by `model` (normals by its inverse transpose), its
    // vertices' own colours (if any) times `color`, their glow plus `emission`. With
    // `textureScale` > 0 the texture coordinates are made from the object's
    // scaled position instead of the mesh's UVs: on each face the two axes it
    // spans, divided by `textureScale` (metres per repeat).
    void Append(const Mesh& mesh, const glm::mat4& model, const Color& color, const Color& emission, float textureScale = 0,
                float roughness = 0.5f);
    // The two halves of Append, for drawing a mesh's faces in different calls:
    // the vertices once (returns where they start), then any subset of the
    // mesh's triangles (its own index numbers) as often as needed.
    uint32_t AppendVertices(const Mesh& mesh, const glm::mat4& model, const Color& color, const Color& emission, float textureScale = 0,
                            float roughness = 0.5f);
    void AppendIndices(uint32_t base, const std::vector<uint32_t>& meshIndices);
    uint32_t IndexCount() const { return static_cast<uint32_t>(indices.size()); }
    uint32_t VertexCount() const { return static_cast<uint32_t>(vertices.size()); }
    const std::vector<Vertex>& Vertices() const { return vertices; }

    // Hands this frame's geometry to OpenGL; then Draw ranges of it.
    void Upload();
    void Draw(uint32_t firstIndex, uint32_t count) const;
    void Release();

private:
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    GLuint vao = 0, vbo = 0, ebo = 0;
};

}  // namespace engine
