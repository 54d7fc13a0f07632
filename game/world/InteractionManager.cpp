/*
 * Links the sensor's choice to the button on screen. Only one object is current at a time, and a
 * later SeeObject replaces it. The object is held by handle and looked up again at each press.
 */
#include "game/world/InteractionManager.h"

using namespace engine;

void InteractionManager::Reflect(TypeBuilder<InteractionManager>& t) {
    t.Field("InteractionButtonImage", &InteractionManager::InteractionButtonImage);
    t.Field("InteractionButton", &InteractionManager::InteractionButton);
    t.Field("DefaultTakeSprite", &InteractionManager::DefaultTakeSprite);
    t.Method("Interact", &InteractionManager::Interact);
}

void InteractionManager::Awake() { RegisterInstance(); }

void InteractionManager::SeeObject(InteractableObject* intObject) {
    currentObject = intObject;
    if (Image* image = InteractionButtonImage.Get())
        image->Sprite = intObject && !intObject->Sprite.Empty() ? intObject->Sprite : DefaultTakeSprite;
    if (Button* b = InteractionButton.Get()) b->Owner().SetActive(true);
}

void InteractionManager::StopSeeingObject() {
    if (Button* b = InteractionButton.Get()) b->Owner().SetActive(false);
    currentObject = nullptr;
}

void InteractionManager::Interact() {
    // With no current object, as after StopSeeingObject, a press does nothing.
    if (InteractableObject* o = currentObject.Get()) o->Interact();
}

GRUTH_COMPONENT(InteractionManager);
