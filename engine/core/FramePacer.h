#pragma once
// Holds a capped frame rate. Each frame's deadline is the previous deadline
// plus one period, not "now plus a period", so a frame that ran long (a
// shader compiled, a render target allocated) is made up by the next frames
// waiting less, and sleeping past a deadline costs nothing: the cap is met on
// average. Only falling more than MaxLag behind (a scene load, a minimised
// window) starts the schedule afresh, so a stall is not followed by a long
// burst of uncapped frames; so does a change of the rate.
#include <functional>

#include "engine/core/Clock.h"

namespace engine {

class FramePacer {
public:
    // Blocks until the clock reads the given seconds (or later).
    using SleepUntil = std::function<void(double seconds)>;
    static constexpr double MaxLag = 0.25;

    FramePacer(IClock& clock, SleepUntil sleepUntil);
    // The system clock and a real sleep.
    static FramePacer RealTime();

    // Called once at the end of each frame: waits for this frame's deadline at
    // `fps` frames a second. No cap (0 or less) never waits.
    void Pace(int fps);
    // The same schedule for a loop that cannot wait (the browser's animation
    // frames): true when a frame is due now at `fps` (then counted as run),
    // false when this chance to draw should be skipped. A frame less than
    // Slack early counts as due, since the next chance may come a whole
    // display refresh later.
    bool FrameDue(int fps);
    static constexpr double Slack = 0.004;

private:
    IClock* clock;
    SleepUntil sleepUntil;
    int rate = 0;
    double deadline = 0;
};

}  // namespace engine
