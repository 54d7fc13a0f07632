/*
 * Reads a binary glTF file into one skinned model: joint paths and rest positions, a single vertex
 * and index list, and a bounding sphere. FromGlb checks the skin first, then works out where the
 * joints stand, then merges the mesh's primitives, and gives up with a reason at the first thing
 * it cannot use. Positions, normals and joint rests all have x negated, and the three must stay in
 * step or the skin would tear from its joints. Load adds the reading of the file.
 */
#include "engine/render/SkinnedModel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include <glm/gtc/type_ptr.hpp>
#include <glm/mat4x4.hpp>

#include "engine/core/GuardedFile.h"
#include "engine/render/GltfFile.h"

namespace engine {
using gltf::LocalMatrix;
using gltf::ReadAccessor;

std::shared_ptr<const SkinnedModel> SkinnedModel::FromGlb(const std::vector<unsigned char>& bytes, std::string& error) {
    tinygltf::Model m;
    if (!gltf::Parse(bytes, m, error)) return nullptr;
    // The comma form used throughout sets the error first and then returns null.
    if (m.skins.size() != 1) return error = "a model needs exactly one skin", nullptr;
    const tinygltf::Skin& skin = m.skins[0];
    if (skin.joints.empty() || skin.joints.size() > static_cast<size_t>(MaxJoints))
        return error = "a skin needs 1 to " + std::to_string(MaxJoints) + " joints", nullptr;

    // Where every node stands, walking down from the roots.
    const size_t nodes = m.nodes.size();
    std::vector<int> parent;
    if (!gltf::Parents(m, parent, error)) return nullptr;
    std::vector<glm::mat4> world(nodes, glm::mat4(1.0f));
    std::vector<int> done(nodes, 0);
    // Finds a node's world matrix through its parents and remembers it, so shared ancestors are
    // worked out once. The depth limit ends the recursion should the parents form a loop; a proper
    // chain of 3 nodes gets no deeper than 2. The returned reference holds because world is not
    // resized afterwards.
    auto worldOf = [&](auto& self, size_t i, size_t depth) -> const glm::mat4& {
        if (!done[i] && depth <= nodes) {
            world[i] = (parent[i] >= 0 ? self(self, static_cast<size_t>(parent[i]), depth + 1) : glm::mat4(1.0f)) * LocalMatrix(m.nodes[i]);
            done[i] = 1;
        }
        return world[i];
    };

    auto model = std::make_shared<SkinnedModel>();
    std::map<int, int> jointIndex;
    // All joints are entered before any path is built, because a child may be listed ahead of its
    // parent and the path loop asks whether a parent is a joint.
    for (size_t j = 0; j < skin.joints.size(); ++j) {
        const int node = skin.joints[j];
        if (node < 0 || static_cast<size_t>(node) >= nodes) return error = "a joint that is not a node", nullptr;
        jointIndex[node] = static_cast<int>(j);
    }
    std::vector<float> inverseBind;
    if (skin.inverseBindMatrices >= 0 && !ReadAccessor(m, skin.inverseBindMatrices, 16, inverseBind, error)) return nullptr;
    for (size_t j = 0; j < skin.joints.size(); ++j) {
        const size_t node = static_cast<size_t>(skin.joints[j]);
        std::string path = m.nodes[node].name;
        // A slash would be taken for a step between levels when the path is looked up.
        if (path.empty() || path.find('/') != std::string::npos) return error = "a joint without a usable name", nullptr;
        // Climbs while the parent is itself a joint, so the path starts at the topmost joint:
        // Spine under Pelvis gives "Pelvis/Spine", whatever node holds Pelvis.
        for (int p = parent[node]; p >= 0 && jointIndex.count(p); p = parent[static_cast<size_t>(p)]) path = m.nodes[static_cast<size_t>(p)].name + "/" + path;
        const glm::mat4& w = worldOf(worldOf, node, 0);
        if (inverseBind.size() == skin.joints.size() * 16) {
            // An inverse bind matrix undoes the joint's placement, so the product must be the
            // identity, here to within 0.001. Otherwise the mesh was bound in another pose than
            // the nodes show, and the rest positions stored below would not fit it.
            const glm::mat4 bind = w * glm::make_mat4(inverseBind.data() + j * 16);
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 4; ++r)
                    if (std::abs(bind[c][r] - (c == r ? 1.0f : 0.0f)) > 1e-3f)
                        return error = "joint '" + path + "' is not bound where it rests", nullptr;
        }
        model->jointPaths.push_back(path);
        // The fourth column is the joint's position.
        model->jointRest.push_back({-w[3].x, w[3].y, w[3].z});
    }

