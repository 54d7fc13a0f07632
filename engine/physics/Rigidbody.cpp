/*
 * Carries velocities, forces and wake-ups between game code and the Bullet body that simulates the
 * object. While that body is in the world, reads and writes go straight to it; otherwise they use
 * the pending velocities, which wait for it to join. Enabling and disabling only notify the
 * current PhysicsSystem, if there is one. Input that is not finite is ignored.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

GRUTH_COMPONENT(Rigidbody);

void Rigidbody::OnEnable() {
    if (PhysicsSystem* sys = PhysicsSystem::Current()) sys->RigidbodyChanged(*this);
}

void Rigidbody::OnDisable() {
    // While this runs the body may still look enabled (its object is going inactive).
    if (PhysicsSystem* sys = PhysicsSystem::Current()) {
        // Makes Participates() false for the length of the call; reset afterwards so a later
        // enable counts again.
        leaving = true;
        sys->RigidbodyChanged(*this);
        leaving = false;
    }
}

Vector3 Rigidbody::Velocity() const {
    if (body && body->Rigid()) return FromBt(body->Rigid()->getLinearVelocity());
    return pendingVelocity;
}

void Rigidbody::SetVelocity(Vector3 value) {
    if (!value.IsFinite()) return;
    if (body && body->Rigid()) {
        // Tests the mode the live body was given, since IsKinematic may have changed since the
        // last step. The value is dropped, not kept as pending.
        if (body->appliedKinematic) return;
        body->Rigid()->setLinearVelocity(ToBt(value));
        body->Rigid()->activate(true);
    } else {
        pendingVelocity = value;
    }
}

Vector3 Rigidbody::AngularVelocity() const {
    if (body && body->Rigid()) return FromBt(body->Rigid()->getAngularVelocity());
    return pendingAngular;
}

void Rigidbody::SetAngularVelocity(Vector3 value) {
    if (!value.IsFinite()) return;
    if (body && body->Rigid()) {
        if (body->appliedKinematic) return;
        body->Rigid()->setAngularVelocity(ToBt(value));
        body->Rigid()->activate(true);
    } else {
        pendingAngular = value;
    }
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (!force.IsFinite() || IsKinematic) return;
    // Mass can be written directly, so the floor keeps the division below from meeting zero. An
    // impulse of 10 on mass 2 adds 5 to the velocity.
    float mass = Mass > 0.0001f ? Mass : 0.0001f;
    btRigidBody* rigid = body ? body->Rigid() : nullptr;
    if (!rigid || body->appliedKinematic) {
        // Not simulated yet: impulses still count once it joins.
        if (mode == ForceMode::Impulse) pendingVelocity += force / mass;
        else if (mode == ForceMode::VelocityChange) pendingVelocity += force;
        return;
    }
    switch (mode) {
        case ForceMode::Force: rigid->applyCentralForce(ToBt(force)); break;
        // Bullet divides a force by the body's mass, so the mass is multiplied in to cancel that.
        case ForceMode::Acceleration: rigid->applyCentralForce(ToBt(force * mass)); break;
        case ForceMode::Impulse: rigid->applyCentralImpulse(ToBt(force)); break;
        case ForceMode::VelocityChange: rigid->setLinearVelocity(rigid->getLinearVelocity() + ToBt(force)); break;
    }
    rigid->activate(true);
}

bool Rigidbody::IsSleeping() const { return body && body->Rigid() && !body->Rigid()->isActive(); }

void Rigidbody::WakeUp() {
    if (body && body->Rigid()) body->Rigid()->activate(true);
}

}  // namespace engine
