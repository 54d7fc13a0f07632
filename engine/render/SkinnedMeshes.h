#pragma once
// The GPU side of skinned models for the scene renderer: each model's rest
// pose in buffers of its own, uploaded once (a figure of ten thousand corners
// is not worth copying into the frame's stream), and this frame's list of
// skinned renderers with their joint matrices, worked out once a frame and
// used by both the shadow pass and the lit one.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/render/Gl.h"
#include "engine/render/SkinnedModel.h"

namespace engine {

class SkinnedMeshRenderer;
class TextureCache;

class SkinnedMeshes {
public:
    struct Item {
        SkinnedMeshRenderer* renderer;
        const SkinnedModel* model;
        std::vector<glm::mat4> joints;  // each joint's matrix, rest pose to world
        glm::vec3 center;               // a sphere round every pose, in the world
        float radius;
        GLuint texture = 0;             // its picture (white without one); 0 when gathered without textures
        GLuint normalMap = 0;           // its normal map (flat without one); 0 without bumps
    };

    SkinnedMeshes() = default;
    ~SkinnedMeshes();
    SkinnedMeshes(const SkinnedMeshes&) = delete;
    SkinnedMeshes& operator=(const SkinnedMeshes&) = delete;

    // This frame's active skinned renderers, their joints as they stand now;
    // with `textures` their pictures too (a picture is read the first time), and
    // with `normalMaps` their normal maps.
    void Gather(TextureCache* textures = nullptr, bool normalMaps = false);
    const std::vector<Item>& Items() const { return items; }
    // Draws an item with the bound program, whose joint array is at `jointsUniform`.
    void Draw(const Item& item, GLint jointsUniform);
    // Binds the item's picture on unit 0 and its normal map on unit 2 (the lit programs' units).
    static void BindTextures(const Item& item);
    // Points the bound vertex array's attributes into the bound buffer of SkinnedModel::Vertex.
    static void DescribeAttributes();
    void Release();

private:
    struct Buffers {
        std::shared_ptr<const SkinnedModel> model;  // kept alive while its buffers are
        GLuint vao = 0, vbo = 0, ebo = 0;
    };
    Buffers& BuffersOf(const std::shared_ptr<const SkinnedModel>& model);

    std::vector<Item> items;
    size_t used = 0;
    std::unordered_map<const SkinnedModel*, Buffers> buffers;
};

}  // namespace engine
