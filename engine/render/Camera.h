#pragma once
// A camera: field of view (vertical, degrees), near and far clipping distances.
// The renderer draws from the enabled camera on an active object with the
// highest Depth.
#include "engine/core/Reflection.h"

namespace engine {

class Camera : public Component {
public:
    float FieldOfView = 60;
    float NearClipPlane = 0.1f;
    float Depth = 0;

    float FarClipPlane() const { return farClipPlane; }
    void SetFarClipPlane(float distance);

    // The camera the view is drawn from, or null.
    static Camera* Main();

    static void Reflect(TypeBuilder<Camera>& t);

private:
    float farClipPlane = 1000;
};

}  // namespace engine
