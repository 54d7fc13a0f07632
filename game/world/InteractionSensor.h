#pragma once
// Sits in the player's view and keeps a trigger capsule stretched along the
// line of sight up to the first obstacle (at most 2 m); the first ready
// interactable object reported inside it becomes the one the button acts on.
#include "engine/core/Reflection.h"
#include "engine/physics/CapsuleCollider.h"
#include "game/world/InteractableObject.h"

class InteractionManager;

class InteractionSensor : public engine::Component {
public:
    static constexpr float Reach = 2.0f;
    static constexpr float Overshoot = 0.05f;

    int layerMask = -1;
    engine::Handle<engine::CapsuleCollider> capsuleCollider;

    InteractableObject* CurrentObject() const { return currentObject.Get(); }

    void Start() override;
    void Update() override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    static void Reflect(engine::TypeBuilder<InteractionSensor>& t);

private:
    void Drop();
    engine::Handle<InteractableObject> currentObject;
    engine::Handle<InteractionManager> intManager;
    bool holding = false;  // an object was chosen (it may have been destroyed since)
};
