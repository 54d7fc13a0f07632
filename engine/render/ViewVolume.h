#pragma once
// What the scene's passes share about where things are: an object's model
// matrix, a light's or camera's view, the six planes of a view-projection and
// a bounding sphere's radius in the world.
#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_access.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat4x4.hpp>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace engine {

inline glm::mat4 ModelOf(const Transform& t) {
    float m[16];
    t.LocalToWorld(m);
    return glm::make_mat4(m);
}

inline glm::mat4 EyeView(const Transform& t) {
    float m[16];
    Camera::EyeViewMatrix(t, m);
    return glm::make_mat4(m);
}

// The six planes of what a view-projection matrix can see.
struct Frustum {
    glm::vec4 planes[6];
    explicit Frustum(const glm::mat4& m) {
        for (int i = 0; i < 3; ++i) {
            planes[i * 2] = glm::row(m, 3) + glm::row(m, i);
            planes[i * 2 + 1] = glm::row(m, 3) - glm::row(m, i);
        }
    }
    bool Outside(const Vector3& c, float radius) const {
        for (const glm::vec4& p : planes)
            if (glm::dot(glm::vec3(p), glm::vec3(c.x, c.y, c.z)) + p.w < -radius * glm::length(glm::vec3(p))) return true;
        return false;
    }
};

inline float WorldRadius(const Transform& t, float radius) {
    Vector3 s = t.LossyScale();
    return radius * std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
}

}  // namespace engine
