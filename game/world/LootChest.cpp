/*
 * Runs a chest through one round: reset, filled and perhaps locked, then unlocked and opened by
 * the player. A locked chest takes two presses, one to remove the lock and one to open. Once open
 * it is not offered again until ResetChest.
 */
#include "game/world/LootChest.h"

#include "game/items/ItemManager.h"
#include "game/items/Item.h"
#include "game/settings/SoundManager.h"
#include "game/world/Lock.h"

using namespace engine;

void LootChest::Reflect(TypeBuilder<LootChest>& t) {
    t.Field("pointForLoot", &LootChest::pointForLoot);
    t.Field("pointForLock", &LootChest::pointForLock);
    t.Field("animator", &LootChest::animator);
    t.Field("openSound", &LootChest::openSound);
    t.Inherit<InteractableObject>();
}

// Enrolled when created, so the first placement already fills this chest
// whichever scene came first (see ItemManager::Enrol).
void LootChest::Awake() {
    resetHash = Animator::StringToHash("Reset");
    openingHash = Animator::StringToHash("Opened");
    ItemManager::Enrol(this);
    SetReadyForInteract(true);
}

void LootChest::SetLoot(Item* newItem) {
    if (!newItem) return;
    if (Transform* point = pointForLoot.Get()) newItem->PlaceOnPosition(point->Position());
    // Hidden until Open shows it; a null item returns earlier and leaves the present loot alone.
    newItem->Hide();
    loot = newItem;
}

void LootChest::Lock(::Lock* lockGO) {
    if (!lockGO) return;
    Transform& t = lockGO->GetTransform();
    // Without a lock point the lock stays where it is but still locks the chest.
    if (Transform* point = pointForLock.Get()) {
        t.SetPosition(point->Position());
        t.SetRotation(point->Rotation());
    }
    lockGO->Owner().SetActive(true);
    locked = true;
    lockObject = lockGO;
}

void LootChest::Interact() {
    if (locked) {
        const ::Lock* lock = lockObject.Get();
        ItemManager* items = ItemManager::Instance();
        // The press does nothing unless the item manager's IsItem accepts the lock's key type.
        if (lock && items && items->IsItem(lock->GetItemType())) UnLock();
        return;
    }
    Open();
}

void LootChest::UnLock() {
    locked = false;
    if (::Lock* lock = lockObject.Get()) lock->Owner().SetActive(false);
}

void LootChest::Open() {
    if (Animator* a = animator.Get()) a->SetBool(openingHash, true);
    // The lid's creak, where the chest stands.
    if (SoundManager* s = SoundManager::Instance()) s->PlaySoundAtPoint(GetTransform().Position(), openSound);
    if (Item* item = loot.Get()) {
        item->UnHide();
        // Let go of the item, so that Loot() no longer reports it as inside.
        loot = nullptr;
    }
    SetReadyForInteract(false);
}

void LootChest::ResetChest() {
    if (Animator* a = animator.Get()) {
        a->SetBool(openingHash, false);
        a->SetTrigger(resetHash);
    }
    SetReadyForInteract(true);
    locked = false;
    // Only the handles are cleared: the item and the lock object themselves are not hidden or
    // moved here.
    loot = nullptr;
    lockObject = nullptr;
}

void LootChest::KeyWasFound(Item* key) {
    const ::Lock* lock = lockObject.Get();
    if (locked && lock && key && key->Type() == lock->GetItemType()) SetReadyForInteract(true);
}

GRUTH_COMPONENT(LootChest);
