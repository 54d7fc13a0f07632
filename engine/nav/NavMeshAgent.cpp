/*
 * Moves an object over the navigation mesh by steering a Detour path corridor. SetDestination and
 * Warp put the agent on the mesh with Place, and Plan searches a polygon path and loads it into
 * the corridor. Advance first takes in moves made by other code, then Follow speeds up toward the
 * next corner, moves the corridor and writes its position back to the transform. A wanted
 * destination (wantPath) outlives the loss of the route itself (hasPath), which is how an agent
 * plans again after being re-placed.
 */
#include "engine/nav/NavMeshAgent.h"

#include <DetourCommon.h>
#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/nav/NavSystem.h"

namespace engine {

GRUTH_COMPONENT(NavMeshAgent);

namespace {
constexpr int MaxPath = 256;
constexpr int MaxCorners = 4;
constexpr float ArriveEpsilon = 0.05f;  // metres: closer than this to the end is there
constexpr float JumpDistance = 1.0f;    // a code move longer than this re-places the agent

// Detour takes points as float arrays; this holds a Vector3 in that form for the length of a call.
struct Vec {
    float v[3];
    explicit Vec(Vector3 p) : v{p.x, p.y, p.z} {}
};
Vector3 ToVector(const float* p) { return {p[0], p[1], p[2]}; }
Vector3 Flat(Vector3 v) { return {v.x, 0, v.z}; }
}  // namespace

struct NavAgentState {
    dtPathCorridor corridor;
    dtQueryFilter filter;
    dtPolyRef path[MaxPath];
    float corners[MaxCorners * 3];
    unsigned char cornerFlags[MaxCorners];
    dtPolyRef cornerPolys[MaxCorners];
    bool placed = false;
    // The mesh version the corridor was placed on. Polygon references belong to one mesh, so a
    // different version means the agent must be placed again.
    unsigned meshVersion = 0;
    bool wantPath = false;
    bool hasPath = false;
    Vector3 destination;
    // Where the agent last left or accepted the feet; comparing the transform with it reveals
    // moves made from outside.
    Vector3 lastFeet;
    float remaining = 0;

    NavAgentState() { corridor.init(MaxPath); }

    // Distance along the visible corners; true when the last one is the path's end.
    bool Corners(NavSystem& nav, int& n) {
        n = corridor.findCorners(corners, cornerFlags, cornerPolys, MaxCorners, nav.Query(), &filter);
        Vector3 at = ToVector(corridor.getPos());
        remaining = 0;
        for (int i = 0; i < n; ++i) {
            Vector3 c = ToVector(&corners[i * 3]);
            remaining += Vector3::Distance(at, c);
            at = c;
        }
        bool end = n > 0 && (cornerFlags[n - 1] & DT_STRAIGHTPATH_END);
        // Only MaxCorners corners are fetched, so on a longer path the rest is counted as a
        // straight line to the target. The result is then a lower bound, not the true length.
        if (!end) remaining += Vector3::Distance(at, ToVector(corridor.getTarget()));
        return end || n == 0;
    }
};

NavMeshAgent::NavMeshAgent() : state(std::make_unique<NavAgentState>()) {}
NavMeshAgent::~NavMeshAgent() = default;

void NavMeshAgent::OnEnable() {
    if (NavSystem* nav = NavSystem::Current()) nav->Register(*this);
}

void NavMeshAgent::OnDisable() {
    if (NavSystem* nav = NavSystem::Current()) nav->Unregister(*this);
    // Forces the next Advance after enabling to place the agent afresh, and to plan again if a
    // destination is still wanted.
    state->placed = false;
}

Vector3 NavMeshAgent::Destination() const { return state->destination; }
bool NavMeshAgent::HasPath() const { return state->hasPath; }
float NavMeshAgent::RemainingDistance() const { return state->hasPath ? state->remaining : 0.0f; }

void NavMeshAgent::ResetPath() {
    state->wantPath = false;
    state->hasPath = false;
    state->remaining = 0;
}

void NavMeshAgent::SetIsStopped(bool value) {
    stopped = value;
    // The path is kept, so clearing the stop lets the agent walk on to the same destination.
    if (stopped) velocity = Vector3::Zero();
}

void NavMeshAgent::SetVelocity(Vector3 value) {
    if (value.IsFinite()) velocity = Flat(value);
}

bool NavMeshAgent::IsOnNavMesh() const {
    NavSystem* nav = NavSystem::Current();
    return nav && nav->HasMesh() && state->placed && state->meshVersion == nav->MeshVersion();
}

// Snaps the feet to the nearest polygon and restarts the corridor there. This drops the current
// route but leaves wantPath alone, so the caller has to call Plan if the agent should keep going.
bool NavMeshAgent::Place(Vector3 feet, NavSystem& nav) {
    state->placed = false;
    if (!feet.IsFinite() || !nav.Query()) return false;
    nav.FillFilter(state->filter, AreaMask);
    const float extents[3] = {std::max(2.0f, Radius * 2), std::max(2.0f, Height), std::max(2.0f, Radius * 2)};
    Vec at(feet);
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(nav.Query()->findNearestPoly(at.v, extents, &state->filter, &ref, nearest)) || !ref) return false;
    state->corridor.reset(ref, nearest);
    state->placed = true;
    state->meshVersion = nav.MeshVersion();
    state->lastFeet = ToVector(nearest) + Vector3{0, nav.SurfaceOffset(), 0};
    state->hasPath = false;
    return true;
}

