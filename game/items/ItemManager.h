#pragma once
// Keeps the level's item lists and decides where the items lie at the start of
// every run (the spreading itself is ItemPlacement's), and is the one front
// door through which items enter and leave the inventory. Each run it scatters one
// list over the open hide points, a second over the locked hide points and two
// lists into the chests (one of them under lock), resets every door and hides
// what the player had put down. It keeps the registries of doors and chests so
// that a newly found key can tell each of them.
#include <cstdint>
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/core/SceneInstance.h"
#include "game/items/ItemKinds.h"
#include "game/items/ItemPlacement.h"

class Item;
class Door;
class LootChest;
class Lock;
class Inventory;

class ItemManager : public engine::Component, public engine::SceneInstance<ItemManager> {
public:
#define GRUTH_ITEM_KIND_VALUE(Name, Value) Name = Value,
    enum class ItemType : int32_t { GRUTH_ITEM_KINDS(GRUTH_ITEM_KIND_VALUE) };
#undef GRUTH_ITEM_KIND_VALUE
    static bool IsKey(ItemType type) { return type >= ItemType::KeyBlue && type <= ItemType::KeyYellow; }

    std::vector<engine::Handle<Lock>> locks;  // lock n goes on the chest that receives locked item n
    std::vector<engine::Handle<Item>> itemsForHide;
    std::vector<engine::Handle<Item>> itemsForLockedHide;
    std::vector<engine::Handle<Item>> itemsForChests;
    std::vector<engine::Handle<Item>> itemsForLockedChests;
    std::vector<engine::Handle<Item>> itemsForRocks;  // kept for the scene format: listed, placed by nobody
    std::vector<engine::Handle<engine::Transform>> hidePoints;
    std::vector<engine::Handle<engine::Transform>> lockedHidePoints;

    // True when the item went into the inventory (false when it is full or there is none).
    bool TryTakeItem(Item* item);
    void ItemFounded(Item* item);
    void DeleteItem(Item* item);
    void DeleteItem(ItemType itemType);
    bool IsItem(ItemType itemType);
    Item* GetItem(ItemType itemType);
    // A slot's button: the item in slot `number` goes into the hand (Inventory::UseSlot).
    void UseSlot(int number);
    // The restart's first step: held items go back where they were taken (Inventory::Restart).
    void EmptyInventory();

    void RefreshItems();
    void RefreshHideItems();
    void RefreshChestsItems();

    void RegisterDoor(Door* door);
    void RegisterChest(LootChest* chest);
    void AddTempItem(Item* item);
    void RemoveTempItem(Item* item);

    // Doors and chests enrol when they are created, with the manager if there
    // is one (once each); a manager created later takes in those of the open
    // scenes, in creation order, when it wakes. So every door and chest of the
    // loaded scenes is known before the first placement, whichever of the two
    // scenes loads first.
    static void Enrol(Door* door);
    static void Enrol(LootChest* chest);

    // The inventory the manager works with (the scene's Inventory).
    Inventory* GetInventory();
    const std::vector<engine::Handle<LootChest>>& Chests() const { return chests; }
    const std::vector<engine::Handle<Door>>& Doors() const { return doors; }
    const std::vector<engine::Handle<Item>>& TempItems() const { return tempItems; }
    // The layout (0 to 999) the last placement was seeded with.
    int LastLayout() const { return lastLayout; }
    static constexpr int LayoutCount = 1000;
    // The placement's own stream, seeded with the layout at each placement.
    engine::RandomStream& Placement() { return placement.Stream(); }

    void Awake() override;
    void Start() override;
    static void Reflect(engine::TypeBuilder<ItemManager>& t);

private:
    std::vector<engine::Handle<LootChest>> chests;
    std::vector<engine::Handle<Door>> doors;
    engine::Handle<Inventory> inventory;
    std::vector<engine::Handle<Item>> tempItems;
    int ChooseLayout();

    ItemPlacement placement;
    int lastLayout = -1;
};

template <>
struct engine::EnumNames<ItemManager::ItemType> {
#define GRUTH_ITEM_KIND_NAME(Name, Value) #Name,
    static constexpr const char* names[] = {GRUTH_ITEM_KINDS(GRUTH_ITEM_KIND_NAME)};
#undef GRUTH_ITEM_KIND_NAME
};

// The names are indexed by value: the list must number its kinds 0, 1, 2 ... in order.
namespace item_kinds_detail {
#define GRUTH_ITEM_KIND_NUMBER(Name, Value) Value,
inline constexpr int values[] = {GRUTH_ITEM_KINDS(GRUTH_ITEM_KIND_NUMBER)};
#undef GRUTH_ITEM_KIND_NUMBER
constexpr bool NumberedInOrder() {
    for (size_t i = 0; i < sizeof(values) / sizeof(values[0]); ++i)
        if (values[i] != static_cast<int>(i)) return false;
    return true;
}
static_assert(NumberedInOrder(), "GRUTH_ITEM_KINDS must number its kinds 0, 1, 2 ... in order");
}  // namespace item_kinds_detail
