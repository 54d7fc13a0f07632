#pragma once
// Base of everything a handle can point at (scene objects and components).
// Each live Object owns one slot in the handle table; a handle keeps the
// slot's index and generation, so it reads as null once the object is freed.
#include <cstdint>
#include <string>

namespace engine {

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint32_t SlotIndex() const { return slotIndex; }
    uint32_t SlotGeneration() const { return slotGeneration; }
    // True once Destroy was asked for; the object stays reachable until the end of the frame.
    bool IsDestroying() const { return destroying; }

private:
    friend class World;
    uint32_t slotIndex;
    uint32_t slotGeneration;
    bool destroying = false;
    bool finalized = false;  // OnDisable/OnDestroy have run; freed at the next sweep
};

// The table every handle resolves through. Single-threaded, like the rest of the game.
class HandleTable {
public:
    static Object* Resolve(uint32_t index, uint32_t generation);
    static size_t LiveCount();
};

}  // namespace engine
