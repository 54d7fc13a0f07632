#include "engine/render/Camera.h"

namespace engine {

void Camera::Reflect(TypeBuilder<Camera>& t) {
    t.Field("FieldOfView", &Camera::FieldOfView).Range(1, 179);
    t.Field("NearClipPlane", &Camera::NearClipPlane).Range(0.001, 100);
    t.Field("FarClipPlane", &Camera::farClipPlane).Range(0.01, 100000);
    t.Field("Depth", &Camera::Depth);
}

void Camera::SetFarClipPlane(float distance) { farClipPlane = distance > NearClipPlane ? distance : NearClipPlane + 0.01f; }

Camera* Camera::Main() {
    Camera* best = nullptr;
    for (Scene* s : World::Current().OpenScenes())
        for (auto& o : s->Objects()) {
            if (!o->ActiveInHierarchy()) continue;
            if (auto* c = o->GetComponent<Camera>(); c && c->Enabled() && (!best || c->Depth > best->Depth)) best = c;
        }
    return best;
}

GRUTH_COMPONENT(Camera);

}  // namespace engine
