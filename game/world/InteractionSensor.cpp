/*
 * Chooses the object the interaction button acts on. Update resizes the trigger capsule and
 * releases a choice that is gone or no longer ready; the trigger callbacks take a new one or let
 * it go when it leaves. A choice is kept until Drop, even if other objects enter the capsule.
 */
#include "game/world/InteractionSensor.h"

#include "engine/physics/Physics.h"
#include "game/world/InteractionManager.h"

using namespace engine;

void InteractionSensor::Reflect(TypeBuilder<InteractionSensor>& t) {
    t.Field("layerMask", &InteractionSensor::layerMask);
    t.Field("capsuleCollider", &InteractionSensor::capsuleCollider);
}

void InteractionSensor::Start() {
    intManager = InteractionManager::Instance();
    if (!capsuleCollider) capsuleCollider = GetComponent<CapsuleCollider>();
}

void InteractionSensor::Update() {
    Transform& t = GetTransform();
    if (CapsuleCollider* capsule = capsuleCollider.Get()) {
        RaycastHit hit;
        if (Physics::Raycast(t.Position(), t.Forward(), hit, Reach, layerMask)) {
            // An obstacle 1.2 m away gives a height of 1.25 and a centre at 0.625: the capsule
            // runs from the eye to 5 cm past the surface, so it reaches into the object hit.
            float height = Vector3::Distance(hit.point, t.Position()) + Overshoot;
            capsule->SetHeight(height);
            capsule->SetCenter(Vector3::Forward() * (height * 0.5f));
        } else {
            capsule->SetHeight(Reach);
            capsule->SetCenter(Vector3::Forward());
        }
    }
    // Objects that stop being ready (taken, opened) never report leaving.
    InteractableObject* o = currentObject.Get();
    // The handle alone cannot tell a destroyed object from none chosen; holding can, so the button
    // is still hidden.
    if (holding && (!o || !o->ReadyForInteract())) Drop();
}

void InteractionSensor::OnTriggerStay(Collider& other) {
    if (currentObject) return;
    auto* o = other.Owner().GetComponent<InteractableObject>();
    if (!o || !o->ReadyForInteract()) return;
    currentObject = o;
    holding = true;
    if (InteractionManager* m = intManager.Get()) m->SeeObject(o);
}

void InteractionSensor::OnTriggerExit(Collider& other) {
    if (!currentObject) return;
    if (other.Owner().GetComponent<InteractableObject>() == currentObject.Get()) Drop();
}

void InteractionSensor::Drop() {
    currentObject = nullptr;
    holding = false;
    if (InteractionManager* m = intManager.Get()) m->StopSeeingObject();
}

GRUTH_COMPONENT(InteractionSensor);
