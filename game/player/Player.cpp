#include "game/player/Player.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Primitive.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/flow/GameplayManager.h"
#include "game/items/ItemManager.h"
#include "game/player/HandManager.h"
#include "game/settings/SoundManager.h"

using namespace engine;

namespace {
constexpr float FireCooldown = 0.15f;
constexpr float GroundGainStanding = 10;
constexpr float GroundGainCrouching = 5;
constexpr float Fall = -10;
constexpr float JumpLift = 25;
constexpr float MoveScale = 0.5f;
constexpr float ProjectileScale = 0.2f;
constexpr float ProjectileLifetime = 3.5f;
// The death timelines, in game seconds after Gruth's blow. The machete is heard half a second
// before the death effect. With a spray the player has four seconds to use it (the spray button
// is up meanwhile); without one, death follows in a second.
constexpr float MacheteWithSpray = 3.5f;
constexpr float DeathWithSpray = 4.0f;
constexpr float MacheteWithoutSpray = 0.5f;
constexpr float DeathWithoutSpray = 1.0f;
}  // namespace

void Player::Reflect(TypeBuilder<Player>& t) {
    t.Field("Joystick", &Player::Joystick);
    t.Method("ChangePose", &Player::ChangePose);
    t.Method("PlayerFiring", &Player::PlayerFiring);
    t.Method("PlayerClicked", &Player::PlayerClicked);
    t.Method("Jumping", &Player::Jumping);
    t.Method("Reanimation", &Player::Reanimation);
}

void Player::Awake() {
    RegisterInstance();  // a later player replaces an earlier one
    myTransform = &GetTransform();
    controller = GetComponent<CharacterController>();
    TakeMainCamera();
}

void Player::Start() {
    // The camera may have been woken after the player in the same load.
    if (!cameraTransform) TakeMainCamera();
}

void Player::TakeMainCamera() {
    if (GameplayManager* gm = GameplayManager::Instance(); gm && gm->mainCamera) cameraTransform = &gm->mainCamera->GetTransform();
    else if (Camera* c = Camera::Main()) cameraTransform = &c->GetTransform();
}

// ---------------------------------------------------------------- per frame and per step

void Player::Update() {
    if (dead) return;
    if (!weapReady) {
        weapReadyTime += Time::DeltaTime();
        if (weapReadyTime > FireCooldown) {
            weapReadyTime = 0;
            weapReady = true;
        }
    }
    Vector2 look = TouchControls::GetAxis("Touchpad");
    PlayerRotation(look.x, look.y);
    CharacterController* c = controller.Get();
    if (!c) return;
    if (crouch && c->Height > CrouchedHeight)
        c->SetHeight(std::clamp(c->Height - HeightStep, CrouchedHeight, StandingHeight));
    if (!crouch && c->Height < StandingHeight)
        c->SetHeight(std::clamp(c->Height + HeightStep, CrouchedHeight, StandingHeight));
}

void Player::PlayerRotation(float horizontal, float vertical) {
    // One step that is not finite (a broken drag, a sensitivity out of range) would make the
    // player's rotation NaN, and the view would stay black for the rest of the run: it is dropped.
    float yaw = horizontal * LookGain, pitch = vertical * LookGain;
    if (!std::isfinite(yaw) || !std::isfinite(pitch)) return;
    myTransform->Rotate(Vector3::Up(), std::fmod(yaw, 360.0f), Space::Self);
    rotation = std::clamp(rotation + pitch, -PitchLimit, PitchLimit);
    // Only a camera at the player's eyes takes the pitch: on a menu pose it faces the way the pose does.
    GameplayManager* gm = GameplayManager::Instance();
    if (gm && gm->CurrentCameraPose() != GameplayManager::OnPlayer) return;
    if (Transform* cam = cameraTransform.Get()) {
        float yaw = cam->LocalEulerAngles().y;
        cam->SetLocalEulerAngles({-rotation, yaw, 0});
    }
}

void Player::FixedUpdate() {
    if (dead) return;
    Vector2 move = TouchControls::GetAxis("Joystick");
    PlayerMovement(move.x, move.y);
}

void Player::PlayerMovement(float horizontal, float vertical) {
    CharacterController* c = controller.Get();
    if (!c) return;
    bool grounded = c->IsGrounded();
    Vector3 m = myTransform->Forward() * vertical + myTransform->Right() * horizontal;
    float vy = Fall;
    if (jump) {
        jump = false;
        isPorjectileCube = !isPorjectileCube;
        vy = JumpLift;
    }
    Vector3 motion{m.x, vy, m.z};
    if (grounded) motion *= crouch ? GroundGainCrouching : GroundGainStanding;
    c->Move(motion * (Time::FixedDeltaTime() * MoveScale));
    prevGrounded = grounded;
}

void Player::Jumping() {
    if (CharacterController* c = controller.Get(); c && c->IsGrounded()) jump = true;
}

