#include "game/items/ItemManager.h"

#include <chrono>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "game/flow/RunOptions.h"
#include "game/items/Inventory.h"
#include "game/items/Item.h"
#include "game/items/MapManager.h"
#include "game/world/Door.h"
#include "game/world/Lock.h"
#include "game/world/LootChest.h"

using namespace engine;

namespace {

template <typename T>
bool Holds(const std::vector<Handle<T>>& list, const T* x) {
    for (const Handle<T>& h : list)
        if (h.Get() == x) return true;
    return false;
}

// The millisecond part (0 to 999) of the local time.
int ClockMillisecond() {
    auto now = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count() % 1000);
}


}  // namespace

void ItemManager::Reflect(TypeBuilder<ItemManager>& t) {
    t.Field("locks", &ItemManager::locks);
    t.Field("itemsForHide", &ItemManager::itemsForHide);
    t.Field("itemsForLockedHide", &ItemManager::itemsForLockedHide);
    t.Field("itemsForChests", &ItemManager::itemsForChests);
    t.Field("itemsForLockedChests", &ItemManager::itemsForLockedChests);
    t.Field("itemsForRocks", &ItemManager::itemsForRocks);
    t.Field("hidePoints", &ItemManager::hidePoints);
    t.Field("lockedHidePoints", &ItemManager::lockedHidePoints);
}

void ItemManager::Awake() {
    RegisterInstance();
    // The doors and chests of the scenes loaded before this one (the house comes before the game
    // scene), in creation order; those of later loads enrol themselves.
    if (World* world = World::Current())
        for (Scene* scene : world->OpenScenes())
            for (const auto& object : scene->Objects()) {
                if (Door* door = object->GetComponent<Door>()) Enrol(door);
                if (LootChest* chest = object->GetComponent<LootChest>()) Enrol(chest);
            }
    placement.Reserve(lockedHidePoints.size());
}

void ItemManager::Start() { inventory = Inventory::Instance(); }

void ItemManager::Enrol(Door* door) {
    if (ItemManager* m = Instance(); m && !Holds(m->doors, door)) m->RegisterDoor(door);
}

void ItemManager::Enrol(LootChest* chest) {
    if (ItemManager* m = Instance(); m && !Holds(m->chests, chest)) m->RegisterChest(chest);
}

// The placement can run before this manager's own first frame (the gameplay
// manager starts first), so the inventory is also looked up on demand.
Inventory* ItemManager::GetInventory() {
    if (!inventory) inventory = Inventory::Instance();
    return inventory.Get();
}

// ---------------------------------------------------------------- the inventory's front door

bool ItemManager::TryTakeItem(Item* item) {
    Inventory* inv = GetInventory();
    if (!item || !inv || inv->IsFull()) return false;
    item->Hide();
    inv->AddItem(item);
    // The front door announces what came in: a key to the doors and chests that wait for one.
    ItemFounded(item);
    RemoveTempItem(item);
    return true;
}

void ItemManager::ItemFounded(Item* item) {
    if (!item || !IsKey(item->Type())) return;
    for (Handle<LootChest>& c : chests)
        if (LootChest* chest = c.Get()) chest->KeyWasFound(item);
    for (Handle<Door>& d : doors)
        if (Door* door = d.Get()) door->KeyWasFound(item);
}

void ItemManager::DeleteItem(Item* item) {
    if (Inventory* inv = GetInventory()) inv->RemoveItem(item);
}

void ItemManager::DeleteItem(ItemType itemType) {
    if (Inventory* inv = GetInventory()) inv->RemoveItem(itemType);
}

bool ItemManager::IsItem(ItemType itemType) {
    Inventory* inv = GetInventory();
    return inv && inv->HaveItem(itemType);
}

Item* ItemManager::GetItem(ItemType itemType) {
    Inventory* inv = GetInventory();
    return inv ? inv->GetItem(itemType) : nullptr;
}

void ItemManager::UseSlot(int number) {
    if (Inventory* inv = GetInventory()) inv->UseSlot(number);
}

void ItemManager::EmptyInventory() {
    if (Inventory* inv = GetInventory()) inv->Restart();
}

void ItemManager::RegisterDoor(Door* door) { doors.push_back(door); }
void ItemManager::RegisterChest(LootChest* chest) { chests.push_back(chest); }
void ItemManager::AddTempItem(Item* item) { tempItems.push_back(item); }

void ItemManager::RemoveTempItem(Item* item) {
    for (auto it = tempItems.begin(); it != tempItems.end(); ++it)
        if (it->Get() == item) {
            tempItems.erase(it);
            return;
        }
}

// ---------------------------------------------------------------- placement

void ItemManager::RefreshItems() {
    lastLayout = ChooseLayout();
    // A stream of its own: the same layout lays the same items out, whatever drew before.
    placement.Stream().Seed(static_cast<uint32_t>(lastLayout));
    RefreshHideItems();
    RefreshChestsItems();
    for (Handle<Door>& d : doors)
        if (Door* door = d.Get()) door->ResetDoor();
    for (Handle<Item>& t : tempItems)
        if (Item* item = t.Get()) item->Hide();
    if (MapManager* map = MapManager::Instance()) map->FoundPartsNumber(0);
}

// A fixed layout if the run asks for one; with a seeded run, the next number of the game's stream
// (so the seed alone repeats every run's layout); otherwise the clock's millisecond.
int ItemManager::ChooseLayout() {
    if (std::optional<int> fixed = run_options::Layout()) return *fixed;
    if (run_options::Seed()) return Random::Range(0, LayoutCount);
    return ClockMillisecond();
}

void ItemManager::RefreshHideItems() {
    placement.SpreadOverPoints(itemsForHide, hidePoints);
    placement.SpreadOverFreePoints(itemsForLockedHide, lockedHidePoints);
}

void ItemManager::RefreshChestsItems() { placement.FillChests(chests, itemsForChests, itemsForLockedChests, locks); }

GRUTH_COMPONENT(ItemManager);
