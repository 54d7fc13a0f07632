#include "game/settings/MainCamera.h"

#include "game/settings/QualityManager.h"

using namespace engine;

void MainCamera::Reflect(TypeBuilder<MainCamera>& t) { t.Field("cameraComponent", &MainCamera::cameraComponent); }

void MainCamera::SetViewDistance(float distance) {
    if (Camera* c = cameraComponent.Get()) c->SetFarClipPlane(distance);
}

void MainCamera::Start() {
    if (!cameraComponent) cameraComponent = GetComponent<Camera>();
    // Until a preset has been applied the camera keeps the distance its scene gave it.
    if (QualityManager::HasCurrentLevel()) SetViewDistance(QualityManager::GetViewDistance());
}

GRUTH_COMPONENT(MainCamera);
