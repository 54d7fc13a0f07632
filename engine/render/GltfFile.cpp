/*
 * Decodes glTF data into plain values for the code that builds models. Parse comes first and fills
 * the tinygltf::Model the others read: Parents turns the children lists round, LocalMatrix gives
 * one node's transform relative to its parent, and ReadAccessor goes from accessor to buffer view
 * to buffer and yields a flat list of floats. Nothing is kept between calls. The define makes
 * tiny_gltf.h emit its function bodies here, so it must stand before the include and in only one
 * source file.
 */
#define TINYGLTF_IMPLEMENTATION
#include "engine/render/GltfFile.h"

#include <cmath>
#include <cstring>

#include <glm/gtc/type_ptr.hpp>

namespace engine::gltf {

bool Parse(const std::vector<unsigned char>& bytes, tinygltf::Model& out, std::string& error) {
    tinygltf::TinyGLTF loader;
    std::string warning;
    // The loader takes the length as an unsigned int, so a larger input is refused rather than cut
    // short by the cast.
    if (bytes.size() > 0xFFFFFFFFu || !loader.LoadBinaryFromMemory(&out, &error, &warning, bytes.data(), static_cast<unsigned int>(bytes.size())))
        return error = "not a glTF binary: " + error, false;
    return true;
}

bool Parents(const tinygltf::Model& m, std::vector<int>& parent, std::string& error) {
    const size_t nodes = m.nodes.size();
    parent.assign(nodes, -1);
    for (size_t i = 0; i < nodes; ++i)
        for (int c : m.nodes[i].children) {
            // A node may be named as a child once at most: a second mention, even in the same
            // list, finds its parent already set.
            if (c < 0 || static_cast<size_t>(c) >= nodes || parent[static_cast<size_t>(c)] >= 0) return error = "the node tree is not a tree", false;
            parent[static_cast<size_t>(c)] = static_cast<int>(i);
        }
    // A loop of nodes (each the child of the next) has no root above it.
    for (size_t i = 0; i < nodes; ++i) {
        size_t steps = 0;
        // In a tree a node has at most nodes - 1 others above it. Two nodes that are each other's
        // child make the walk count 1, 2, 3, and 3 > 2 stops it.
        for (int p = parent[i]; p >= 0; p = parent[static_cast<size_t>(p)])
            if (++steps > nodes) return error = "the node tree is not a tree", false;
    }
    return true;
}

glm::mat4 LocalMatrix(const tinygltf::Node& n) {
    if (n.matrix.size() == 16) {
        glm::mat4 m;
        for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = static_cast<float>(n.matrix[static_cast<size_t>(i)]);
        return m;
    }
    glm::mat4 t(1.0f), r(1.0f), s(1.0f);
    if (n.translation.size() == 3) t[3] = glm::vec4(n.translation[0], n.translation[1], n.translation[2], 1);
    if (n.rotation.size() == 4) {
        const float x = static_cast<float>(n.rotation[0]), y = static_cast<float>(n.rotation[1]), z = static_cast<float>(n.rotation[2]),
                    w = static_cast<float>(n.rotation[3]);
        // Each row of text is a column of the matrix, and the quaternion must have unit length. A
        // quarter turn about z, (0, 0, 0.7071, 0.7071), gives the first column (0, 1, 0, 0): x is
        // carried to y.
        r = glm::mat4(1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w), 0,  //
                      2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w), 0,  //
                      2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y), 0,  //
                      0, 0, 0, 1);
    }
    if (n.scale.size() == 3) s = glm::mat4(glm::vec4(n.scale[0], 0, 0, 0), glm::vec4(0, n.scale[1], 0, 0), glm::vec4(0, 0, n.scale[2], 0), glm::vec4(0, 0, 0, 1));
    // Scale acts first and translation last: with scale 2 and translation 5, x = 1 goes to 7, not
    // 12.
    return t * r * s;
}

bool ReadAccessor(const tinygltf::Model& m, int index, int components, std::vector<float>& out, std::string& error) {
    if (index < 0 || static_cast<size_t>(index) >= m.accessors.size()) return error = "an accessor that does not exist", false;
    const tinygltf::Accessor& a = m.accessors[static_cast<size_t>(index)];
    if (tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type)) != components) return error = "an accessor of the wrong shape", false;
    if (a.bufferView < 0 || static_cast<size_t>(a.bufferView) >= m.bufferViews.size()) return error = "a sparse or empty accessor", false;
    const tinygltf::BufferView& v = m.bufferViews[static_cast<size_t>(a.bufferView)];
    if (v.buffer < 0 || static_cast<size_t>(v.buffer) >= m.buffers.size()) return error = "a buffer view without a buffer", false;
    const std::vector<unsigned char>& data = m.buffers[static_cast<size_t>(v.buffer)].data;
    const int size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
    if (size <= 0) return error = "an accessor of an unknown component type", false;
    const size_t elementSize = static_cast<size_t>(size * components);
    const size_t stride = v.byteStride ? v.byteStride : elementSize;
    const size_t start = v.byteOffset + a.byteOffset;
    // The last element needs only its own bytes, not a full stride: four float triples at stride
    // 32 take 3 * 32 + 12 = 108 bytes. They must fit both the buffer and the view. A count of 0
    // skips the test, as count - 1 would wrap round.
    if (a.count > 0 && (stride < elementSize || start + (a.count - 1) * stride + elementSize > data.size() ||
                        a.byteOffset + (a.count - 1) * stride + elementSize > v.byteLength))
        return error = "an accessor that runs past its buffer", false;
    out.resize(a.count * static_cast<size_t>(components));
    for (size_t i = 0; i < a.count; ++i)
        for (int c = 0; c < components; ++c) {
            // The address may not be aligned for the type, hence the memcpy for the wider ones.
            const unsigned char* p = data.data() + start + i * stride + static_cast<size_t>(c * size);
            float f = 0;
            switch (a.componentType) {
                case TINYGLTF_COMPONENT_TYPE_FLOAT: std::memcpy(&f, p, 4); break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: f = a.normalized ? *p / 255.0f : *p; break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                    uint16_t u;
                    std::memcpy(&u, p, 2);
                    f = a.normalized ? u / 65535.0f : u;
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                    uint32_t u;
                    std::memcpy(&u, p, 4);
                    f = static_cast<float>(u);
                    break;
                }
                default: return error = "an accessor of a component type we do not read", false;
            }
            if (!std::isfinite(f)) return error = "a number that is not finite", false;
            out[i * static_cast<size_t>(components) + static_cast<size_t>(c)] = f;
        }
    return true;
}

}  // namespace engine::gltf
