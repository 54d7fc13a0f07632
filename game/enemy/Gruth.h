#pragma once
// The enemy: a five-state machine stepped once per frame while a run goes on.
// It stands (Idle), walks to search points near the player (Walk), chases
// once it sees the player (Run), kills at close range (Attack) or stands
// stunned after a trap or the spray (Stun). It walks the navigation mesh with
// an agent, shows its state through an animator and carries a rigid body.
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Reflection.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Rigidbody.h"
#include "game/enemy/Enemy.h"
#include "game/enemy/RandomPoints.h"

class Player;

class Gruth : public Enemy {
public:
    enum class GruthState : int32_t { Idle = 0, Walk = 1, Run = 2, Attack = 3, Stun = 4 };

    // Distances in metres, times in seconds.
    static constexpr float AttackDistance = 1.5f;
    static constexpr float SightOffset = 0.3f;
    static constexpr float SightStanding = 12;
    static constexpr float SightCrouching = 7;
    // Gruth hears a player this near with nothing solid between them (a wall, a floor, a shut
    // door muffles the steps) and runs at them; only within AttackDistance does it strike.
    static constexpr float HearingStanding = 5;
    static constexpr float HearingCrouching = 3;
    // The player hears Gruth (its steps, the heartbeat) within this distance, through walls and
    // floors: the heartbeat and the step sounds fade in from here, and the player bot knows where
    // Gruth is while it is this near, as a person listening would.
    static constexpr float AudibleDistance = 13;
    static constexpr float LoseDistance = 15;
    static constexpr float ArrivalDistance = 1;
    static constexpr float RetargetPeriod = 20;
    static constexpr float SampleRadius = 3;
    static constexpr float StuckDistance = 0.2f;
    static constexpr float StuckTime = 5;
    static constexpr float AttackPlacement = 1.3f;
    // Heads above the bodies' origins (the middle of each body), where hearing is tested from and to.
    static constexpr float HeadAboveOrigin = 0.75f;
    static constexpr float PlayerHeadAboveOrigin = 0.6f;
    // The animator's "CurrentState" for the slow attack, played when the player carries the
    // spray: it leaves the player time to spray before the blow lands.
    static constexpr int SlowAttackState = 3;

    float WalkSpeed = 3;
    float RunSpeed = 6;
    // How fast the animator's walk and run carry the body played at speed 1
    // (m/s): they are played at the agent's speed over these, so the feet hold
    // the floor. 0 plays them at speed 1.
    float WalkCycleSpeed = 0;
    float RunCycleSpeed = 0;
    engine::Handle<engine::Transform> LookPoint;
    engine::Handle<::RandomPoints> RandomPoints;

    void StartGame() override;
    void StopGame() override;
    void ReturnInGame() override;
    void Stun(float t) override;
    bool Hunting() const override { return gameRunning && !away; }
    bool InLevel() const override { return !away; }
    engine::Transform* LookAtPoint() override { return LookPoint.Get(); }
    // Seconds after a run starts before Gruth comes into the house and begins to hunt (the
    // difficulty sets it). Until then it is not in the level: not drawn, not solid, not heard.
    void SetGraceTime(float seconds) { graceTime = seconds; }
    float GraceTime() const { return graceTime; }
    // Seconds of this run's grace still to pass; ending it brings Gruth in, to hunt from the next frame.
    float GraceLeft() const { return graceLeft; }
    void EndGrace();
    // Whether Gruth hears the player: nearer than the hearing distance (crouching or standing)
    // with nothing solid on the straight line between their heads.
    bool Hears(const ::Player& p) const;

    GruthState CurrentState() const { return currentState; }
    bool GameRunning() const { return gameRunning; }
    engine::Vector3 CurrentTargetPos() const { return currentTargetPos; }
    float StunTime() const { return stunTime; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    static void Reflect(engine::TypeBuilder<Gruth>& t);

private:
    void TakeReferences();
    void SwitchState(GruthState state);
    void IdleProcess();
    void WalkProcess();
    void RunProcess();
    void AttackProcess();
    void StunProcess();
    void MatchGaitToSpeed();
    void SetNewSearchPoint();
    void SetRandomSearchPoint();
    bool AmIStuck();
    engine::Vector3 NearestMeshPoint(engine::Vector3 source) const;
    void SendAgentTo(engine::Vector3 target);
    float DistanceToPlayer() const;
    void SetAway(bool value);

    GruthState currentState = GruthState::Idle;
    engine::Handle<::Player> player;
    engine::Handle<engine::Animator> animator;
    engine::Handle<engine::NavMeshAgent> agent;
    engine::Vector3 currentTargetPos;
    int stateHash = 0;
    int attackFastHash = 0;
    int stunnedHash = 0;  // the bool "Stunned" of animators that show the stun with a pose of its own
    bool gameRunning = false;
    float timer = 0;
    engine::Vector3 lastPos;
    float lastPosTimer = 0;
    float stunTime = 0;
    float graceTime = 0;
    float graceLeft = 0;
    bool away = false;  // in its grace, out of the level
    std::vector<engine::Handle<engine::Component>> hidden;  // the renderers and colliders turned off meanwhile
    bool referencesTaken = false;
};

template <>
struct engine::EnumNames<Gruth::GruthState> {
    static constexpr const char* names[] = {"Idle", "Walk", "Run", "Attack", "Stun"};
};
