/*
 * Turns an object's transform and the lens settings into OpenGL view and projection matrices, and
 * finds the main camera. Awake puts a camera on the shared live list and OnDestroy takes it off,
 * so Main looks only at cameras between those two calls. The setters ignore non-finite input.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/LiveInstances.h"

namespace engine {

void Camera::SetFieldOfView(float degrees) {
    if (std::isfinite(degrees)) fieldOfView = std::clamp(degrees, 1.0f, 179.0f);
}

void Camera::SetNearClipPlane(float d) {
    // The near plane yields to the far one: with farClip at 1000, asking for 2000 gives 999. To
    // raise both, set the far plane first.
    if (std::isfinite(d) && d > 0) nearClip = std::min(d, farClip * 0.999f);
}

void Camera::SetFarClipPlane(float d) {
    if (std::isfinite(d) && d > 0) farClip = std::max(d, nearClip * 1.001f);
}

void Camera::ViewMatrix(float out[16]) const { EyeViewMatrix(GetTransform(), out); }

void Camera::EyeViewMatrix(const Transform& eye, float out[16]) {
    float world[16];
    eye.LocalToWorld(world);
    glm::mat4 m = glm::make_mat4(world);
    // Drop scale: the eye is a position and a rotation.
    for (int c = 0; c < 3; ++c) m[c] = glm::vec4(glm::normalize(glm::vec3(m[c])), 0);
    // Our +Z forward becomes OpenGL's -Z forward.
    glm::mat4 v = glm::scale(glm::mat4(1), glm::vec3(1, 1, -1)) * glm::inverse(m);
    std::copy_n(glm::value_ptr(v), 16, out);
}

void Camera::ProjectionMatrix(float aspect, float out[16]) const {
    // An aspect of zero, below zero or NaN becomes 1, since the projection divides by it.
    glm::mat4 p = glm::perspective(glm::radians(fieldOfView), aspect > 0 ? aspect : 1.0f, nearClip, farClip);
    std::copy_n(glm::value_ptr(p), 16, out);
}

Camera* Camera::Main() {
    // Cameras are tried in list order, so among several that qualify the one that woke first wins.
    for (Camera* c : LiveInstances<Camera>())
        if (c->IsActiveAndEnabled() && !c->IsDestroying()) return c;
    return nullptr;
}

void Camera::Awake() { LiveInstances<Camera>().push_back(this); }
void Camera::OnDestroy() { std::erase(LiveInstances<Camera>(), this); }

void Camera::Reflect(TypeBuilder<Camera>& t) {
    t.Field("FieldOfView", &Camera::fieldOfView).Range(1, 179);
    t.Field("NearClipPlane", &Camera::nearClip);
    t.Field("FarClipPlane", &Camera::farClip);
    t.Field("BackgroundColor", &Camera::BackgroundColor);
    t.Method("SetFarClipPlane", &Camera::SetFarClipPlane);
    t.Method("SetFieldOfView", &Camera::SetFieldOfView);
}

GRUTH_COMPONENT(Camera);

}  // namespace engine
