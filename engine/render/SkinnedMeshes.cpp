/*
 * Keeps skinned models in GPU buffers and lists the renderers to draw in a frame. Gather fills the
 * list, uploading a model the first time it meets it, and Draw then looks the buffers up by the
 * item's model. Items refer to models and renderers by plain pointer, so the list is meant to be
 * gathered afresh each frame. Uploading, drawing and releasing all need the GL context to be
 * current.
 */
#include "engine/render/SkinnedMeshes.h"

#include <algorithm>
#include <cstddef>
#include <glm/geometric.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Transform.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/TextureCache.h"

namespace engine {

SkinnedMeshes::~SkinnedMeshes() { Release(); }

void SkinnedMeshes::Release() {
    for (auto& [model, b] : buffers) {
        glDeleteVertexArrays(1, &b.vao);
        glDeleteBuffers(1, &b.vbo);
        glDeleteBuffers(1, &b.ebo);
    }
    // Dropping the buffers also drops their hold on the models, so the items pointing at those
    // models go too.
    buffers.clear();
    items.clear();
}

void SkinnedMeshes::Gather(TextureCache* textures, bool normalMaps) {
    // Makes room for all renderers up front, so that a slot can be filled in place and its joint
    // vector's memory reused.
    items.resize(std::max(items.size(), SkinnedMeshRenderer::All().size()));
    used = 0;
    for (SkinnedMeshRenderer* r : SkinnedMeshRenderer::All()) {
        if (!r->IsActiveAndEnabled()) continue;
        auto model = r->GetModel();
        Item& item = items[used];
        // A renderer that fails here leaves its slot to the next one, as used has not moved yet.
        if (!model || !r->JointMatrices(item.joints)) continue;
        item.renderer = r;
        item.model = model.get();
        // The buffers hold a share of the model, which keeps the item's plain pointer valid even
        // if the renderer changes its model.
        BuffersOf(model);
        // A limb swung out reaches at most its length past the rest pose's sphere:
        // the sphere round the root joint's reach covers every pose.
        const Vector3 c = r->GetTransform().TransformPoint(model->center);
        item.center = glm::vec3(c.x, c.y, c.z);
        const Vector3 s = r->GetTransform().LossyScale();
        // The largest axis counts, without its sign: radius 1 under scale (1, -2, 1) gives 2.6.
        item.radius = model->radius * 1.3f * std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
        // The slot may still hold last frame's textures.
        item.texture = item.normalMap = 0;
        if (textures) {
            // The lit programs of a skinned figure always read a picture: white stands for none.
            item.texture = r->Texture.Empty() ? textures->White() : textures->File(Assets::File(r->Texture));
            if (normalMaps) item.normalMap = r->NormalMap.Empty() ? textures->FlatNormal() : textures->File(Assets::File(r->NormalMap));
        }
        ++used;
    }
    items.resize(used);
}

SkinnedMeshes::Buffers& SkinnedMeshes::BuffersOf(const std::shared_ptr<const SkinnedModel>& model) {
    // The address is a sound key because the entry keeps its model alive, so no other model can
    // come to stand there.
    auto it = buffers.find(model.get());
    if (it != buffers.end()) return it->second;
    Buffers b;
    b.model = model;
    glGenVertexArrays(1, &b.vao);
    glGenBuffers(1, &b.vbo);
    glGenBuffers(1, &b.ebo);
    glBindVertexArray(b.vao);
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(model->vertices.size() * sizeof(SkinnedModel::Vertex)), model->vertices.data(),
                 GL_STATIC_DRAW);
    DescribeAttributes();
    // The vertex array records this binding, so it must be bound at this point and let go before
    // the index buffer is.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(model->indices.size() * sizeof(uint32_t)), model->indices.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
    // References into an unordered_map survive later insertions.
    return buffers.emplace(model.get(), std::move(b)).first->second;
}

void SkinnedMeshes::DescribeAttributes() {
    const GLsizei stride = sizeof(SkinnedModel::Vertex);
    auto attribute = [&](GLuint location, GLint size, size_t offset) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
    };
    // The locations have to match the vertex programs' inputs. Joint numbers go in as floats like
    // the rest.
    attribute(0, 3, offsetof(SkinnedModel::Vertex, position));
    attribute(1, 3, offsetof(SkinnedModel::Vertex, normal));
    attribute(3, 4, offsetof(SkinnedModel::Vertex, color));
    attribute(4, 3, offsetof(SkinnedModel::Vertex, emission));
    attribute(7, 1, offsetof(SkinnedModel::Vertex, roughness));
    attribute(2, 2, offsetof(SkinnedModel::Vertex, uv));
    attribute(5, 4, offsetof(SkinnedModel::Vertex, joints));
    attribute(6, 4, offsetof(SkinnedModel::Vertex, weights));
}

void SkinnedMeshes::BindTextures(const Item& item) {
    if (item.normalMap) {
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, item.normalMap);
        // Back to unit 0, where the picture belongs. Without a normal map, unit 0 must already be
        // active.
        glActiveTexture(GL_TEXTURE0);
    }
    if (item.texture) glBindTexture(GL_TEXTURE_2D, item.texture);
}

void SkinnedMeshes::Draw(const Item& item, GLint jointsUniform) {
    auto it = buffers.find(item.model);
    if (it == buffers.end()) return;
    // A negative location means the program has no such uniform; the mesh is still drawn.
    if (jointsUniform >= 0) {
        // The top three rows of each matrix (see uJoints in scene.vert).
        float rows[SkinnedModel::MaxJoints * 12];
        const size_t n = std::min<size_t>(item.joints.size(), SkinnedModel::MaxJoints);
        for (size_t j = 0; j < n; ++j)
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 4; ++c) rows[j * 12 + static_cast<size_t>(r * 4 + c)] = item.joints[j][c][r];
        glUniform4fv(jointsUniform, static_cast<GLsizei>(n * 3), rows);
    }
    glBindVertexArray(it->second.vao);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(item.model->indices.size()), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
}

}  // namespace engine
