// Game time, real time and the time scale as fixed steps, delayed calls and routines see them.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "tests/engine/core/Recorder.h"
#include "tests/support/TestSupport.h"

using namespace engine;
using testing_support::Journal;
using testing_support::TestEngine;
using testing_support::TempFolder;
using Lines = std::vector<std::string>;

namespace {

// Besides counting, it checks in every fixed step that DeltaTime() gives the fixed step and not
// the length of the frame.
class Counter : public Component {
public:
    int fixed = 0;
    void FixedUpdate() override {
        ++fixed;
        EXPECT_FLOAT_EQ(Time::DeltaTime(), Time::FixedDeltaTime());
    }
};

// Starts four waits from Start(), so their time runs from the first frame and not from
// AddComponent. Each sets its own flag, which lets a test see exactly which of them came through.
class Waiter : public Component {
public:
    bool gameDone = false, realDone = false, conditionDone = false, invoked = false;
    bool flag = false;
    int steps = 0;
    void Start() override {
        Invoke(&Waiter::Mark, 0.1f);
        StartRoutine(Game());
        StartRoutine(Real());
        StartRoutine(Condition());
    }
    void Mark() { invoked = true; }
    Routine Game() {
        co_await WaitForSeconds(0.1f);
        gameDone = true;
    }
    Routine Real() {
        co_await WaitForSecondsRealtime(0.1f);
        realDone = true;
    }
    Routine Condition() {
        // The condition reads the member through this, so a test can set flag from outside between
        // frames.
        co_await WaitUntil([this] { return flag; });
        conditionDone = true;
    }
    // Not started by Start(); a test starts it by hand to count steps against frames.
    Routine Steps() {
        ++steps;  // runs inside StartRoutine
        Journal().push_back("first step");
        co_await NextFrame();
        ++steps;
        co_await NextFrame();
        ++steps;
    }
};

// Each frame lasts 0.05 s of real time, and the scale turns that into game time. The scenes folder
// is empty and is declared first because env is built from its path.
class TimeScale : public ::testing::Test {
protected:
    // The journal outlives a test, so lines from an earlier one have to go.
    void SetUp() override { Journal().clear(); }
    TempFolder scenes;
    TestEngine env{scenes.Path(), 0.05};
    World& W() { return env.World(); }
};

// 10 frames of 0.05 s are 0.5 s, or 25 steps. At scale 0 none are added; at scale 2 one frame is
// 0.1 s and adds 5, giving 30.
TEST_F(TimeScale, FixedStepsFollowScaledTimeAndStopAtZero) {
    Counter* c = W().CreateGameObject("c")->AddComponent<Counter>();
    env.Frames(10);  // 0.5 s of game time in steps of 0.02 s
    EXPECT_EQ(c->fixed, 25);
    Time::SetTimeScale(0);
    env.Frames(10);
    EXPECT_EQ(c->fixed, 25);
    Time::SetTimeScale(2);
    env.Frames(1);  // 0.1 s of game time
    EXPECT_EQ(c->fixed, 30);
}

TEST_F(TimeScale, AStallRunsAtMostTheCapOfFixedStepsPerFrame) {
    Counter* c = W().CreateGameObject("c")->AddComponent<Counter>();
    Time::SetTimeScale(20);  // 1 s of game time in one frame: 50 steps wanted
    env.Frames(1);
    // 8 is the cap: the other 42 steps wanted are not run in this frame.
    EXPECT_EQ(c->fixed, 8);
}

// A hold stops time over the scale asked for and never brings back an old one: the scale asked for
// while held applies when the last hold goes.
TEST_F(TimeScale, HoldsStopTimeOverTheScaleAskedForUntilTheLastOneGoes) {
    constexpr unsigned A = 1, B = 2;
    Counter* c = W().CreateGameObject("c")->AddComponent<Counter>();
    Time::SetHold(A, true);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0);
    Time::SetTimeScale(2);  // asked for while held
    Time::SetHold(B, true);
    env.Frames(10);
    EXPECT_EQ(c->fixed, 0) << "no fixed step while held";
    EXPECT_FLOAT_EQ(Time::GameTime(), 0);
    Time::SetHold(A, false);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0) << "the other hold is still on";
    EXPECT_TRUE(Time::Held(B));
    Time::SetHold(B, false);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 2);
    env.Frames(1);
    // The time spent held is not made up: one frame at scale 2 gives 0.1 s, so 5 steps.
    EXPECT_EQ(c->fixed, 5);
}

