#pragma once
// Everything the player can pick up. An item sits on an object with a
// collider and is either shown (its root object active, ready to be taken) or
// hidden (root inactive, not offered); the two always change together. Taking
// it goes through the item manager into the inventory; holding it does not
// move it: a held item is a hidden item that stays where it was taken.
#include <string>

#include "engine/core/Reflection.h"
#include "game/items/ItemManager.h"
#include "game/settings/SoundManager.h"
#include "game/world/InteractableObject.h"

class Item : public InteractableObject {
public:
    // How far below the player's position (the middle of the body) a put-down item lands.
    static constexpr float PutDownDrop = 0.9f;

    ItemManager::ItemType type = ItemManager::ItemType::MapPart;
    engine::Handle<engine::GameObject> rootObject;  // shown, hidden and moved; its own object when unset
    SoundManager::SoundType soundType = SoundManager::SoundType::ItemSimple;
    int cost = 1;
    std::string description;
    bool isHideInventory = false;  // takes a slot, but the slot on screen stays empty
    bool isHideOnRestart = false;  // stays hidden when the inventory is emptied at a restart

    ItemManager::ItemType Type() const { return type; }
    int GetCost() const { return cost; }
    const std::string& GetDescription() const { return description; }
    bool IsHideInventory() const { return isHideInventory; }
    bool IsHideOnRestart() const { return isHideOnRestart; }

    void Hide();
    void UnHide();
    void PlaceOnPosition(engine::Vector3 position);
    bool IsHide() const;

    void Interact() override;
    // The stack limit shown in the slot's count text (not enforced).
    virtual int MaxCount() const { return 0; }
    // Called by the inventory once for every item it accepts.
    virtual void Taked();
    // Called by the hand manager for the kinds that are used from their slot.
    virtual void Use() {}

    void Awake() override;
    static void Reflect(engine::TypeBuilder<Item>& t);

protected:
    Item() = default;
    // Out of the inventory and down at the player's feet, on the put-down list.
    void PutDownAtPlayer();

private:
    engine::GameObject& Root() const;
};
