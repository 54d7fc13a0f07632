#include "game/enemy/Gruth.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMesh.h"
#include "game/enemy/EnemyRoster.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/flow/RunOptions.h"
#include "game/player/Player.h"

using namespace engine;

void Gruth::Reflect(TypeBuilder<Gruth>& t) {
    t.Field("WalkSpeed", &Gruth::WalkSpeed).Range(1, 10);
    t.Field("RunSpeed", &Gruth::RunSpeed).Range(1, 10);
    t.Field("WalkCycleSpeed", &Gruth::WalkCycleSpeed).Range(0, 10);
    t.Field("RunCycleSpeed", &Gruth::RunCycleSpeed).Range(0, 20);
    t.Field("LookPoint", &Gruth::LookPoint);
    t.Field("RandomPoints", &Gruth::RandomPoints);
    t.Method("StartGame", &Gruth::StartGame);
    t.Method("StopGame", &Gruth::StopGame);
    t.Method("ReturnInGame", &Gruth::ReturnInGame);
    t.Method("Stun", &Gruth::Stun);
}

void Gruth::Awake() { Wake(); }

void Gruth::Start() { TakeReferences(); }

// Before the first frame, or at a start of the run that comes even earlier
// (a run started as soon as the scene is set up).
void Gruth::TakeReferences() {
    if (referencesTaken) return;
    referencesTaken = true;
    player = Player::Instance();
    animator = GetComponent<Animator>();
    agent = GetComponent<NavMeshAgent>();
    stateHash = Animator::StringToHash("CurrentState");
    attackFastHash = Animator::StringToHash("attack_fast");
    stunnedHash = Animator::StringToHash("Stunned");
}

// ---------------------------------------------------------------- from outside

void Gruth::StartGame() {
    TakeReferences();
    gameRunning = true;
    graceLeft = graceTime;
    SwitchState(GruthState::Idle);
    if (Rigidbody* body = GetComponent<Rigidbody>()) body->SetIsKinematic(false);
    // Gruth comes into the house when its grace ends; a peaceful run keeps it standing in view.
    SetAway(graceLeft > 0 && !run_options::Peaceful());
    if (::Player* p = player.Get()) p->StartGame();
}

void Gruth::EndGrace() {
    graceLeft = 0;
    SetAway(false);
}

// Out of the level: its body is neither drawn nor met (no renderer, no collider), so no ray,
// trigger, door or trap finds it where it waits.
// Only what was on is turned off, and only that is turned back on.
void Gruth::SetAway(bool value) {
    if (away == value) return;
    away = value;
    if (!away) {
        for (Handle<Component>& c : hidden)
            if (Component* part = c.Get()) part->SetEnabled(true);
        hidden.clear();
        return;
    }
    std::vector<Component*> parts;
    std::vector<MeshRenderer*> meshes;
    std::vector<SkinnedMeshRenderer*> skins;
    std::vector<Collider*> colliders;
    Owner().GetComponentsInChildren(meshes, true);
    Owner().GetComponentsInChildren(skins, true);
    Owner().GetComponentsInChildren(colliders, true);
    parts.insert(parts.end(), meshes.begin(), meshes.end());
    parts.insert(parts.end(), skins.begin(), skins.end());
    parts.insert(parts.end(), colliders.begin(), colliders.end());
    for (Component* part : parts) {
        if (!part->Enabled()) continue;
        part->SetEnabled(false);
        hidden.emplace_back(part);
    }
}

// The machine stops stepping and the agent stands still where it is.
void Gruth::StopGame() {
    gameRunning = false;
    SetAway(false);
    if (NavMeshAgent* a = agent.Get()) {
        a->SetIsStopped(true);
        a->SetVelocity(Vector3::Zero());
    }
}

void Gruth::ReturnInGame() {
    gameRunning = true;
    if (Rigidbody* body = GetComponent<Rigidbody>()) body->SetIsKinematic(false);
}

void Gruth::Stun(float t) {
    stunTime = t;
    SwitchState(GruthState::Stun);
}

// ---------------------------------------------------------------- the machine

