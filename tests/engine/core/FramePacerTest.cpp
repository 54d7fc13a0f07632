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

// The browser's loop: the display offers frames at its refresh and the pacer
// picks those that keep the cap, with a little slack for a refresh's jitter.
TEST(FramePacer, PicksTheDisplaysFramesThatKeepTheCap) {
    struct Case {
        const char* name;
        double refresh;  // seconds between offered frames
        int fps;
        int expectDrawn;  // of 120 offers
    } cases[] = {
        {"60 Hz display, cap 30", 1.0 / 60, 30, 60},
        {"120 Hz display, cap 60", 1.0 / 120, 60, 60},
        {"60 Hz display, cap 60", 1.0 / 60, 60, 120},
        {"60 Hz display, no cap", 1.0 / 60, 0, 120},
        {"60 Hz display, cap above it", 1.0 / 60, 90, 120},
    };
    for (const Case& c : cases) {
        ManualClock clock;
        FramePacer pacer(clock, [](double) { FAIL() << "the browser's loop never sleeps"; });
        int drawn = 0;
        for (int i = 0; i < 120; ++i) {
            // Offers arrive a little early or late, as animation frames do.
            clock.Advance(c.refresh + (i % 2 ? 0.0008 : -0.0008));
            if (pacer.FrameDue(c.fps)) ++drawn;
        }
        EXPECT_NEAR(drawn, c.expectDrawn, 1) << c.name;
    }
}

TEST(FramePacer, ABrowserStallDrawsTheNextOfferInsteadOfBursting) {
    ManualClock clock;
    FramePacer pacer(clock, [](double) {});
    for (int i = 0; i < 10; ++i) {
        clock.Advance(1.0 / 60);
        pacer.FrameDue(30);
    }
    clock.Advance(2.0);  // a hidden tab
    EXPECT_TRUE(pacer.FrameDue(30));
    clock.Advance(1.0 / 60);
    EXPECT_FALSE(pacer.FrameDue(30)) << "no catch-up burst after a stall";
    clock.Advance(1.0 / 60);
    EXPECT_TRUE(pacer.FrameDue(30));
}

}  // namespace
