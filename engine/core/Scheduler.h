#pragma once
// The world's delayed work: calls of a component's method after some seconds
// of game time (Invoke) and routines that resume over frames. Both belong to
// a component and end with it. The World owns one and runs it at its places
// in the frame: due calls, then (after the timed destructions) the routines
// waiting for a frame, seconds or a condition; the end-of-frame routines after
// drawing.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {

class Scheduler {
public:
    // --- delayed calls ---
    void AddInvoke(Component& owner, std::function<void()> fn, float seconds);
    void CancelInvokes(const Component& owner);
    bool HasInvokes(const Component& owner) const;
    // Runs the calls whose game time has come, in due order; calls they add wait for a later frame.
    void RunDueInvokes();

    // --- routines ---
    // Runs the routine's first step now; 0 when it could not start or is already over.
    RoutineId StartRoutine(Component& owner, Routine routine);
    void StopRoutine(RoutineId id);
    void StopRoutines(const Component& owner);
    size_t RoutineCount() const;
    // Resumes every routine whose wait is over (the end-of-frame ones when `endOfFrame`).
    void RunRoutinePass(bool endOfFrame);
    // Which pass is running: a routine that suspends in it waits at least for the next.
    uint64_t PassSerial() const { return passSerial; }

    // Drops the calls and stops the routines of every owner `gone` names.
    void ForgetOwners(bool (*gone)(const Component& owner));

private:
    struct Invocation {
        uint64_t order;
        double due;
        Component* owner;
        std::function<void()> fn;
    };
    struct RoutineEntry {
        RoutineId id;
        Routine::HandleType handle;
        Component* owner;
        bool stopped;
        bool running;
    };

    void CompactRoutines();
    bool RoutineReady(const Routine::promise_type& p, bool endOfFrame) const;
    void StopEntry(size_t index);

    std::vector<Invocation> invokes;
    std::vector<Invocation> dueScratch;
    uint64_t invokeOrder = 0;
    std::vector<RoutineEntry> routines;
    RoutineId nextRoutineId = 1;
    uint64_t passSerial = 1;
    int passDepth = 0;
    bool routinesDirty = false;
};

}  // namespace engine
