#pragma once
// Walks its object over the navigation mesh toward a destination: it follows
// the path's corners, speeds up and turns at the rates below, slows down to
// stop StoppingDistance short of the end (AutoBraking) and always stays on
// the mesh. Its object's position is its feet plus BaseOffset. Moving the
// object from code is honoured: a small nudge is followed along the mesh, a
// jump re-places the agent and plans again.
//
// Platform values: speed 3.5 m/s, angular speed 120 deg/s, acceleration
// 8 m/s^2, stopping distance 0, radius 0.5, height 2. A stopped agent halts at
// once. Paths are planned at once, so PathPending is always false.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/Vector3.h"

namespace engine {

class NavSystem;
struct NavAgentState;

class NavMeshAgent : public Component {
public:
    float Speed = 3.5f;
    float AngularSpeed = 120.0f;
    float Acceleration = 8.0f;
    float StoppingDistance = 0.0f;
    float Radius = 0.5f;
    float Height = 2.0f;
    float BaseOffset = 0.0f;
    bool AutoBraking = true;
    bool UpdateRotation = true;
    int AreaMask = -1;

    static void Reflect(TypeBuilder<NavMeshAgent>& t) {
        t.Field("Speed", &NavMeshAgent::Speed).Range(0, 1000);
        t.Field("AngularSpeed", &NavMeshAgent::AngularSpeed).Range(0, 100000);
        t.Field("Acceleration", &NavMeshAgent::Acceleration).Range(0, 100000);
        t.Field("StoppingDistance", &NavMeshAgent::StoppingDistance).Range(0, 1000);
        t.Field("Radius", &NavMeshAgent::Radius).Range(0.01, 100);
        t.Field("Height", &NavMeshAgent::Height).Range(0.01, 100);
        t.Field("BaseOffset", &NavMeshAgent::BaseOffset);
        t.Field("AutoBraking", &NavMeshAgent::AutoBraking);
        t.Field("UpdateRotation", &NavMeshAgent::UpdateRotation);
        t.Field("AreaMask", &NavMeshAgent::AreaMask);
    }

    NavMeshAgent();
    ~NavMeshAgent() override;

    // Plans a path to the mesh point nearest `target`; false when there is no
    // mesh, the target is not finite or no mesh point is near it.
    bool SetDestination(Vector3 target);
    Vector3 Destination() const;
    void ResetPath();
    bool HasPath() const;
    bool PathPending() const { return false; }
    // Along the path's corners to its end; 0 without a path.
    float RemainingDistance() const;
    bool IsStopped() const { return stopped; }
    void SetIsStopped(bool value);
    Vector3 Velocity() const { return velocity; }
    void SetVelocity(Vector3 value);
    void SetSpeed(float value) { Speed = value; }
    void SetAreaMask(int value) { AreaMask = value; }
    bool IsOnNavMesh() const;
    // Puts the agent on the mesh point nearest `position` without walking there.
    bool Warp(Vector3 position);

    void OnEnable() override;
    void OnDisable() override;
    void Advance(float dt, NavSystem& nav);

private:
    bool Place(Vector3 feet, NavSystem& nav);
    bool Plan(NavSystem& nav);
    void Follow(float dt, NavSystem& nav, Vector3& feet);

    std::unique_ptr<NavAgentState> state;
    Vector3 velocity;
    bool stopped = false;
};

}  // namespace engine
