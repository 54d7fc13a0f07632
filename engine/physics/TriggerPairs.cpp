/*
 * Turns the overlaps reported during a step into enter, stay and exit notices by comparing them
 * with the pairs of the step before. Overlaps gather in one list, which EndStep sorts, merges
 * against the active list and then makes the new active list before any callback runs. Callbacks
 * may remove colliders, so handles and serials are looked up at the moment a notice is sent.
 */
#include "engine/physics/TriggerPairs.h"

#include <algorithm>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

namespace engine {

TriggerPairs::TriggerPairs(InWorldAs inWorldAs_) : inWorldAs(std::move(inWorldAs_)) {
    active.reserve(64);
    current.reserve(64);
    events.reserve(64);
}

void TriggerPairs::BeginStep() { current.clear(); }

void TriggerPairs::Overlapping(uint32_t serialA, const Handle<Collider>& a, uint32_t serialB,
                               const Handle<Collider>& b) {
    // Lower serial first, so (7, 3) and (3, 7) are the same pair. A pair may be reported once per
    // step: the merge would take a second copy for another entry.
    if (serialA > serialB) current.push_back({serialB, serialA, b, a});
    else current.push_back({serialA, serialB, a, b});
}

void TriggerPairs::EndStep() {
    std::sort(current.begin(), current.end());
    events.clear();
    size_t i = 0, j = 0;
    // Both lists are sorted, so one pass is enough. With active {1-2, 1-5} and current {1-5, 3-4}
    // it yields an exit for 1-2, a stay for 1-5 and an entry for 3-4.
    while (i < active.size() || j < current.size()) {
        if (j == current.size() || (i < active.size() && active[i] < current[j])) {
            events.push_back({active[i++], Notice::Exit});
        } else if (i == active.size() || current[j] < active[i]) {
            events.push_back({current[j++], Notice::Enter});
        } else {
            events.push_back({current[j], Notice::Stay});
            ++i;
            ++j;
        }
    }
    active.swap(current);
    for (Notice n : {Notice::Exit, Notice::Enter, Notice::Stay})
        for (size_t k = 0; k < events.size(); ++k)
            if (events[k].notice == n) Deliver(events[k].pair, n);
}

void TriggerPairs::EndPairsOf(uint32_t serial) {
    std::vector<Pair> ended;
    for (size_t k = 0; k < active.size();) {
        if (active[k].lo == serial || active[k].hi == serial) {
            ended.push_back(active[k]);
            active.erase(active.begin() + static_cast<long>(k));
        } else {
            ++k;
        }
    }
    // Told once the list is consistent again: a partner's notice may end more pairs.
    for (const Pair& p : ended) Deliver(p, Notice::Exit);
}

bool TriggerPairs::Alive(const Handle<Collider>& h, uint32_t serial) const {
    Collider* c = h.Get();
    return c && inWorldAs(*c, serial);
}

void TriggerPairs::Tell(Collider& self, Collider& other, Notice n) {
    GameObject& go = self.Owner();
    // Size and element are read again each round, since a callback may change the component list.
    for (size_t i = 0; i < go.Components().size(); ++i) {
        Component* comp = go.Components()[i].get();
        if (!(comp->Callbacks() & CbTrigger) || comp->IsDestroying() || !comp->IsActiveAndEnabled()) continue;
        switch (n) {
            case Notice::Enter: comp->OnTriggerEnter(other); break;
            case Notice::Stay: comp->OnTriggerStay(other); break;
            case Notice::Exit: comp->OnTriggerExit(other); break;
        }
    }
}

// Both objects hear of it; an exit also reaches a side that just left the world.
void TriggerPairs::Deliver(const Pair& p, Notice n) const {
    bool exit = n == Notice::Exit;
    if (!exit && !(Alive(p.a, p.lo) && Alive(p.b, p.hi))) return;
    Collider* a = p.a.Get();
    Collider* b = p.b.Get();
    if (!a || !b) return;
    Tell(*a, *b, n);
    // The first object's callback may have removed either collider, so both are looked up again.
    if (!exit && !(Alive(p.a, p.lo) && Alive(p.b, p.hi))) return;
    if (!(a = p.a.Get()) || !(b = p.b.Get())) return;
    Tell(*b, *a, n);
}

}  // namespace engine
