#pragma once
// The first-person character: walks with a character controller on the
// "Joystick" control, turns and looks with the "Touchpad" control, crouches,
// throws projectiles, and dies in a short delayed sequence when Gruth's
// attack reaches it (a player with the spray can still be saved meanwhile).
// The body carries the yaw; the camera, on a mount riding the body, the pitch.
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneInstance.h"
#include "engine/input/TouchControls.h"
#include "engine/physics/CharacterController.h"

class Player : public engine::Component, public engine::SceneInstance<Player> {
public:
    // Look gain in degrees per unit of touchpad axis per frame, the pitch limit,
    // the controller heights and the crouch step per frame.
    static constexpr float LookGain = 12;
    static constexpr float PitchLimit = 60;
    static constexpr float CrouchedHeight = 1.0f;
    static constexpr float StandingHeight = 1.8f;
    static constexpr float HeightStep = 0.08f;
    // Gruth's blow: the view drops towards the floor and rolls over, in this many seconds.
    static constexpr float FallTime = 0.7f;
    static constexpr float FallDrop = 1.3f;   // metres the eyes sink
    static constexpr float FallRoll = 70;     // degrees the view rolls over

    bool dead = false;
    engine::Handle<engine::Joystick> Joystick;

    void StartGame();
    void Die(engine::Transform* lookPoint);
    void Reanimation();
    void EnableDeadWindow();
    void ChangePose() { crouch = !crouch; }
    bool IsCrouch() const { return crouch; }
    void PlayerRotation(float horizontal, float vertical);
    void PlayerFiring();
    void PlayerClicked() {}
    void Jumping();

    // Whether the player carries the spray: an inventory slot holds one.
    static bool CarriesSpray();

    float Rotation() const { return rotation; }
    bool IsRealDead() const { return isRealDead; }
    bool WeaponReady() const { return weapReady; }
    engine::CharacterController* Controller() const { return controller.Get(); }

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    static void Reflect(engine::TypeBuilder<Player>& t);

private:
    void PlayerMovement(float horizontal, float vertical);
    void HitMachete();
    void PreDeadEffect();
    engine::Routine FallDown();
    void TakeMainCamera();

    engine::Handle<engine::Transform> myTransform;
    engine::Handle<engine::Transform> cameraTransform;
    engine::Handle<engine::CharacterController> controller;
    float rotation = 0;
    bool jump = false;
    bool prevGrounded = false;
    bool isPorjectileCube = false;
    float weapReadyTime = 0;
    bool weapReady = true;
    bool crouch = false;
    bool isRealDead = false;
};
