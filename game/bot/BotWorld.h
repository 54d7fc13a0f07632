#pragma once
// What the player bot knows of the level: where the items, doors, chests,
// the barrel and the end zones are, read from the live scenes when a run
// starts, and whether a path on the navigation mesh runs through a door the
// player cannot open yet. It only reads; the bot acts through the controls.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Vector3.h"
#include "game/items/ItemManager.h"

class Door;
class LootChest;
class Item;
class BarrelFuel;
class Inventory;

class BotWorld {
public:
    // A door's leaf in its closed pose, on the floor plan: from the hinge to the free edge.
    struct DoorLeaf {
        engine::Handle<Door> door;
        engine::Vector3 hinge, edge;  // at the height of the leaf's middle
        std::optional<ItemManager::ItemType> key;
    };
    struct Zone {
        engine::Vector3 centre, size;
    };

    // Reads the open scenes. Call it when a run starts: the doors are closed then.
    void Capture();

    const std::vector<DoorLeaf>& Doors() const { return doors; }
    const std::vector<engine::Handle<LootChest>>& Chests() const { return chests; }
    const std::vector<engine::Handle<Item>>& Items() const { return items; }
    BarrelFuel* Barrel() const;
    const std::vector<Zone>& EndZones() const { return endZones; }

    // The first closed door whose leaf the step from `a` to `b` (feet) passes through, or null.
    const DoorLeaf* DoorAcross(engine::Vector3 a, engine::Vector3 b) const;
    // The door, open or shut, whose doorway the step from `a` to `b` (feet) goes through, or null.
    const DoorLeaf* DoorwayCrossed(engine::Vector3 a, engine::Vector3 b) const;
    // The first door on the path that stays shut to a player carrying what `inventory` holds:
    // locked, and its key not carried. Null when the path is open.
    const DoorLeaf* BlockingDoor(const std::vector<engine::Vector3>& path, const Inventory& inventory) const;
    // Where to head for instead of `target` so that no open leaf stands in the way: a point
    // off the leaf for a target next to one, and round the leaf's free end for a way across.
    engine::Vector3 AroundOpenLeaves(engine::Vector3 feet, engine::Vector3 target) const;
    // The chest that holds `item` out of sight, or null.
    LootChest* ChestHolding(const Item* item) const;
    // The middle of an object's collider in world space (its position when it has none).
    static engine::Vector3 ColliderCentre(const engine::GameObject& object);

private:
    std::vector<DoorLeaf> doors;
    std::vector<engine::Handle<LootChest>> chests;
    std::vector<engine::Handle<Item>> items;
    engine::Handle<BarrelFuel> barrel;
    std::vector<Zone> endZones;
};
