/*
 * Flattens the node tree of a .glb into one mesh. After Parse and Parents, the nodes are taken in
 * file order; each one's primitives are read into temporary lists, moved by the node's world
 * matrix, turned into our frame and appended to the same vertex and index arrays. A mesh named by
 * two nodes is therefore written twice, once at each place. A failure at any step returns null and
 * drops what was built so far.
 */
#include <algorithm>
#include <cmath>

#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include "engine/core/GuardedFile.h"
#include "engine/render/GltfFile.h"
#include "engine/render/Mesh.h"

namespace engine {

std::shared_ptr<const Mesh> Mesh::FromGlb(const std::vector<unsigned char>& bytes, std::string& error) {
    tinygltf::Model m;
    if (!gltf::Parse(bytes, m, error)) return nullptr;
    std::vector<int> parent;
    if (!gltf::Parents(m, parent, error)) return nullptr;
    const size_t nodes = m.nodes.size();
    std::vector<glm::mat4> world(nodes);
    std::vector<char> done(nodes, 0);
    // Parents before children: Parents has ruled out loops, so this ends.
    auto worldOf = [&](auto& self, size_t i) -> const glm::mat4& {
        if (!done[i]) {
            // world has its full size from the start, so the references returned stay valid while
            // the recursion fills other entries. A child at (0, 2, 0) under a root at (1, 0, 0)
            // stands at (1, 2, 0).
            world[i] = (parent[i] >= 0 ? self(self, static_cast<size_t>(parent[i])) : glm::mat4(1.0f)) * gltf::LocalMatrix(m.nodes[i]);
            done[i] = 1;
        }
        return world[i];
    };

    auto mesh = std::make_shared<Mesh>();
    for (size_t node = 0; node < nodes; ++node) {
        const tinygltf::Node& n = m.nodes[node];
        if (n.mesh < 0 || n.skin >= 0) continue;
        if (static_cast<size_t>(n.mesh) >= m.meshes.size()) return error = "a node names a mesh that does not exist", nullptr;
        const glm::mat4 place = worldOf(worldOf, node);
        // The inverse transpose keeps normals at right angles to a stretched surface: with scale 2
        // along x, (1, 1, 0) becomes (0.5, 1, 0) before it is brought to unit length.
        const glm::mat3 turn = glm::transpose(glm::inverse(glm::mat3(place)));
        // A node mirrored by its own scale turns its triangles inside out; our
        // turning of x does not (it describes the same object in our frame).
        const bool mirrored = glm::determinant(glm::mat3(place)) < 0;
        for (const tinygltf::Primitive& prim : m.meshes[static_cast<size_t>(n.mesh)].primitives) {
            // -1 is what tinygltf holds for a mode that was not set; it is taken as triangles.
            if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) return error = "a primitive that is not triangles", nullptr;
            // A missing attribute gives -1, which ReadAccessor refuses, so positions and normals
            // are required, as are indices; texture coordinates are read only when present.
            auto attribute = [&](const char* name) { auto it = prim.attributes.find(name); return it == prim.attributes.end() ? -1 : it->second; };
            std::vector<float> pos, nor, uv, idx;
            if (!gltf::ReadAccessor(m, attribute("POSITION"), 3, pos, error) || !gltf::ReadAccessor(m, attribute("NORMAL"), 3, nor, error) ||
                (attribute("TEXCOORD_0") >= 0 && !gltf::ReadAccessor(m, attribute("TEXCOORD_0"), 2, uv, error)) ||
                !gltf::ReadAccessor(m, prim.indices, 1, idx, error))
                return error = "a primitive's data: " + error, nullptr;
            const size_t count = pos.size() / 3;
            if (nor.size() != count * 3 || (!uv.empty() && uv.size() != count * 2) || idx.size() % 3)
                return error = "a primitive's attributes differ in length", nullptr;
            // These stand when there is no material, and for any factor its list is too short to
            // give. Only the factors are read, not the material's textures.
            float color[4] = {1, 1, 1, 1}, glow[3] = {0, 0, 0}, rough = 1;
            if (prim.material >= 0) {
                if (static_cast<size_t>(prim.material) >= m.materials.size()) return error = "a primitive names a material that does not exist", nullptr;
                const tinygltf::Material& mat = m.materials[static_cast<size_t>(prim.material)];
                const auto& base = mat.pbrMetallicRoughness.baseColorFactor;
                for (size_t c = 0; c < 4 && c < base.size(); ++c) color[c] = static_cast<float>(std::clamp(base[c], 0.0, 1.0));
                for (size_t c = 0; c < 3 && c < mat.emissiveFactor.size(); ++c) glow[c] = static_cast<float>(std::clamp(mat.emissiveFactor[c], 0.0, 1.0));
                rough = static_cast<float>(std::clamp(mat.pbrMetallicRoughness.roughnessFactor, 0.0, 1.0));
            }
            // Taken before this primitive's vertices are added: its indices count from 0, so after
            // 24 earlier vertices index 5 becomes 29.
            const uint32_t first = static_cast<uint32_t>(mesh->VertexCount());
            for (size_t i = 0; i < count; ++i) {
                const glm::vec4 p = place * glm::vec4(pos[i * 3], pos[i * 3 + 1], pos[i * 3 + 2], 1.0f);
                glm::vec3 q = turn * glm::vec3(nor[i * 3], nor[i * 3 + 1], nor[i * 3 + 2]);
                const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
                // A normal of no length is left as it is rather than divided by zero.
                if (length > 1e-12f) q /= length;
                if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return error = "a node places a vertex at no finite point", nullptr;
                mesh->AddVertex({-p.x, p.y, p.z}, {-q.x, q.y, q.z}, uv.empty() ? 0.0f : uv[i * 2], uv.empty() ? 0.0f : uv[i * 2 + 1]);
                mesh->colors.insert(mesh->colors.end(), color, color + 4);
                mesh->emissions.insert(mesh->emissions.end(), glow, glow + 3);
                mesh->roughness.push_back(rough);
            }
            // A mirrored node's triangle 4, 5, 6 is written as 4, 6, 5.
            for (size_t t = 0; t < idx.size(); t += 3)
                for (size_t k : {size_t{0}, mirrored ? size_t{2} : size_t{1}, mirrored ? size_t{1} : size_t{2}}) {
                    if (idx[t + k] >= static_cast<float>(count)) return error = "a triangle names a vertex that does not exist", nullptr;
                    mesh->indices.push_back(first + static_cast<uint32_t>(idx[t + k]));
                }
        }
    }
    // A model whose meshes all hang on skinned nodes ends here.
    if (mesh->indices.empty()) return error = "the model has no triangles outside a skin", nullptr;
    return mesh;
}

std::shared_ptr<const Mesh> Mesh::LoadGlb(const std::string& file, std::string& error) {
    std::string text;
    if (!ReadGuarded(file, FileKind::Model, text, error)) return nullptr;
    // The guarded read fills a string, while the parser wants unsigned bytes, hence the copy.
    const std::vector<unsigned char> bytes(text.begin(), text.end());
    auto m = FromGlb(bytes, error);
    if (!m) error = file + ": " + error;
    return m;
}

}  // namespace engine
