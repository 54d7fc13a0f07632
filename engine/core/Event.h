#pragma once
// A list of listeners. A listener added with an owner is skipped and dropped
// once its owner is gone, so an event never calls into a destroyed component.
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Handle.h"

namespace engine {

template <typename... Args>
class Event {
public:
    using Fn = std::function<void(Args...)>;

    int Add(Fn fn) { return Add(nullptr, std::move(fn)); }
    int Add(Object* owner, Fn fn) {
        int id = nextId++;
        entries.push_back({id, owner != nullptr, Handle<Object>(owner), std::move(fn)});
        return id;
    }
    void Remove(int id) {
        std::erase_if(entries, [id](const Entry& e) { return e.id == id; });
    }
    void Clear() { entries.clear(); }
    size_t Count() const { return entries.size(); }

    void Invoke(Args... args) {
        // Listeners may add or remove listeners; run those present at the start.
        size_t n = entries.size();
        for (size_t i = 0; i < n && i < entries.size(); ++i) {
            if (entries[i].owned && !entries[i].owner) continue;
            Fn fn = entries[i].fn;  // copy: the list may change under the call
            fn(args...);
        }
        std::erase_if(entries, [](const Entry& e) { return e.owned && !e.owner; });
    }

private:
    struct Entry {
        int id;
        bool owned;
        Handle<Object> owner;
        Fn fn;
    };
    std::vector<Entry> entries;
    int nextId = 1;
};

}  // namespace engine
