#pragma once
// Which trigger pairs overlap from one physics step to the next, and the
// notices that follow: OnTriggerEnter in the first step a pair overlaps,
// OnTriggerStay in every later one, OnTriggerExit in the step it stops or at
// once when a side leaves the world. Exits go first, then entries, then stays,
// each in the order of the pairs' serials; both objects hear each notice.
//
// It knows colliders only by handle and by the serial the physics world gave
// them, so it can be driven (and tested) without a physics engine.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Handle.h"

namespace engine {

class Collider;

class TriggerPairs {
public:
    // Whether `collider` is still in the world under `serial` (one that left and
    // came back has a new serial, and its old pairs are over).
    using InWorldAs = std::function<bool(const Collider& collider, uint32_t serial)>;
    explicit TriggerPairs(InWorldAs inWorldAs);

    // A step's overlaps: BeginStep, Overlapping for each pair found, then EndStep sends the notices.
    void BeginStep();
    void Overlapping(uint32_t serialA, const Handle<Collider>& a, uint32_t serialB, const Handle<Collider>& b);
    void EndStep();
    // The collider under `serial` left the world: its pairs end now and both sides hear the exit.
    void EndPairsOf(uint32_t serial);
    // Forgets every pair without a notice (the world is going away).
    void Clear() { active.clear(); }
    size_t ActiveCount() const { return active.size(); }

private:
    struct Pair {
        uint32_t lo, hi;
        Handle<Collider> a, b;  // a has the lower serial
        bool operator<(const Pair& o) const { return lo != o.lo ? lo < o.lo : hi < o.hi; }
    };
    enum class Notice { Enter, Stay, Exit };
    struct Event {
        Pair pair;
        Notice notice;
    };

    bool Alive(const Handle<Collider>& h, uint32_t serial) const;
    static void Tell(Collider& self, Collider& other, Notice n);
    void Deliver(const Pair& p, Notice n) const;

    InWorldAs inWorldAs;
    std::vector<Pair> active, current;
    std::vector<Event> events;
};

}  // namespace engine
