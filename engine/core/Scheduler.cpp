/*
 * Runs work later on behalf of components, from two lists: plain calls due at a game time, and
 * coroutines resumed pass by pass. Entries point at their owner without owning it, while the
 * coroutine frames do belong to the scheduler, which frees them when they finish or are stopped.
 * Resumed code may start or stop other routines, so a stopped entry is only marked, and the list
 * shrinks once passDepth is back at 0; until then indexes into it stay good.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine {

// A negative delay counts as 0. The growing order number settles ties, so calls due at the same
// moment run in the order they were added.
void Scheduler::AddInvoke(Component& owner, std::function<void()> fn, float seconds) {
    if (owner.IsDestroying()) return;
    invokes.push_back({invokeOrder++, Time::GameTimeD() + std::max(0.0f, seconds), &owner, std::move(fn)});
}

void Scheduler::CancelInvokes(const Component& owner) {
    std::erase_if(invokes, [&](const Invocation& i) { return i.owner == &owner; });
    // Calls already taken out can't be erased while RunDueInvokes walks them by index; a null
    // owner makes it pass over them.
    for (Invocation& i : dueScratch)
        if (i.owner == &owner) i.owner = nullptr;
}

bool Scheduler::HasInvokes(const Component& owner) const {
    return std::any_of(invokes.begin(), invokes.end(), [&](const Invocation& i) { return i.owner == &owner; });
}

void Scheduler::RunDueInvokes() {
    double now = Time::GameTimeD();
    // Take out the calls that are due (no allocation once the scratch has grown),
    // then run them in due order; calls they add wait for a later frame.
    auto due = [now](const Invocation& i) { return i.due <= now; };
    if (!std::any_of(invokes.begin(), invokes.end(), due)) return;
    for (Invocation& i : invokes)
        if (due(i)) {
            dueScratch.push_back(std::move(i));
            i.fn = nullptr;  // a moved-from function is not promised to be empty
        }
    std::erase_if(invokes, [](const Invocation& i) { return !i.fn; });
    // Of two calls due at 5.0, order 7 runs before order 9; one due at 4.9 runs before both.
    std::stable_sort(dueScratch.begin(), dueScratch.end(), [](const Invocation& a, const Invocation& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    for (size_t k = 0; k < dueScratch.size(); ++k) {
        Invocation& i = dueScratch[k];
        if (i.owner && !i.owner->IsDestroying()) {
            auto fn = std::move(i.fn);
            fn();
        }
    }
    dueScratch.clear();
}

namespace detail {
// Notes when the wait began, for RoutineReady to compare: the frame for ordinary waits, the pass
// for end-of-frame ones. A wait of 2.5 seconds begun at game time 10 is over from 12.5 on.
void SuspendFor(Routine::promise_type& p, WaitKind kind, double seconds) {
    p.wait = kind;
    p.frame = Time::FrameCount();
    p.pass = World::Current()->scheduler.PassSerial();
    if (kind == WaitKind::GameSeconds) p.until = Time::GameTimeD() + seconds;
    else if (kind == WaitKind::RealSeconds) p.until = Time::RealtimeD() + seconds;
}
}  // namespace detail

RoutineId Scheduler::StartRoutine(Component& owner, Routine routine) {
    Routine::HandleType h = routine.Release();
    if (!h) return 0;
    if (owner.IsDestroying() || !owner.Owner().ActiveInHierarchy()) {
        Log::Error("Routine '" + owner.Name() + "' could not start: its object is inactive");
        h.destroy();
        return 0;
    }
    RoutineId id = nextRoutineId++;
    // Entered as running before the first step, so that a routine stopped from within that step is
    // only marked, not destroyed while its own code executes.
    routines.push_back({id, h, &owner, false, true});
    size_t index = routines.size() - 1;
    ++passDepth;
    h.resume();
    --passDepth;
    // The vector may have grown while it ran; find the entry again by position.
    RoutineEntry& e = routines[index];
    e.running = false;
    if (!e.stopped && h.done()) StopEntry(index);
    else if (e.stopped && e.handle) { e.handle.destroy(); e.handle = {}; }
    if (passDepth == 0) CompactRoutines();
    return e.stopped ? 0 : id;
}

void Scheduler::StopEntry(size_t index) {
    RoutineEntry& e = routines[index];
    if (e.stopped) return;
    e.stopped = true;
    routinesDirty = true;
    // A routine cannot be freed while it runs; it goes once it has suspended.
    if (!e.running && e.handle) {
        e.handle.destroy();
        e.handle = {};
    }
}

void Scheduler::StopRoutine(RoutineId id) {
    for (size_t i = 0; i < routines.size(); ++i)
        if (routines[i].id == id) StopEntry(i);
    if (passDepth == 0) CompactRoutines();
}

void Scheduler::StopRoutines(const Component& owner) {
    for (size_t i = 0; i < routines.size(); ++i)
        if (routines[i].owner == &owner) StopEntry(i);
    if (passDepth == 0) CompactRoutines();
}

size_t Scheduler::RoutineCount() const {
    return static_cast<size_t>(std::count_if(routines.begin(), routines.end(), [](const RoutineEntry& e) { return !e.stopped; }));
}

bool Scheduler::RoutineReady(const Routine::promise_type& p, bool endOfFrame) const {
    // A routine that suspends in pass 8 can be ready from pass 9 on, even within the same frame.
    if (endOfFrame) return p.wait == WaitKind::EndOfFrame && p.pass < passSerial;
    // Other waits last into the next frame at least: one begun in frame 100 isn't ready before
    // 101, even with zero seconds or a condition already true.
    if (p.wait == WaitKind::EndOfFrame || p.frame >= Time::FrameCount()) return false;
    switch (p.wait) {
        case WaitKind::None:
        case WaitKind::NextFrame: return true;
        case WaitKind::GameSeconds: return Time::GameTimeD() >= p.until;
        case WaitKind::RealSeconds: return Time::RealtimeD() >= p.until;
        case WaitKind::Condition: return !p.condition || p.condition();
        case WaitKind::EndOfFrame: return false;
    }
    return false;
}

void Scheduler::RunRoutinePass(bool endOfFrame) {
    ++passSerial;
    ++passDepth;
    size_t n = routines.size();  // routines started during the pass wait for the next one
    for (size_t i = 0; i < n; ++i) {
        if (routines[i].stopped || !RoutineReady(routines[i].handle.promise(), endOfFrame)) continue;
        // Copied out because the resumed code may start routines and so move the vector's storage;
        // the entry is looked up again afterwards.
        Routine::HandleType h = routines[i].handle;
        h.promise().condition = nullptr;
        h.promise().wait = WaitKind::None;
        routines[i].running = true;
        h.resume();
        RoutineEntry& e = routines[i];
        e.running = false;
        if (e.stopped) {
            h.destroy();
            e.handle = {};
        } else if (h.done()) {
            StopEntry(i);
        }
    }
    --passDepth;
    if (passDepth == 0) CompactRoutines();
}

void Scheduler::CompactRoutines() {
    if (!routinesDirty) return;
    std::erase_if(routines, [](const RoutineEntry& e) { return e.stopped && !e.running; });
    routinesDirty = false;
}

// The test is handed each owner by reference, so this has to run before those components are
// freed.
void Scheduler::ForgetOwners(bool (*gone)(const Component& owner)) {
    std::erase_if(invokes, [gone](const Invocation& i) { return gone(*i.owner); });
    for (size_t i = 0; i < routines.size(); ++i)
        if (gone(*routines[i].owner)) StopEntry(i);
    if (passDepth == 0) CompactRoutines();
}

}  // namespace engine
