#pragma once
// Owns the interaction button: shows it with the current object's icon while
// the sensor reports an object, hides it when the sensor lets go, and passes
// a press on to the object.
#include "engine/core/Reflection.h"
#include "engine/core/SceneInstance.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/world/InteractableObject.h"

class InteractionManager : public engine::Component, public engine::SceneInstance<InteractionManager> {
public:
    engine::Handle<engine::Image> InteractionButtonImage;
    engine::Handle<engine::Button> InteractionButton;
    engine::AssetPath DefaultTakeSprite;

    void SeeObject(InteractableObject* intObject);
    void StopSeeingObject();
    void Interact();
    InteractableObject* CurrentObject() const { return currentObject.Get(); }

    void Awake() override;
    static void Reflect(engine::TypeBuilder<InteractionManager>& t);

private:
    engine::Handle<InteractableObject> currentObject;
};
