#pragma once
// Owns the interaction button: shows it with the current object's icon while
// the sensor reports an object, hides it when the sensor lets go, and passes
// a press on to the object.
#include "engine/core/Reflection.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/world/InteractableObject.h"

class InteractionManager : public engine::Component {
public:
    engine::Handle<engine::Image> InteractionButtonImage;
    engine::Handle<engine::Button> InteractionButton;
    engine::AssetPath DefaultTakeSprite;

    static InteractionManager* Instance() { return instance.Get(); }
    void SeeObject(InteractableObject* intObject);
    void StopSeeingObject();
    void Interact();
    InteractableObject* CurrentObject() const { return currentObject.Get(); }

    void Awake() override;
    static void Reflect(engine::TypeBuilder<InteractionManager>& t);

private:
    engine::Handle<InteractableObject> currentObject;
    static inline engine::Handle<InteractionManager> instance;
};
