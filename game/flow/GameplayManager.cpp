#include "game/flow/GameplayManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/enemy/Gruth.h"
#include "game/items/Inventory.h"
#include "game/items/ItemManager.h"
#include "game/player/Player.h"

using namespace engine;

namespace {
constexpr float FadeStep = 0.05f;  // alpha per step, one step per 0.05 s of game time
}

void GameplayManager::Reflect(TypeBuilder<GameplayManager>& t) {
    t.Field("mainCamera", &GameplayManager::mainCamera);
    t.Field("playerCameraPos", &GameplayManager::playerCameraPos);
    t.Field("CameraPoses", &GameplayManager::CameraPoses);
    t.Field("Player", &GameplayManager::Player);
    t.Field("Gruth", &GameplayManager::Gruth);
    t.Field("deadPanel", &GameplayManager::deadPanel);
    t.Field("gameplayUI", &GameplayManager::gameplayUI);
    t.Field("damagePanel", &GameplayManager::damagePanel);
    t.Field("darkPanel", &GameplayManager::darkPanel);
    t.Method("StartGame", &GameplayManager::StartGame);
    t.Method("Restart", &GameplayManager::Restart);
    t.Method("PauseGame", &GameplayManager::PauseGame);
    t.Method("UnpauseGame", &GameplayManager::UnpauseGame);
    t.Method("SetToCameraPose", &GameplayManager::SetToCameraPose);
}

void GameplayManager::Awake() { RegisterInstance(); }

void GameplayManager::Start() {
    if (::Player* p = Player.Get()) {
        playerStartPos = p->GetTransform().Position();
        playerStartRot = p->GetTransform().Rotation();
    }
    if (::Gruth* g = Gruth.Get()) gruthStartPos = g->GetTransform().Position();
    Time::SetTimeScale(0);
    if (ItemManager* items = ItemManager::Instance()) items->RefreshItems();
    SetToCameraPose(MenuPose);
}

void GameplayManager::StartGame() {
    Log::Info("Run started");
    gameRunning = true;
    ResetCamera();
    if (::Gruth* g = Gruth.Get()) g->StartGame();
    Time::SetTimeScale(1);
    // Once more after Gruth's start: starting Gruth starts the player's controls, and whatever
    // they touched of the camera on the way, the run always opens at the player's eyes.
    ResetCamera();
}

void GameplayManager::PauseGame() {
    Time::SetTimeScale(0);
    SetToCameraPose(PausePose);
}

void GameplayManager::UnpauseGame() {
    Time::SetTimeScale(1);
    ResetCamera();
}

void GameplayManager::SetToCameraPose(int pose) {
    pose = std::clamp(pose, OnPlayer, static_cast<int>(CameraPoses.size()) - 1);
    if (pose == OnPlayer) {
        ResetCamera();
        return;
    }
    PutCameraUnder(CameraPoses[static_cast<size_t>(pose)].Get());
    currentCameraPose = pose;
}

void GameplayManager::ResetCamera() {
    PutCameraUnder(playerCameraPos.Get());
    currentCameraPose = OnPlayer;
}

void GameplayManager::PutCameraUnder(Transform* mount) {
    Camera* cam = mainCamera.Get();
    if (!cam || !mount) return;
    Transform& t = cam->GetTransform();
    t.SetParent(mount, false);
    t.SetLocalPosition(Vector3::Zero());
    t.SetLocalRotation(Quaternion::Identity());
}

void GameplayManager::Restart() {
    if (Image* dark = darkPanel.Get()) dark->Owner().SetActive(false);
    if (Image* damage = damagePanel.Get()) damage->Owner().SetActive(false);
    if (::Player* p = Player.Get()) {
        p->GetTransform().SetPosition(playerStartPos);
        p->GetTransform().SetRotation(playerStartRot);
    }
    if (::Gruth* g = Gruth.Get()) {
        // Whatever the run left it doing (a chase, a stun), nothing acts while the menu is up.
        g->StopGame();
        g->GetTransform().SetPosition(gruthStartPos);
    }
    gameRunning = false;
    if (::Player* p = Player.Get()) p->dead = false;
    Time::SetTimeScale(0);
    SetToCameraPose(MenuPose);
    // Emptied first: held items go back where they were taken, then the placement lays out afresh.
    if (Inventory* inventory = Inventory::Instance()) inventory->Restart();
    if (ItemManager* items = ItemManager::Instance()) items->RefreshItems();
    Log::Info("Run restarted");
}

void GameplayManager::ShowDamagePanel() {
    Image* dark = darkPanel.Get();
    if (dark) {
        dark->Color = Color{0, 0, 0, 0};
        dark->Owner().SetActive(true);
    }
    if (Image* damage = damagePanel.Get()) damage->Owner().SetActive(true);
    StartRoutine(HideDamagePanel());
}

Routine GameplayManager::HideDamagePanel() {
    float v = 0;
    do {
        co_await WaitForSeconds(0.05f);
        v += FadeStep;
        if (Image* dark = darkPanel.Get()) dark->Color = Color{0, 0, 0, v};
    } while (v < 1);
    if (::Player* p = Player.Get()) p->EnableDeadWindow();
}

GRUTH_COMPONENT(GameplayManager);
