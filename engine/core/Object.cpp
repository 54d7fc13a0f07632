/*
 * Gives each Object a slot in one shared table and resolves index and generation pairs back to it.
 * Construction takes a freed slot before growing the table; destruction raises the generation, so
 * older handles stop matching even after the slot is reused.
 */
#include "engine/core/Object.h"

#include <vector>

namespace engine {
namespace {
struct Slot {
    Object* target = nullptr;
    uint32_t generation = 1;
};
struct Table {
    std::vector<Slot> slots;
    std::vector<uint32_t> freeList;
    size_t live = 0;
};
Table& TheTable() {
    static Table t;
    return t;
}
}  // namespace

Object::Object() {
    Table& t = TheTable();
    if (t.freeList.empty()) {
        t.slots.push_back({});
        slotIndex = static_cast<uint32_t>(t.slots.size() - 1);
    } else {
        slotIndex = t.freeList.back();
        t.freeList.pop_back();
    }
    Slot& s = t.slots[slotIndex];
    s.target = this;
    slotGeneration = s.generation;
    ++t.live;
}

Object::~Object() {
    Table& t = TheTable();
    Slot& s = t.slots[slotIndex];
    s.target = nullptr;
    if (++s.generation == 0) s.generation = 1;  // 0 is the null generation
    t.freeList.push_back(slotIndex);
    --t.live;
}

Object* HandleTable::Resolve(uint32_t index, uint32_t generation) {
    Table& t = TheTable();
    if (index >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[index];
    // A handle (0, 1) reads as null once its object is freed, because slot 0 has moved on to
    // generation 2.
    return s.generation == generation ? s.target : nullptr;
}

size_t HandleTable::LiveCount() { return TheTable().live; }

}  // namespace engine