void Gruth::SwitchState(GruthState state) {
    currentState = state;
    if (NavMeshAgent* a = agent.Get()) {
        bool moving = state == GruthState::Walk || state == GruthState::Run;
        a->SetIsStopped(!moving);
        a->SetSpeed(state == GruthState::Run ? RunSpeed : WalkSpeed);
    }
    Animator* anim = animator.Get();
    if (!anim) return;
    if (anim->HasParameter(stunnedHash)) anim->SetBool(stunnedHash, state == GruthState::Stun);
    switch (state) {
        case GruthState::Attack:
            if (Player::CarriesSpray()) anim->SetInteger(stateHash, SlowAttackState);
            else anim->SetTrigger(attackFastHash);
            break;
        case GruthState::Stun: anim->SetInteger(stateHash, 0); break;
        default: anim->SetInteger(stateHash, static_cast<int>(state)); break;
    }
}

void Gruth::Update() {
    MatchGaitToSpeed();
    // A peaceful run (the bot proving a layout) keeps Gruth idle where it stands.
    if (!gameRunning || run_options::Peaceful()) return;
    if (graceLeft > 0) {
        // The grace after the start: Gruth is out of the house, and comes in at its start place
        // when the grace is over.
        graceLeft -= Time::DeltaTime();
        if (graceLeft <= 0) EndGrace();
        return;
    }
    switch (currentState) {
        case GruthState::Idle: IdleProcess(); break;
        case GruthState::Walk: WalkProcess(); break;
        case GruthState::Run: RunProcess(); break;
        case GruthState::Attack: AttackProcess(); break;
        case GruthState::Stun: StunProcess(); break;
    }
}

void Gruth::FixedUpdate() {
    if (currentState != GruthState::Walk) return;
    timer += Time::FixedDeltaTime();
    if (timer > RetargetPeriod) {
        SetNewSearchPoint();
        timer = 0;
    }
}

float Gruth::DistanceToPlayer() const {
    const ::Player* p = player.Get();
    return p ? Vector3::Distance(p->GetTransform().Position(), GetTransform().Position()) : std::numeric_limits<float>::infinity();
}

void Gruth::IdleProcess() {
    if (DistanceToPlayer() < AttackDistance) {
        SwitchState(GruthState::Attack);
        return;
    }
    SetNewSearchPoint();
    SwitchState(GruthState::Walk);
}

void Gruth::WalkProcess() {
    ::Player* p = player.Get();
    if (!p) return;
    float d = DistanceToPlayer();
    bool crouching = p->IsCrouch();
    // Close range: within reach it attacks, as Idle and Run do; a player it hears it chases.
    if (d < AttackDistance) {
        SwitchState(GruthState::Attack);
        return;
    }
    if (Hears(*p)) {
        SwitchState(GruthState::Run);
        return;
    }
    // Sight: anywhere in the half-space ahead, nearer than the sight distance. Walls do not hide.
    Vector3 toPlayer = p->GetTransform().Position() - GetTransform().Position();
    if (Vector3::Dot(GetTransform().Forward(), toPlayer) > SightOffset && d < (crouching ? SightCrouching : SightStanding)) {
        SwitchState(GruthState::Run);
        return;
    }
    if (Vector3::Distance(currentTargetPos, GetTransform().Position()) < ArrivalDistance) SetNewSearchPoint();
    if (AmIStuck()) SetRandomSearchPoint();
}

bool Gruth::Hears(const ::Player& p) const {
    Vector3 here = GetTransform().Position();
    Vector3 playerPos = p.GetTransform().Position();
    float d = Vector3::Distance(playerPos, here);
    if (!(d < (p.IsCrouch() ? HearingCrouching : HearingStanding))) return false;
    // Head to head: a table or a bed between them does not stop the sound, a wall or a floor does.
    Vector3 from = here + Vector3{0, HeadAboveOrigin, 0};
    Vector3 to = playerPos + Vector3{0, PlayerHeadAboveOrigin, 0};
    Vector3 line = to - from;
    float length = line.Magnitude();
    if (length < 1e-4f) return true;
    RaycastHit hit;
    if (!Physics::Raycast(from, line / length, hit, length)) return true;
    return hit.gameObject == &p.Owner();
}

