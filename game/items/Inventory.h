#pragma once
// The row of slots the player carries: filled from the first slot without
// gaps, one slot per kind, later items of a kind counted onto the kind's slot
// (and otherwise forgotten: they stay hidden where they were taken). Filled
// only through the item manager; emptied at every restart.
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/core/SceneInstance.h"
#include "game/items/ItemManager.h"

class Item;
class InventorySlotView;

class Inventory : public engine::Component, public engine::SceneInstance<Inventory> {
public:
    int InventorySize = 8;
    engine::Handle<InventorySlotView> slotViewExample;  // view 0; the others are cloned from it

    bool IsFull() const { return pointer >= static_cast<int>(slots.size()); }
    int Pointer() const { return pointer; }
    Item* SlotItem(int number) const;
    InventorySlotView* SlotView(int number) const;

    void AddItem(Item* item);
    void UseSlot(int number);
    void RemoveItemFromSlot(int number);
    void RemoveItem(Item* item);
    void RemoveItem(ItemManager::ItemType itemType);
    void Restart();
    bool HaveItem(ItemManager::ItemType itemType) const;
    Item* GetItem(ItemManager::ItemType itemType) const;

    void Awake() override;
    static void Reflect(engine::TypeBuilder<Inventory>& t);

private:
    void BuildViews();
    int FindSlot(ItemManager::ItemType itemType) const;

    std::vector<engine::Handle<Item>> slots;
    int pointer = 0;
    std::vector<engine::Handle<InventorySlotView>> slotViews;
};
