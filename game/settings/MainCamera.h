#pragma once
// Gives the game camera the view distance of the applied graphics preset.
#include "engine/core/Reflection.h"
#include "engine/render/Camera.h"

class MainCamera : public engine::Component {
public:
    engine::Handle<engine::Camera> cameraComponent;
    void SetViewDistance(float distance);
    void Start() override;
    static void Reflect(engine::TypeBuilder<MainCamera>& t);
};
