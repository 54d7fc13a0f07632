/*
 * Marks the listed objects as persistent when the component wakes, skipping handles that no longer
 * lead to an object.
 */
#include "game/loader/AddToDontDestroy.h"

using namespace engine;

void AddToDontDestroy::Reflect(TypeBuilder<AddToDontDestroy>& t) { t.Field("objects", &AddToDontDestroy::objects); }

void AddToDontDestroy::Awake() {
    for (const Handle<GameObject>& o : objects)
        if (GameObject* go = o.Get()) DontDestroyOnLoad(*go);
}

GRUTH_COMPONENT(AddToDontDestroy);
