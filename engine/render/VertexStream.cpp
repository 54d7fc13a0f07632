/*
 * Gathers many meshes, already moved into place by their model matrices, into one vertex list and
 * one index list, so that ranges of them can be drawn from a single vertex array. A round goes
 * Clear, Append for each mesh, Upload, then Draw with ranges of the index list. The lists live on
 * the CPU and reach GL only in Upload, so anything appended later is not drawn until the next one.
 */
#include "engine/render/VertexStream.h"

#include <cstddef>
#include <glm/mat3x3.hpp>
#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

namespace engine {

VertexStream::~VertexStream() { Release(); }

void VertexStream::Release() {
    if (vao) glDeleteVertexArrays(1, &vao);
    if (vbo) glDeleteBuffers(1, &vbo);
    if (ebo) glDeleteBuffers(1, &ebo);
    // Zeroed names make a second Release harmless and let Upload create the objects anew.
    vao = vbo = ebo = 0;
}

// Writes into whichever vertex array is bound and reads from the bound GL_ARRAY_BUFFER, so both
// must be bound before the call.
void VertexStream::DescribeAttributes() {
    const GLsizei stride = sizeof(Vertex);
    auto attribute = [&](GLuint location, GLint size, size_t offset) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
    };
    attribute(0, 3, offsetof(Vertex, position));
    attribute(1, 3, offsetof(Vertex, normal));
    attribute(2, 2, offsetof(Vertex, uv));
    attribute(3, 4, offsetof(Vertex, color));
    attribute(4, 3, offsetof(Vertex, emission));
    attribute(7, 1, offsetof(Vertex, roughness));  // 5 and 6 are a skinned model's joints and weights
}

void VertexStream::Clear() {
    vertices.clear();
    indices.clear();
}

namespace {
// The texture coordinates at `local` (mesh space, normal `normal`) of a mesh scaled by `scale`.
void ScaledUv(const glm::vec3& local, const glm::vec3& normal, const glm::vec3& scale, float textureScale, float uv[2]) {
    // One repeat of the picture covers `textureScale` units of the scaled mesh: local x 0.5 at
    // scale 4 with textureScale 2 gives 1. The signs below keep a picture from being mirrored
    // between opposite faces.
    const glm::vec3 p = local * scale / textureScale;
    const glm::vec3 a = glm::abs(normal);
    // The face's plane is the one across its strongest normal axis; v runs up
    // the walls and along z on floors and ceilings.
    if (a.x >= a.y && a.x >= a.z) uv[0] = normal.x > 0 ? p.z : -p.z, uv[1] = p.y;
    else if (a.y >= a.z) uv[0] = p.x, uv[1] = normal.y > 0 ? p.z : -p.z;
    else uv[0] = normal.z > 0 ? -p.x : p.x, uv[1] = p.y;
}
}  // namespace

void VertexStream::Append(const Mesh& mesh, const glm::mat4& model, const Color& color, const Color& emission, float textureScale,
                          float roughness) {
    AppendIndices(AppendVertices(mesh, model, color, emission, textureScale, roughness), mesh.indices);
}

void VertexStream::AppendIndices(uint32_t base, const std::vector<uint32_t>& meshIndices) {
    // Mesh indices count from 0, the shared list from its start: with base 100, triangle 0, 1, 2
    // becomes 100, 101, 102.
    for (uint32_t index : meshIndices) indices.push_back(base + index);
}

uint32_t VertexStream::AppendVertices(const Mesh& mesh, const glm::mat4& model, const Color& color, const Color& emission, float textureScale,
                                      float roughness) {
    // The inverse transpose keeps normals at right angles to an unevenly scaled surface: scale (2,
    // 1, 1) turns (1, 1, 0) into (0.5, 1, 0). The result is not brought to unit length.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
    // The lengths of the matrix columns give the scale without rotation or position; the sign of a
    // mirrored axis is lost.
    const glm::vec3 scale(glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])), glm::length(glm::vec3(model[2])));
    const size_t n = mesh.VertexCount();
    // An optional array counts only if it covers every vertex; otherwise the defaults below stand
    // in, which keeps the loop from reading past its end.
    const bool hasNormals = mesh.normals.size() >= n * 3, hasUvs = mesh.uvs.size() >= n * 2;
    const bool scaledUvs = textureScale > 0 && hasNormals;
    // A model's own materials, tinted by the renderer's colour and added to its glow; its roughness
    // stands in for the renderer's.
    const bool hasColors = mesh.colors.size() >= n * 4, hasGlow = mesh.emissions.size() >= n * 3, hasRoughness = mesh.roughness.size() >= n;
    const uint32_t base = static_cast<uint32_t>(vertices.size());
    for (size_t i = 0; i < n; ++i) {
        const glm::vec3 local(mesh.positions[i * 3], mesh.positions[i * 3 + 1], mesh.positions[i * 3 + 2]);
        const glm::vec3 normal = hasNormals ? glm::vec3(mesh.normals[i * 3], mesh.normals[i * 3 + 1], mesh.normals[i * 3 + 2]) : glm::vec3(0.0f);
        glm::vec4 p = model * glm::vec4(local, 1.0f);
        glm::vec3 q = normalMatrix * normal;
        Vertex v{{p.x, p.y, p.z},
                 {q.x, q.y, q.z},
                 {hasUvs ? mesh.uvs[i * 2] : 0.0f, hasUvs ? mesh.uvs[i * 2 + 1] : 0.0f},
                 {color.r, color.g, color.b, color.a},
                 {emission.r, emission.g, emission.b},
                 roughness};
        // Overrides the mesh's own coordinates; it takes the untransformed normal, so the picture
        // stays fixed to the object as it turns.
        if (scaledUvs) ScaledUv(local, normal, scale, textureScale, v.uv);
        if (hasColors)
            for (size_t c = 0; c < 4; ++c) v.color[c] *= mesh.colors[i * 4 + c];
        if (hasGlow)
            for (size_t c = 0; c < 3; ++c) v.emission[c] += mesh.emissions[i * 3 + c];
        if (hasRoughness) v.roughness = mesh.roughness[i];
        vertices.push_back(v);
    }
    return base;
}

void VertexStream::Upload() {
    if (!vao) {
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glGenBuffers(1, &ebo);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        // Needed only once: the vertex array remembers the layout and both buffers, and their
        // names stay the same when the storage is replaced.
        DescribeAttributes();
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
    }
    glBindVertexArray(vao);
    // New storage each frame, so the driver never waits for last frame's draws to let go of the old.
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(), GL_STREAM_DRAW);
    // The index buffer comes with the vertex array bound above, so it needs no binding of its own.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(), GL_STREAM_DRAW);
    glBindVertexArray(0);
}

void VertexStream::Draw(uint32_t firstIndex, uint32_t count) const {
    // Before the first Upload there is no vertex array, and nothing is drawn.
    if (!vao || count == 0) return;
    glBindVertexArray(vao);
    // GL wants the start in bytes: firstIndex 300 becomes offset 1200.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<size_t>(firstIndex) * sizeof(uint32_t)));
}

}  // namespace engine
