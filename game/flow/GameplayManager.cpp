#include "game/flow/GameplayManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/ads/AdMobManager.h"
#include "game/enemy/EnemyRoster.h"
#include "game/enemy/Gruth.h"
#include "game/flow/TimeHolds.h"
#include "game/items/ItemManager.h"
#include "game/shop/ShopManager.h"
#include "game/player/Player.h"
#include "game/settings/Difficulty.h"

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

float GameplayManager::TimeScaleOf(RunState s) {
    // Videos play at time scale 0, so the intro keeps the menu's stopped world behind it.
    return s == RunState::Menu || s == RunState::Intro ? 0.0f : 1.0f;
}

void GameplayManager::Awake() {
    RegisterInstance();
    EnemyRoster::AttackLanded().Add(this, [this](Enemy& e) { OnAttackLanded(e); });
}

void GameplayManager::Start() {
    if (::Player* p = Player.Get()) {
        playerStartPos = p->GetTransform().Position();
        playerStartRot = p->GetTransform().Rotation();
    }
    Enter(RunState::Menu);
    if (ItemManager* items = ItemManager::Instance()) items->RefreshItems();
    SetToCameraPose(MenuPose);
}

// The one place the run's time scale is set; the holds on top of it are the pause's and the
// connectivity check's own.
void GameplayManager::Enter(RunState next) {
    state = next;
    Time::SetTimeScale(TimeScaleOf(next));
    StateChanged.Invoke(next);
}

bool GameplayManager::Paused() const { return Time::Held(time_holds::Pause); }

void GameplayManager::IntroStarted() { Enter(RunState::Intro); }

void GameplayManager::StartGame() {
    Log::Info("Run started");
    gameRunning = true;
    ResetCamera();
    // The difficulty chosen in the menu: Gruth's numbers and start place, the traps and sprays.
    if (Difficulty* difficulty = Difficulty::Instance()) difficulty->Apply();
    EnemyRoster::ForgetAttacker();
    // Each enemy begins its hunt; starting one starts the player's controls and shows the interface.
    EnemyRoster::ForEach([](Enemy& e) { e.StartGame(); });
    Time::SetHold(time_holds::Pause, false);
    Enter(RunState::Running);
    // Once more after the enemies' start: starting them starts the player's controls, and whatever
    // they touched of the camera on the way, the run always opens at the player's eyes.
    ResetCamera();
}

void GameplayManager::PauseGame() {
    Time::SetHold(time_holds::Pause, true);
    SetToCameraPose(PausePose);
}

void GameplayManager::UnpauseGame() {
    Time::SetHold(time_holds::Pause, false);
    ResetCamera();
}

void GameplayManager::OnAttackLanded(Enemy& enemy) {
    ::Player* p = Player.Get();
    if (!p || p->dead) return;  // a second blow on a dying player changes nothing
    p->Die(enemy.LookAtPoint());
    // With the spray the player has a few seconds to use it (the HUD shows its button).
    Enter(::Player::CarriesSpray() ? RunState::SprayWindow : RunState::AttackLanded);
}

void GameplayManager::Revived() { Enter(RunState::Running); }

void GameplayManager::EndingStarted() { Enter(RunState::Ending); }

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
    // Whatever the run left them doing (a chase, a stun), no enemy acts while the menu is up.
    EnemyRoster::ForEach([](Enemy& e) {
        e.StopGame();
        e.ResetToStart();
    });
    gameRunning = false;
    if (::Player* p = Player.Get()) p->dead = false;
    Time::SetHold(time_holds::Pause, false);  // the pause menu's exit comes here paused
    Enter(RunState::Menu);
    SetToCameraPose(MenuPose);
    // Emptied first: held items go back where they were taken, then the placement lays out afresh.
    if (ItemManager* items = ItemManager::Instance()) {
        items->EmptyInventory();
        items->RefreshItems();
    }
    if (ShopManager* shop = ShopManager::Instance()) shop->Restart();
    if (AdMobManager* ads = AdMobManager::Instance()) ads->ShowInterstitial();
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
    Enter(RunState::DyingFade);
}

Routine GameplayManager::HideDamagePanel() {
    float v = 0;
    do {
        co_await WaitForSeconds(0.05f);
        v += FadeStep;
        if (Image* dark = darkPanel.Get()) dark->Color = Color{0, 0, 0, v};
    } while (v < 1);
    Enter(RunState::DeadWindow);
    if (::Player* p = Player.Get()) p->EnableDeadWindow();
}

GRUTH_COMPONENT(GameplayManager);
