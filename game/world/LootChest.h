#pragma once
// A chest that holds at most one item out of sight and may carry a lock. The
// item manager fills it anew at every run; opening plays the lid's animation
// and shows the item inside, ready to be taken, with the lid's creak.
#include "engine/anim/Animator.h"
#include "engine/core/Reflection.h"
#include "game/settings/SoundManager.h"
#include "game/world/InteractableObject.h"

class Item;
class Lock;

class LootChest : public InteractableObject {
public:
    engine::Handle<engine::Transform> pointForLoot;
    engine::Handle<engine::Transform> pointForLock;
    engine::Handle<engine::Animator> animator;
    // Played at the chest when it opens.
    SoundManager::SoundType openSound = SoundManager::SoundType::DoorOpen;

    void Interact() override;
    virtual void SetLoot(Item* newItem);
    virtual void Lock(::Lock* lockGO);
    virtual void ResetChest();
    virtual void Open();
    virtual void UnLock();
    void KeyWasFound(Item* key);

    Item* Loot() const { return loot.Get(); }
    // Empties the chest without showing what it held (an item the run's difficulty leaves out).
    void ClearLoot() { loot = nullptr; }
    ::Lock* LockObject() const { return lockObject.Get(); }
    bool Locked() const { return locked; }

    void Awake() override;
    static void Reflect(engine::TypeBuilder<LootChest>& t);

private:
    engine::Handle<Item> loot;
    engine::Handle<::Lock> lockObject;
    int resetHash = 0;
    int openingHash = 0;
    bool locked = false;
};