void Player::PlayerFiring() {
    if (!weapReady) return;
    weapReady = false;
    GameObject* shot = CreatePrimitive(isPorjectileCube ? PrimitiveType::Cube : PrimitiveType::Sphere);
    shot->SetName("Projectile");
    shot->GetTransform().SetPosition(myTransform->Position() + myTransform->Right());
    shot->GetTransform().SetLocalScale({ProjectileScale, ProjectileScale, ProjectileScale});
    auto* body = shot->AddComponent<Rigidbody>();
    Transform* cam = cameraTransform.Get();
    Transform& aim = cam ? *cam : *myTransform;
    float push = Random::Range(25.0f, 35.0f);
    float right = Random::Range(-2.0f, 2.0f);
    float up = Random::Range(-2.0f, 2.0f);
    body->AddForce(aim.Forward() * push + aim.Right() * right + aim.Up() * up, ForceMode::Impulse);
    Destroy(shot, ProjectileLifetime);
}

// ---------------------------------------------------------------- run and death

void Player::StartGame() {
    TouchControls::ShowControl("Joystick");
    if (engine::Joystick* j = Joystick.Get(); j && !j->Enabled()) j->SetEnabled(true);
    if (GameplayManager* gm = GameplayManager::Instance(); gm && gm->gameplayUI) gm->gameplayUI->SetActive(true);
    if (engine::Joystick* j = Joystick.Get()) j->Reset();
    TouchControls::ResetAllAxes();
}

void Player::Die(Transform* lookPoint) {
    dead = true;
    if (Transform* cam = cameraTransform.Get(); cam && lookPoint) cam->LookAt(lookPoint->Position(), Vector3::Up());
    TouchControls::ResetAllAxes();
    if (engine::Joystick* j = Joystick.Get()) {
        j->Reset();
        if (j->Enabled()) j->SetEnabled(false);
    }
    if (GameplayManager* gm = GameplayManager::Instance(); gm && gm->gameplayUI) gm->gameplayUI->SetActive(false);
    if (HandManager* hand = HandManager::Instance()) hand->HideCurrentItem();
    if (CarriesSpray()) {
        Invoke(&Player::PreDeadEffect, DeathWithSpray);
        Invoke(&Player::HitMachete, MacheteWithSpray);
    } else {
        Invoke(&Player::PreDeadEffect, DeathWithoutSpray);
        Invoke(&Player::HitMachete, MacheteWithoutSpray);
    }
    crouch = false;
}

void Player::HitMachete() {
    if (!dead) return;
    if (SoundManager* s = SoundManager::Instance()) s->PlaySound(SoundManager::SoundType::HitMachete);
}

void Player::PreDeadEffect() {
    if (!dead) return;
    if (SoundManager* s = SoundManager::Instance()) s->PlaySound(SoundManager::SoundType::Dead);
    isRealDead = true;
    // The spray button goes with the run flow's dying fade, which the damage panel starts.
    TouchControls::HideControl("Joystick");
    if (GameplayManager* gm = GameplayManager::Instance()) gm->ShowDamagePanel();
    StartRoutine(FallDown());
}

// The camera falls with the body: down towards the floor, faster and faster,
// rolling over onto its side, still turned up at Gruth. The next camera pose
// (the menu's, the next run's) puts it back.
Routine Player::FallDown() {
    Transform* cam = cameraTransform.Get();
    if (!cam) co_return;
    const Vector3 start = cam->LocalPosition();
    const Quaternion upright = cam->LocalRotation();
    for (float t = 0; t < FallTime;) {
        co_await NextFrame();
        if (!dead || !(cam = cameraTransform.Get())) co_return;  // revived, or the camera is gone
        t = std::min(FallTime, t + Time::DeltaTime());
        const float k = t / FallTime, drop = k * k;  // falling: slow at first
        cam->SetLocalPosition(start + Vector3{0, -FallDrop * drop, 0});
        cam->SetLocalRotation(upright * Quaternion::Euler({-12 * k, 0, FallRoll * (1 - (1 - k) * (1 - k))}));
    }
}

void Player::EnableDeadWindow() {
    Log::Info("Dead window shown");
    if (GameplayManager* gm = GameplayManager::Instance(); gm && gm->deadPanel) gm->deadPanel->SetActive(true);
    if (engine::Joystick* j = Joystick.Get(); j && !j->Enabled()) j->SetEnabled(true);
}

void Player::Reanimation() {
    dead = false;
    if (engine::Joystick* j = Joystick.Get(); j && !j->Enabled()) j->SetEnabled(true);
    if (GameplayManager* gm = GameplayManager::Instance(); gm && gm->gameplayUI) gm->gameplayUI->SetActive(true);
    if (engine::Joystick* j = Joystick.Get()) j->Reset();
    TouchControls::ResetAllAxes();
}

bool Player::CarriesSpray() {
    ItemManager* items = ItemManager::Instance();
    return items && items->IsItem(ItemManager::ItemType::Spray);
}

GRUTH_COMPONENT(Player);
