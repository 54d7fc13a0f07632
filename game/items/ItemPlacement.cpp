/*
 * Deals items out by walking the points or chests once, with one draw from the shared stream for
 * each. The number of draws thus hangs on the length of those lists, not on the outcomes, so the
 * same seed, lists and order of calls give the same layout.
 */
#include "game/items/ItemPlacement.h"

#include "game/items/Item.h"
#include "game/world/Lock.h"
#include "game/world/LootChest.h"

using namespace engine;

namespace {
template <typename T>
T* At(const std::vector<Handle<T>>& list, int i) {
    return list[static_cast<size_t>(i)].Get();
}
}  // namespace

void ItemPlacement::SpreadOverPoints(const std::vector<Handle<Item>>& items, const std::vector<Handle<Transform>>& points) {
    int left = static_cast<int>(items.size());
    int next = 0;
    // Points left plus one, as Range leaves out its upper bound. With 3 points and 2 items the
    // first draw is 1 to 3 and wins on 1 or 2; after a miss the next is 1 to 2 and must win.
    int a = static_cast<int>(points.size()) + 1;
    for (const Handle<Transform>& p : points) {
        int r = stream.Range(1, a);
        if (r <= left) {
            Transform* point = p.Get();
            if (Item* item = At(items, next); item && point) item->PlaceOnPosition(point->Position());
            // Advances even when a handle is empty, so the odds for later points stay right.
            ++next;
            --left;
        }
        --a;
    }
}

void ItemPlacement::SpreadOverFreePoints(const std::vector<Handle<Item>>& items, const std::vector<Handle<Transform>>& points) {
    pool.assign(points.begin(), points.end());
    int k = 0;
    for (size_t pass = 0; pass < points.size(); ++pass) {
        // The pool cannot be empty here: it loses at most one point per pass.
        int x = stream.Range(0, static_cast<int>(pool.size()));
        if (k < static_cast<int>(items.size())) {
            Transform* point = pool[static_cast<size_t>(x)].Get();
            if (Item* item = At(items, k); item && point) item->PlaceOnPosition(point->Position());
            pool.erase(pool.begin() + x);
            ++k;
        }
    }
}

void ItemPlacement::FillChests(const std::vector<Handle<LootChest>>& chests, const std::vector<Handle<Item>>& plain,
                               const std::vector<Handle<Item>>& locked, const std::vector<Handle<Lock>>& locks) {
    int p = static_cast<int>(plain.size());
    int q = static_cast<int>(locked.size());
    int m = static_cast<int>(chests.size()) + 1;
    int k = 0, j = 0;
    for (const Handle<LootChest>& c : chests) {
        LootChest* chest = c.Get();
        if (chest) chest->ResetChest();
        // One draw settles both kinds: with 6 chests, 2 plain and 1 locked, 1 and 2 give plain, 3
        // gives locked, 4 to 6 leave it empty.
        int draw = stream.Range(1, m);
        if (draw <= p) {
            if (chest) chest->SetLoot(At(plain, k));
            ++k;
            --p;
        } else if (draw <= p + q) {
            // The scene keeps at least as many locks as locked items; a missing one leaves the chest open.
            Lock* lock = j < static_cast<int>(locks.size()) ? At(locks, j) : nullptr;
            if (chest) {
                chest->SetLoot(At(locked, j));
                if (lock) chest->Lock(lock);
            }
            ++j;
            --q;
        }
        --m;
    }
}