bool NavMeshAgent::Plan(NavSystem& nav) {
    NavAgentState& s = *state;
    s.hasPath = false;
    if (!s.placed || !nav.Query()) return false;
    nav.FillFilter(s.filter, AreaMask);
    Vec target(s.destination);
    dtPolyRef endRef = 0;
    float end[3];
    // Tries close by first, then wider. At the default height of 2 the vertical reach is 4 and
    // then 10 metres.
    for (float reach : {2.0f, 10.0f}) {
        const float extents[3] = {reach, std::max(reach, Height * 2), reach};
        if (dtStatusSucceed(nav.Query()->findNearestPoly(target.v, extents, &s.filter, &endRef, end)) && endRef) break;
    }
    if (!endRef) return false;
    int n = 0;
    nav.Query()->findPath(s.corridor.getFirstPoly(), endRef, s.corridor.getPos(), end, &s.filter, s.path, &n, MaxPath);
    if (n == 0) return false;
    // The search ended short of the goal polygon, so the end is pulled to the closest point on the
    // last polygon reached. The agent walks as near as it can, and SetDestination still returns
    // true.
    if (s.path[n - 1] != endRef) nav.Query()->closestPointOnPoly(s.path[n - 1], end, end, nullptr);
    s.corridor.setCorridor(end, s.path, n);
    s.hasPath = true;
    int corners = 0;
    s.Corners(nav, corners);
    return true;
}

bool NavMeshAgent::SetDestination(Vector3 target) {
    if (!target.IsFinite()) return false;
    NavAgentState& s = *state;
    NavSystem* nav = NavSystem::Current();
    // A target that moved a little (a chase) slides the path's end instead of planning anew.
    if (nav && s.hasPath && s.placed && s.meshVersion == nav->MeshVersion() &&
        Vector3::Distance(target, s.destination) < 1.0f) {
        Vec to(target);
        // The corridor may stop the moved end at a mesh border. The slide counts only if the end
        // lies within 1 cm of the target, height ignored; otherwise the code below plans in full.
        if (s.corridor.moveTargetPosition(to.v, nav->Query(), &s.filter) &&
            Vector3::Distance(Flat(ToVector(s.corridor.getTarget())), Flat(target)) < 0.01f) {
            s.destination = target;
            return true;
        }
    }
    s.destination = target;
    // Set before the mesh checks, so a destination given while there is no mesh is remembered and
    // planned once Advance manages to place the agent.
    s.wantPath = true;
    if (!nav || !nav->HasMesh()) return false;
    if (!IsOnNavMesh() && !Place(GetTransform().Position() - Vector3{0, BaseOffset, 0}, *nav)) return false;
    return Plan(*nav);
}

bool NavMeshAgent::Warp(Vector3 position) {
    NavSystem* nav = NavSystem::Current();
    if (!nav || !Place(position, *nav)) return false;
    // The argument is taken as a feet position, so BaseOffset is added to get the object's
    // position.
    GetTransform().SetPosition(state->lastFeet + Vector3{0, BaseOffset, 0});
    velocity = Vector3::Zero();
    if (state->wantPath) Plan(*nav);
    return true;
}

