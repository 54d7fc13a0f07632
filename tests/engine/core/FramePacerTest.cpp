// The frame cap on an injected clock: a sleep that overshoots, frames that run
// long and a machine too slow for the cap.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/FramePacer.h"

using namespace engine;

namespace {

// A frame loop on a manual clock: each frame costs what `cost` says, then the
// pacer waits; every sleep wakes `overshoot` seconds late, as an OS sleep does.
struct Loop {
    ManualClock clock;
    double overshoot = 0.001;
    int sleeps = 0;
    FramePacer pacer{clock, [this](double until) {
                         ++sleeps;
                         clock.Advance(until - clock.Now() + overshoot);
                     }};
    int frame = 0;

    // Seconds from the start of the next frame to the start of the one `frames` later.
    double Run(int frames, int fps, const std::function<double(int)>& cost) {
        double start = clock.Now();
        for (int i = 0; i < frames; ++i, ++frame) {
            clock.Advance(cost(frame));
            pacer.Pace(fps);
        }
        return clock.Now() - start;
    }
};

TEST(FramePacer, MeetsTheCapOnAverage) {
    struct Case {
        const char* name;
        std::function<double(int)> cost;
        double expectSeconds;  // for 60 frames at 30 a second
    } cases[] = {
        {"quick frames", [](int) { return 0.010; }, 2.0},
        {"uneven frames", [](int f) { return f % 2 ? 0.045 : 0.012; }, 2.0},
        {"one long frame is made up", [](int f) { return f == 5 ? 0.150 : 0.010; }, 2.0},
        {"a machine slower than the cap", [](int) { return 0.040; }, 2.4},
    };
    for (const Case& c : cases) {
        Loop loop;
        loop.Run(1, 30, c.cost);  // the first capped frame starts the schedule
        EXPECT_NEAR(loop.Run(60, 30, c.cost), c.expectSeconds, 0.002) << c.name;
    }
}

TEST(FramePacer, AStallRestartsTheScheduleInsteadOfBursting) {
    Loop loop;
    auto quick = [](int) { return 0.005; };
    loop.Run(10, 30, quick);
    loop.Run(1, 30, [](int) { return 2.0; });  // a scene load
    // Paced again at once: ten frames take ten periods, not a catch-up burst.
    EXPECT_NEAR(loop.Run(10, 30, quick), 10.0 / 30, 0.002);
}

TEST(FramePacer, FollowsARateChangeAndNeverWaitsUncapped) {
    Loop loop;
    auto quick = [](int) { return 0.004; };
    loop.Run(30, 30, quick);
    loop.Run(1, 60, quick);
    EXPECT_NEAR(loop.Run(60, 60, quick), 1.0, 0.002);
    loop.sleeps = 0;
    EXPECT_NEAR(loop.Run(10, 0, quick), 0.040, 1e-9);
    EXPECT_EQ(loop.sleeps, 0);
}

}  // namespace
