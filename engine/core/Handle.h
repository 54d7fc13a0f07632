#pragma once
// A non-owning reference to a scene object or component. It reads as null
// once its target has been freed (at the end of the frame it was destroyed in).
#include <cstdint>
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

template <typename T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) {  // NOLINT: implicit on purpose, like a pointer
        if (target) {
            index = target->SlotIndex();
            generation = target->SlotGeneration();
        }
    }
    template <typename U, typename = std::enable_if_t<std::is_base_of_v<T, U>>>
    Handle(const Handle<U>& other) : Handle(static_cast<T*>(other.Get())) {}

    T* Get() const {
        if (generation == 0) return nullptr;
        Object* o = HandleTable::Resolve(index, generation);
        return o ? static_cast<T*>(o) : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Handle& o) const { return index == o.index && generation == o.generation; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const T* p) const { return Get() == p; }
    void Reset() { index = 0; generation = 0; }

private:
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 never names a live slot
};

}  // namespace engine
