#pragma once
// Base of everything the player can use by looking at it and pressing the
// interaction button: items, doors, chests. Only a ready object is offered.
#include "engine/core/Reflection.h"

class InteractableObject : public engine::Component {
public:
    // The icon on the interaction button while this object is current; may be empty.
    engine::AssetPath Sprite;

    bool ReadyForInteract() const { return readyForInteract; }
    void SetReadyForInteract(bool value) { readyForInteract = value; }

    virtual void Interact() = 0;

    // Subclasses take this field with t.Inherit<InteractableObject>().
    static void Reflect(engine::TypeBuilder<InteractableObject>& t) { t.Field("Sprite", &InteractableObject::Sprite); }

private:
    bool readyForInteract = false;
};
