#pragma once
// The eye the 3D view is drawn from: the Transform's position and forward,
// a vertical field of view in degrees and the near and far clipping distances.
// The first enabled camera on an active object is the main one.
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace engine {

class Camera : public Component {
public:
    engine::Color BackgroundColor{0.01f, 0.01f, 0.015f, 1};

    float FieldOfView() const { return fieldOfView; }
    void SetFieldOfView(float degrees);
    float NearClipPlane() const { return nearClip; }
    void SetNearClipPlane(float distance);
    float FarClipPlane() const { return farClip; }
    void SetFarClipPlane(float distance);

    // Column-major matrices for OpenGL (looking down -Z after the change of handedness).
    void ViewMatrix(float out[16]) const;
    void ProjectionMatrix(float aspect, float out[16]) const;

    static Camera* Main();
    // The view matrix of an eye at `eye` (its scale dropped), for cameras and lights alike.
    static void EyeViewMatrix(const Transform& eye, float out[16]);

    void Awake() override;
    void OnDestroy() override;
    static void Reflect(TypeBuilder<Camera>& t);

private:
    float fieldOfView = 60;
    float nearClip = 0.1f;
    float farClip = 1000;
};

}  // namespace engine