void NavMeshAgent::Advance(float dt, NavSystem& nav) {
    NavAgentState& s = *state;
    Transform& t = GetTransform();
    Vector3 feet = t.Position() - Vector3{0, BaseOffset, 0};
    // Beyond JumpDistance the corridor is no use for reaching the new spot, so the agent is placed
    // again. Smaller moves are followed along the mesh below.
    if (!s.placed || s.meshVersion != nav.MeshVersion() || Vector3::Distance(feet, s.lastFeet) > JumpDistance) {
        if (!Place(feet, nav)) return;
        if (s.wantPath) Plan(nav);
    } else if (Vector3::Distance(feet, s.lastFeet) > 1e-4f) {
        // The corridor works at mesh height, so the surface offset is taken off again.
        Vec to(feet - Vector3{0, nav.SurfaceOffset(), 0});
        s.corridor.movePosition(to.v, nav.Query(), &s.filter);
        s.lastFeet = feet;
    }
    if (stopped) {
        velocity = Vector3::Zero();
        return;
    }
    Follow(dt, nav, feet);
}

void NavMeshAgent::Follow(float dt, NavSystem& nav, Vector3& feet) {
    NavAgentState& s = *state;
    Vector3 pos = ToVector(s.corridor.getPos());
    Vector3 desired;
    float room = -1;  // how far it may still go this frame (-1: no limit)
    if (s.hasPath) {
        int n = 0;
        bool endInSight = s.Corners(nav, n);
        // Shortcuts the corridor toward the farthest corner fetched, looking up to 15 metres ahead
        // at the default radius. The corners in hand are from before this, so any gain shows on
        // the next call.
        if (n > 0) s.corridor.optimizePathVisibility(&s.corners[(n - 1) * 3], Radius * 30, nav.Query(), &s.filter);
        float stopAt = std::max(StoppingDistance, ArriveEpsilon);
        // ArriveEpsilon keeps a stopping distance of 0 reachable, since the remaining distance may
        // never come to exactly zero.
        if (n == 0 || (endInSight && s.remaining <= stopAt)) {
            s.hasPath = false;
            s.wantPath = false;
            if (AutoBraking || n == 0) velocity = Vector3::Zero();
        } else {
            Vector3 dir = Flat(ToVector(&s.corners[0]) - pos).Normalized();
            float speed = Speed;
            if (endInSight) {
                room = std::max(0.0f, s.remaining - StoppingDistance);
                // The highest speed from which the agent can still brake within room, v = sqrt(2 *
                // a * room). At acceleration 8, 0.25 m left allows 2 m/s; 1 m left allows 4, so
                // the default speed of 3.5 is the limit.
                if (AutoBraking) speed = std::min(speed, std::sqrt(2 * std::max(Acceleration, 0.01f) * room));
            }
            desired = dir * speed;
        }
    }
    // Acceleration limits slowing and turning as well: at 8 and a dt of 0.02 the velocity changes
    // by at most 0.16 m/s.
    velocity = Vector3::MoveTowards(Flat(velocity), desired, std::max(Acceleration, 0.0f) * dt);
    Vector3 step = velocity * dt;
    // Cuts the last step so that it cannot carry the agent past the stopping point.
    if (room >= 0 && step.Magnitude() > room) step = step.Normalized() * room;
    if (step.SqrMagnitude() > 1e-12f) {
        Vec to(pos + step);
        s.corridor.movePosition(to.v, nav.Query(), &s.filter);
    }
    // Read back from the corridor, not from pos + step, because the corridor holds the move to the
    // mesh.
    feet = ToVector(s.corridor.getPos()) + Vector3{0, nav.SurfaceOffset(), 0};
    s.lastFeet = feet;
    GetTransform().SetPosition(feet + Vector3{0, BaseOffset, 0});
    Vector3 flat = Flat(velocity);
    // At a near standstill the direction means nothing, so the agent keeps its facing.
    if (UpdateRotation && flat.SqrMagnitude() > 1e-4f) {
        Quaternion want = Quaternion::LookRotation(flat);
        GetTransform().SetRotation(Quaternion::RotateTowards(GetTransform().Rotation(), want, AngularSpeed * dt));
    }
}

}  // namespace engine
