#pragma once
// A lock on a door or chest: its visible object, present while active, and
// the key kind that opens it.
#include "engine/core/Reflection.h"
#include "game/items/ItemManager.h"

class Lock : public engine::Component {
public:
    ItemManager::ItemType itemForUnlock = ItemManager::ItemType::KeyBlue;

    ItemManager::ItemType GetItemType() const { return itemForUnlock; }
    bool Present() const { return Owner().ActiveSelf(); }

    static void Reflect(engine::TypeBuilder<Lock>& t) { t.Field("itemForUnlock", &Lock::itemForUnlock); }
};