    // Every primitive of the skinned mesh, its material's colours on its corners.
    const tinygltf::Node* meshNode = nullptr;
    // If several nodes use the skin, the last one wins. Its own transform is not applied, as glTF
    // has it for skinned meshes.
    for (const tinygltf::Node& n : m.nodes)
        if (n.skin == 0 && n.mesh >= 0 && static_cast<size_t>(n.mesh) < m.meshes.size()) meshNode = &n;
    if (!meshNode) return error = "no mesh uses the skin", nullptr;
    for (const tinygltf::Primitive& prim : m.meshes[static_cast<size_t>(meshNode->mesh)].primitives) {
        // tinygltf leaves -1 when the file gives no mode, and glTF's default is triangles.
        if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) return error = "a primitive that is not triangles", nullptr;
        auto attribute = [&](const char* name) { auto it = prim.attributes.find(name); return it == prim.attributes.end() ? -1 : it->second; };
        std::vector<float> pos, nor, joints, weights, idx;
        // Everything is read as floats, joint numbers and indices included; a float holds whole
        // numbers exactly up to 16777216.
        if (!ReadAccessor(m, attribute("POSITION"), 3, pos, error) || !ReadAccessor(m, attribute("NORMAL"), 3, nor, error) ||
            !ReadAccessor(m, attribute("JOINTS_0"), 4, joints, error) || !ReadAccessor(m, attribute("WEIGHTS_0"), 4, weights, error) ||
            !ReadAccessor(m, prim.indices, 1, idx, error))
            return error = "a primitive's data: " + error, nullptr;
        const size_t n = pos.size() / 3;
        // The loops below index these arrays without further checks and rely on the lengths
        // agreeing.
        if (nor.size() != n * 3 || joints.size() != n * 4 || weights.size() != n * 4 || idx.size() % 3) return error = "a primitive's attributes differ in length", nullptr;
        // The corners' colours, where there are any, multiply the material's (as glTF has it).
        std::vector<float> corners;
        const int cornerColours = attribute("COLOR_0");
        int cornerSize = 0;
        if (cornerColours >= 0) {
            const int shape = static_cast<size_t>(cornerColours) < m.accessors.size()
                                  ? tinygltf::GetNumComponentsInType(static_cast<uint32_t>(m.accessors[static_cast<size_t>(cornerColours)].type))
                                  : 0;
            // Three components leave the material's alpha as it is; four multiply it too.
            cornerSize = shape == 3 ? 3 : 4;
            if (!ReadAccessor(m, cornerColours, cornerSize, corners, error)) return error = "a primitive's colours: " + error, nullptr;
            if (corners.size() != n * static_cast<size_t>(cornerSize)) return error = "a primitive's attributes differ in length", nullptr;
        }
        // glTF's texture coordinates run down the picture from its top row; a mesh's run up it.
        std::vector<float> uv;
        if (attribute("TEXCOORD_0") >= 0 && !ReadAccessor(m, attribute("TEXCOORD_0"), 2, uv, error)) return error = "a primitive's texture coordinates: " + error, nullptr;
        if (!uv.empty() && uv.size() != n * 2) return error = "a primitive's attributes differ in length", nullptr;
        // These stand when the primitive has no material: white, no glow, middling roughness.
        float color[4] = {1, 1, 1, 1}, glow[3] = {0, 0, 0}, roughness = 0.5f;
        if (prim.material >= 0 && static_cast<size_t>(prim.material) < m.materials.size()) {
            const tinygltf::Material& mat = m.materials[static_cast<size_t>(prim.material)];
            roughness = std::clamp(static_cast<float>(mat.pbrMetallicRoughness.roughnessFactor), 0.0f, 1.0f);
            for (size_t c = 0; c < 4 && c < mat.pbrMetallicRoughness.baseColorFactor.size(); ++c) color[c] = static_cast<float>(mat.pbrMetallicRoughness.baseColorFactor[c]);
            for (size_t c = 0; c < 3 && c < mat.emissiveFactor.size(); ++c) glow[c] = static_cast<float>(mat.emissiveFactor[c]);
        }
        // Each primitive counts its vertices from 0. After a first primitive of 100 vertices,
        // index 5 of the second becomes 105.
        const uint32_t base = static_cast<uint32_t>(model->vertices.size());
        for (size_t i = 0; i < n; ++i) {
            // The picture's v is turned over, so 0.25 becomes 0.75; without texture coordinates
            // both are 0.
            Vertex v{{-pos[i * 3], pos[i * 3 + 1], pos[i * 3 + 2]}, {-nor[i * 3], nor[i * 3 + 1], nor[i * 3 + 2]},
                     {color[0], color[1], color[2], color[3]}, {glow[0], glow[1], glow[2]}, roughness,
                     {uv.empty() ? 0.0f : uv[i * 2], uv.empty() ? 0.0f : 1.0f - uv[i * 2 + 1]}, {}, {}};
            for (int c = 0; c < cornerSize; ++c) v.color[c] *= corners[i * static_cast<size_t>(cornerSize) + static_cast<size_t>(c)];
            float sum = 0;
            for (int k = 0; k < 4; ++k) {
                v.joints[k] = joints[i * 4 + static_cast<size_t>(k)];
                v.weights[k] = weights[i * 4 + static_cast<size_t>(k)];
                // The joint number must be in range even where its weight is 0, since the vertex
                // program may read that matrix all the same.
                if (v.joints[k] >= static_cast<float>(skin.joints.size()) || v.weights[k] < 0) return error = "a vertex names a joint the skin lacks", nullptr;
                sum += v.weights[k];
            }
            if (sum <= 1e-6f) return error = "a vertex no joint moves", nullptr;
            // Scales the weights to add up to 1: 2, 1, 1, 0 become 0.5, 0.25, 0.25, 0. The test
            // above keeps this from dividing by zero.
            for (float& w : v.weights) w /= sum;
            model->vertices.push_back(v);
        }
        for (size_t t = 0; t < idx.size(); t += 3) {
            for (size_t k : {0, 1, 2}) {
                // Compared with this primitive's own count, before base is added, so a triangle
                // cannot reach into another primitive's vertices.
                if (idx[t + k] >= static_cast<float>(n)) return error = "a triangle names a vertex that does not exist", nullptr;
                model->indices.push_back(base + static_cast<uint32_t>(idx[t + k]));
            }
        }
    }
    if (model->indices.empty()) return error = "the model has no triangles", nullptr;
    // Starts inside out so that the first vertex sets both corners. There is at least one, since
    // the indices are not empty and each was checked against the vertices.
    Vector3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    for (const Vertex& v : model->vertices) {
        lo = {std::min(lo.x, v.position[0]), std::min(lo.y, v.position[1]), std::min(lo.z, v.position[2])};
        hi = {std::max(hi.x, v.position[0]), std::max(hi.y, v.position[1]), std::max(hi.z, v.position[2])};
    }
    // The sphere sits at the middle of the box and reaches to the farthest vertex, which is at
    // most half the box's diagonal away. It describes the rest pose in the model's own space.
    model->center = (lo + hi) * 0.5f;
    for (const Vertex& v : model->vertices)
        model->radius = std::max(model->radius, Vector3::Distance(model->center, {v.position[0], v.position[1], v.position[2]}));
    return model;
}

std::shared_ptr<const SkinnedModel> SkinnedModel::Load(const std::string& file, std::string& error) {
    std::string text;
    if (!ReadGuarded(file, FileKind::Model, text, error)) return nullptr;
    // The string serves as a plain byte container, zero bytes included.
    const std::vector<unsigned char> bytes(text.begin(), text.end());
    auto m = FromGlb(bytes, error);
    // Puts the file's name before the parser's reason; a failed read above passes its error on
    // unchanged.
    if (!m) error = file + ": " + error;
    return m;
}

}  // namespace engine
