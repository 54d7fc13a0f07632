/*
 * Keeps one running deadline on a clock: Pace sleeps up to it, while FrameDue compares and
 * answers, and each capped frame that runs moves it on by one period.
 */
#include "engine/core/FramePacer.h"

#include <chrono>
#include <thread>

namespace engine {

FramePacer::FramePacer(IClock& c, SleepUntil s) : clock(&c), sleepUntil(std::move(s)) {}

FramePacer FramePacer::RealTime() {
    static SystemClock system;
    return FramePacer(system, [](double seconds) {
        using namespace std::chrono;
        std::this_thread::sleep_until(steady_clock::time_point(duration_cast<steady_clock::duration>(duration<double>(seconds))));
    });
}

void FramePacer::Pace(int fps) {
    double now = clock->Now();
    if (fps <= 0) {
        // Forgetting the rate makes the next capped call differ from it and start a fresh
        // schedule.
        rate = 0;
        return;
    }
    double period = 1.0 / fps;
    if (fps != rate || now > deadline + MaxLag) {
        // The first capped frame, a new rate or a stall: this frame ends now.
        rate = fps;
        deadline = now;
    } else if (now < deadline) {
        sleepUntil(deadline);
    }
    // At 50 fps a deadline of 10.00 reached at 10.03 becomes 10.02, not 10.05, so the next wait
    // shrinks.
    deadline += period;
}

bool FramePacer::FrameDue(int fps) {
    double now = clock->Now();
    if (fps <= 0) {
        rate = 0;
        return true;
    }
    if (fps != rate || now > deadline + MaxLag) {
        rate = fps;
        deadline = now;
    } else if (now + Slack < deadline) {
        return false;
    }
    deadline += 1.0 / fps;
    return true;
}

}  // namespace engine
