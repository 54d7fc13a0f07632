#pragma once
// Where a run's items go: the three ways the item manager's lists are spread
// over the level (open hide points, the hide points behind locked doors, the
// chests with and without a lock), drawn from a random stream of its own that
// the manager seeds with the layout. It owns no list: the manager keeps them.
#include <cstddef>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"

class Item;
class LootChest;
class Lock;

class ItemPlacement {
public:
    engine::RandomStream& Stream() { return stream; }
    // Room for the scratch list of free points, so a placement allocates nothing.
    void Reserve(size_t points) { pool.reserve(points); }

    // Selection sampling: each point in turn is chosen with the chance (items left) / (points
    // left), so every set of points is equally likely and the items go to the chosen points in
    // list order. Items beyond the number of points are not placed.
    void SpreadOverPoints(const std::vector<engine::Handle<Item>>& items,
                          const std::vector<engine::Handle<engine::Transform>>& points);
    // Drawing without replacement: each item on a point drawn from those still free, one draw for
    // every point, also once every item is placed.
    void SpreadOverFreePoints(const std::vector<engine::Handle<Item>>& items,
                              const std::vector<engine::Handle<engine::Transform>>& points);
    // Selection sampling with two kinds: each chest in turn is emptied, then gets a plain item with
    // the chance (plain left) / (chests left), or else a locked one (with the lock of the same
    // index) with the chance (locked left) / (chests left), or stays empty.
    void FillChests(const std::vector<engine::Handle<LootChest>>& chests, const std::vector<engine::Handle<Item>>& plain,
                    const std::vector<engine::Handle<Item>>& locked, const std::vector<engine::Handle<Lock>>& locks);

private:
    engine::RandomStream stream;
    std::vector<engine::Handle<engine::Transform>> pool;  // the points still free
};