void Gruth::RunProcess() {
    float d = DistanceToPlayer();
    if (d < AttackDistance) {
        SwitchState(GruthState::Attack);
        return;
    }
    if (d > LoseDistance) {
        SwitchState(GruthState::Walk);
        return;
    }
    if (AmIStuck()) {
        SetRandomSearchPoint();
        SwitchState(GruthState::Walk);
        return;
    }
    if (::Player* p = player.Get()) {
        currentTargetPos = p->GetTransform().Position();
        SendAgentTo(currentTargetPos);
    }
}

void Gruth::AttackProcess() {
    Log::Info("Gruth attacks");
    if (NavMeshAgent* a = agent.Get()) a->SetVelocity(Vector3::Zero());
    if (Rigidbody* body = GetComponent<Rigidbody>()) {
        body->SetVelocity(Vector3::Zero());
        body->SetIsKinematic(true);
    }
    ::Player* p = player.Get();
    if (p) {
        Vector3 playerPos = p->GetTransform().Position();
        Vector3 away = (GetTransform().Position() - playerPos).Normalized();
        GetTransform().SetPosition(playerPos + away * AttackPlacement);
        GetTransform().LookAt(playerPos, Vector3::Up());
    }
    gameRunning = false;
    // The run flow takes it from here: the player's death, and the spray button for one who carries the spray.
    if (p) EnemyRoster::ReportAttackLanded(*this);
}

// The walk and the run play as fast as the agent actually moves (slower round
// a corner, faster as it speeds up), so the feet do not slide over the floor;
// the other states keep their own pace.
void Gruth::MatchGaitToSpeed() {
    Animator* anim = animator.Get();
    if (!anim) return;
    const bool walking = currentState == GruthState::Walk, running = currentState == GruthState::Run;
    const float cycle = walking ? WalkCycleSpeed : running ? RunCycleSpeed : 0;
    const NavMeshAgent* a = agent.Get();
    if (cycle <= 0 || !a || !gameRunning) {
        anim->Speed = 1;
        return;
    }
    const Vector3 v = a->Velocity();
    const float ground = std::sqrt(v.x * v.x + v.z * v.z);
    anim->Speed = std::clamp(ground / cycle, 0.25f, 2.5f);
}

void Gruth::StunProcess() {
    stunTime -= Time::DeltaTime();
    if (stunTime <= 0) SwitchState(GruthState::Idle);
}

// ---------------------------------------------------------------- search points

Vector3 Gruth::NearestMeshPoint(Vector3 source) const {
    NavMeshHit hit;
    int mask = agent ? agent->AreaMask : NavMesh::AllAreas;
    // Nothing within reach: head for the spot itself; the agent walks as near as the mesh allows.
    if (!NavMesh::SamplePosition(source, hit, SampleRadius, mask)) return source;
    return hit.position;
}

void Gruth::SendAgentTo(Vector3 target) {
    if (!target.IsFinite()) return;
    if (NavMeshAgent* a = agent.Get()) a->SetDestination(target);
}

void Gruth::SetNewSearchPoint() {
    ::Player* p = player.Get();
    if (!p) return;
    currentTargetPos = NearestMeshPoint(p->GetTransform().Position());
    SendAgentTo(currentTargetPos);
}

void Gruth::SetRandomSearchPoint() {
    ::RandomPoints* rp = RandomPoints.Get();
    if (!rp) return;
    currentTargetPos = NearestMeshPoint(rp->GetRandomPoint());
    SendAgentTo(currentTargetPos);
}

bool Gruth::AmIStuck() {
    Vector3 here = GetTransform().Position();
    if (Vector3::Distance(lastPos, here) > StuckDistance) {
        lastPosTimer = 0;
        lastPos = here;
    } else {
        lastPosTimer += Time::DeltaTime();
    }
    if (lastPosTimer >= StuckTime) {
        lastPosTimer = 0;
        return true;
    }
    return false;
}

GRUTH_COMPONENT(Gruth);