TEST_F(TimeScale, AtZeroGameTimeStopsAndRealTimeGoesOn) {
    Time::SetTimeScale(0);
    Waiter* w = W().CreateGameObject("w")->AddComponent<Waiter>();
    env.Frames(10);
    EXPECT_FLOAT_EQ(Time::GameTime(), 0);
    EXPECT_NEAR(Time::UnscaledTime(), 0.5f, 1e-5);
    EXPECT_TRUE(w->realDone);
    EXPECT_FALSE(w->gameDone);
    EXPECT_FALSE(w->invoked);
    Time::SetTimeScale(1);
    env.Frames(1);
    EXPECT_FALSE(w->gameDone) << "0.05 s of the 0.1 s have passed";
    // With these, 0.15 s of game time have passed, clear of the 0.1 s mark, so rounding cannot
    // decide the result.
    env.Frames(2);
    EXPECT_TRUE(w->gameDone);
    EXPECT_TRUE(w->invoked);
}

TEST_F(TimeScale, RoutineFirstStepRunsInsideTheCallThenOneStepPerFrame) {
    Waiter* w = W().CreateGameObject("w")->AddComponent<Waiter>();
    w->StartRoutine(w->Steps());
    // No frame has run yet, so this step can only come from the StartRoutine call itself.
    EXPECT_EQ(w->steps, 1);
    EXPECT_EQ(Journal(), (Lines{"first step"}));
    env.Frames(1);
    EXPECT_EQ(w->steps, 2);
    env.Frames(1);
    EXPECT_EQ(w->steps, 3);
}

TEST_F(TimeScale, WaitUntilResumesInTheFirstFrameTheConditionHolds) {
    Waiter* w = W().CreateGameObject("w")->AddComponent<Waiter>();
    env.Frames(3);
    EXPECT_FALSE(w->conditionDone);
    w->flag = true;
    env.Frames(1);
    EXPECT_TRUE(w->conditionDone);
}

TEST_F(TimeScale, DelayedWorkEndsWithItsComponentAndRoutinesWithDeactivation) {
    Waiter* a = W().CreateGameObject("a")->AddComponent<Waiter>();
    Waiter* b = W().CreateGameObject("b")->AddComponent<Waiter>();
    GameObject* c = W().CreateGameObject("c");
    Waiter* cw = c->AddComponent<Waiter>();
    env.Frames(1);  // all three have started their waits
    // Called on the component, not on its object. The pointer is not used again after this.
    Destroy(a);
    b->Owner().SetActive(false);
    cw->CancelInvoke();
    EXPECT_FALSE(cw->IsInvoking());
    // Six frames make 0.3 s, well past every 0.1 s wait, so a flag still false means the wait was
    // ended and not just late.
    env.Frames(5);
    EXPECT_FALSE(b->gameDone || b->realDone) << "routines stop when their object is deactivated";
    EXPECT_TRUE(b->invoked) << "a delayed call still comes to an inactive object";
    EXPECT_FALSE(cw->invoked);
    EXPECT_TRUE(cw->gameDone);
    // Its flag is never set, so it waits on; the routines of a and b are gone and c's two timed
    // ones have finished.
    EXPECT_EQ(W().RoutineCount(), 1u) << "only c's condition routine is left";
}

TEST_F(TimeScale, ARoutineCanStopItselfAndStartsNothingOnAnInactiveObject) {
    struct SelfStop : Component {
        RoutineId id = 0;
        int runs = 0;
        Routine Loop() {
            while (true) {
                ++runs;
                // The first run happens inside StartRoutine, before id has been assigned, so the
                // routine can stop itself from the second run on. StopRoutine returns here, and
                // the routine then suspends at the co_await and is not resumed: runs stays 2 over
                // four frames.
                if (runs == 2) StopRoutine(id);
                co_await NextFrame();
            }
        }
    };
    GameObject* go = W().CreateGameObject("s");
    auto* s = go->AddComponent<SelfStop>();
    s->id = s->StartRoutine(s->Loop());
    env.Frames(4);
    EXPECT_EQ(s->runs, 2);
    EXPECT_EQ(W().RoutineCount(), 0u);

    LogCapture log;
    go->SetActive(false);
    // An id of 0 means that nothing was started, and the refusal is logged as one error.
    EXPECT_EQ(s->StartRoutine(s->Loop()), 0u);
    EXPECT_EQ(log.Errors().size(), 1u);
}

}  // namespace
