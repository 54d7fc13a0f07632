// The loading queue: progress, the trailing bar, pauses, testing processes, the error lines.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/render/QualitySettings.h"
#include "game/loader/SceneLoader.h"
#include "tests/game/loader/ProgressSteps.h"
#include "tests/support/TestSupport.h"

using namespace engine;
using Studio::Loader::ITestingProcess;
using Studio::Loader::SceneLoader;
using testing_support::FixturePath;
using testing_support::TestEngine;
using State = SceneLoader::LoaderState;

namespace {

// Drives SceneLoader by hand: a test queues loads, unloads, pauses and testing processes, steps
// frames, and compares progress, bar, queue, canvas and log. Progress jumps when a process ends,
// and the bar trails behind it. The screen closes once the bar passes 0.99, while processes still
// queued are worked on afterwards. FakeTest only counts its starts, so its process stays at the
// head until the test passes the same object to TestingEnded. The Loader fixture starts from the
// Bare scene with the loader asleep.
struct FakeTest : ITestingProcess {
    int begun = 0;
    void BeginTest() override { ++begun; }
};

class Loader : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT in SetUp keeps the test body from running, so the tests can use the
        // loader without checking for null.
        ASSERT_NE(env.Load("Bare"), nullptr);
        loader = SceneLoader::Instance();
        ASSERT_NE(loader, nullptr);
    }
    // Frames until the loader sleeps; the progress value after each process end.
    std::vector<float> RunToSleep(int limit = 200) {
        // The value at the time of the call is the first entry, so a run begun right after
        // queueing starts its list with 0.1.
        std::vector<float> seen{loader->Progress()};
        // The limit keeps a loading that never closes from hanging the test. Reaching it is not
        // reported here, so callers compare the steps or the state.
        for (int i = 0; i < limit && loader->CurrentState() == State::Loading; ++i) {
            env.Frames(1);
            if (loader->Progress() != seen.back()) seen.push_back(loader->Progress());
        }
        return seen;
    }
    // Reads the Canvas component's own switch; the LoadingCanvas object has to be present in the
    // world.
    bool CanvasOn() { return env.World().Find("LoadingCanvas")->GetComponent<Canvas>()->Enabled(); }
    TestEngine env{FixturePath("loader")};
    SceneLoader* loader = nullptr;
};

TEST_F(Loader, TheFirstStepRunsBeforeTheProcessIsQueuedAndTwoLoadsShareOneLoading) {
    EXPECT_FALSE(CanvasOn());
    loader->LoadScene("Room1", LoadSceneMode::Additive);
    EXPECT_EQ(loader->CurrentState(), State::Loading);
    EXPECT_TRUE(CanvasOn());
    // Progress is already 0.1 and the bar has gone a tenth of the way there, all inside the
    // LoadScene call and before any frame.
    EXPECT_NEAR(loader->BarValue(), 0.01f, 1e-6) << "the first step moved the bar from 0 with an empty queue";
    EXPECT_EQ(loader->CurrentProcess(), nullptr);
    loader->LoadScene("Room2", LoadSceneMode::Additive);
    EXPECT_EQ(loader->QueuedCount(), 2u);
    EXPECT_NEAR(loader->BarValue(), 0.01f, 1e-6) << "the second call does not restart the loading";
    env.Frames(1);
    ASSERT_NE(loader->CurrentProcess(), nullptr) << "the head starts at the end of the frame";
    EXPECT_EQ(loader->CurrentProcess()->Scene(), "Room1");
    // Both loads belong to one loading, so each takes half of the 0.9 that is left: 0.1, 0.55,
    // 1.0.
    ExpectSteps(RunToSleep(), {0.1f, 0.55f, 1.0f});
    EXPECT_FALSE(CanvasOn());
    EXPECT_NE(env.World().FindScene("Room2"), nullptr);
}

TEST_F(Loader, FourProcessesShareTheDistanceInEqualSteps) {
    loader->LoadScene("Room1", LoadSceneMode::Additive);
    loader->LoadScene("Room2", LoadSceneMode::Additive);
    // Queued behind the load of the same room. The unload can only succeed if the queue is worked
    // in order, which the missing Room1 at the end confirms.
    loader->UnloadScene("Room1");
    loader->MakePause(0);
    // The 0.9 after the first 0.1 is split by four, 0.225 for each process, and a pause of zero
    // length counts like the others.
    ExpectSteps(RunToSleep(), {0.1f, 0.325f, 0.55f, 0.775f, 1.0f});
    EXPECT_EQ(env.World().FindScene("Room1"), nullptr);
    EXPECT_EQ(loader->QueuedCount(), 0u);
}

TEST_F(Loader, TheBarPassesPoint99OnThe29thFrameFromASettled08) {
    FakeTest t;
    loader->RegisterTesting(&t);
    // Gives the process time to reach the head and begin before the bar is set, so that ending it
    // is what sends progress to 1.
    env.Frames(3);
    ASSERT_EQ(t.begun, 1);
    loader->loadingSlider->SetValue(0.8f);
    loader->TestingEnded(&t);
    ASSERT_FLOAT_EQ(loader->Progress(), 1.0f);
    int frames = 0;
    while (loader->BarValue() < 0.99f && frames < 100) {
        env.Frames(1);
        ++frames;
    }
    // Closing a tenth of the gap each frame fits this count: the gap of 0.2 is about 0.0105 after
    // 28 frames and 0.0094 after 29, which is the first below 0.01.
    EXPECT_EQ(frames, 29);
    EXPECT_EQ(loader->CurrentState(), State::Loading);
    // The screen closes one frame after the bar has passed 0.99, not in the same frame.
    env.Frames(1);
    EXPECT_EQ(loader->CurrentState(), State::Sleep);
}

// A full bar does not uncover a view the renderer has not drawn whole yet (a program it waits
// for): the screen stays up, however long, and closes at the end of the first whole frame.
TEST_F(Loader, AFullBarWaitsForTheViewBehindTheScreenToBeWhole) {
    loader->fillWhenDone = true;
    loader->LoadScene("Room1", LoadSceneMode::Additive);
    QualitySettings::SetHeldBack(true);
    EXPECT_TRUE(QualitySettings::Covered());
    // Sixty frames are ample for the load to end and the bar to fill, so from here on only the
    // held-back view keeps the screen up.
    env.Frames(60);
    EXPECT_EQ(loader->QueuedCount(), 0u);
    EXPECT_GE(loader->BarValue(), 0.99f);
    EXPECT_EQ(loader->CurrentState(), State::Loading) << "the view is not whole: the screen stays";
    EXPECT_TRUE(CanvasOn());
    QualitySettings::SetHeldBack(false);
    env.Frames(1);
    EXPECT_EQ(loader->CurrentState(), State::Sleep);
    EXPECT_FALSE(CanvasOn());
    EXPECT_FALSE(QualitySettings::Covered()) << "the view is seen again: nothing may be left out of it";
}

TEST_F(Loader, FillWhenDoneFillsTheBarOnceNothingIsLeftButEasesWhileProcessesRemain) {
    loader->fillWhenDone = true;
    FakeTest t;
    loader->RegisterTesting(&t);
    env.Frames(3);
    ASSERT_EQ(t.begun, 1);
    loader->loadingSlider->SetValue(0.8f);
    // A pause queued behind the test: progress reaches 1 with the queue not yet empty.
    loader->MakePause(0);
    loader->TestingEnded(&t);
    env.Frames(1);
    // Easing from 0.8 towards 1 reaches about 0.82 in one frame; a jump to full would mean that
    // the queued pause was ignored.
    EXPECT_LT(loader->BarValue(), 0.99f) << "a process still queued: the bar eases";
    EXPECT_EQ(loader->CurrentState(), State::Loading);
    int frames = 0;
    while (loader->CurrentState() == State::Loading && frames < 100) {
        env.Frames(1);
        ++frames;
    }
    // Easing alone would need 29 frames from 0.8, so three or fewer can only come from the fill.
    EXPECT_LE(frames, 3) << "once the pause ended the bar filled and the screen closed";
    EXPECT_EQ(loader->QueuedCount(), 0u);
}

TEST_F(Loader, APauseIsMeasuredFromTheStartOfTheLoading) {
    // Frames are 0.02 s: one second is 50 frames after the loading began.
    loader->MakePause(1);
    int frames = 0;
    while (loader->QueuedCount() > 0 && frames < 100) {
        env.Frames(1);
        ++frames;
    }
    EXPECT_EQ(frames, 50) << "ended in the frame in which one second had passed";

    // A pause behind work that already took longer ends in the first frame after it starts.
    loader->LoadScene("Room1", LoadSceneMode::Additive);
    FakeTest slow;
    loader->RegisterTesting(&slow);
    loader->MakePause(0.5f);
    // Forty frames are 0.8 s, already more than the 0.5 s of the pause waiting behind this
    // process.
    env.Frames(40);
    loader->TestingEnded(&slow);
    env.Frames(1);  // the pause starts at the end of this frame
    ASSERT_TRUE(loader->Paused());
    // If the pause were timed from its own start it would last another 25 frames; one is enough
    // here.
    env.Frames(1);
    EXPECT_FALSE(loader->Paused());
}

TEST_F(Loader, TestingProcessesBeginOnceAtTheHeadAndEndOnlyThemselves) {
    FakeTest a, b;
    LogCapture log;
    loader->RegisterTesting(&a);
    loader->RegisterTesting(&b);
    env.Frames(2);
    EXPECT_EQ(a.begun, 1);
    EXPECT_EQ(b.begun, 0);
    // Process b is queued but not at the head, so this notice must change nothing: it is logged
    // and both entries stay.
    loader->TestingEnded(&b);
    EXPECT_EQ(log.Count("Unknown TestingProcess was ended!"), 1);
    EXPECT_EQ(loader->QueuedCount(), 2u);
    loader->TestingEnded(&a);
    // Ending a only frees the head; b begins in the frame that follows.
    env.Frames(1);
    EXPECT_EQ(b.begun, 1);
    EXPECT_EQ(a.begun, 1);
}

TEST_F(Loader, NoticesThatEndNothingAreLogged) {
    LogCapture log;
    env.Load("Room1", LoadSceneMode::Additive);  // straight through the engine, not the loader
    EXPECT_EQ(log.Count("Unknown scene was loaded!"), 0) << "the loader has not registered yet";
    loader->LoadScene("Room2", LoadSceneMode::Additive);
    // Room3 and Room1 bypass the loader while it is busy with Room2. Their notices reach it, match
    // nothing it is waiting for, and must not end the Room2 load.
    env.Get().Scenes().LoadSceneAsync("Room3", LoadSceneMode::Additive);
    env.Get().Scenes().UnloadSceneAsync("Room1");
    env.Frames(1);
    EXPECT_EQ(log.Count("Unknown scene was loaded!"), 1);
    EXPECT_EQ(log.Count("Unknown scene was unloaded!"), 1);
    RunToSleep();
    EXPECT_NE(env.World().FindScene("Room2"), nullptr) << "the current load went on";
}

TEST_F(Loader, AQueueOfTwoOrMoreAfterProgressReachedOneIsAQueueError) {
    FakeTest t;
    loader->RegisterTesting(&t);
    env.Frames(1);
    loader->TestingEnded(&t);
    // No distance is left to share out from here, so the three loads queued next cannot add any
    // progress.
    ASSERT_FLOAT_EQ(loader->Progress(), 1.0f);
    LogCapture log;
    loader->LoadScene("Room1", LoadSceneMode::Additive);
    loader->LoadScene("Room2", LoadSceneMode::Additive);
    loader->LoadScene("Room3", LoadSceneMode::Additive);
    env.Frames(3);
    EXPECT_EQ(log.Count("Queue error!"), 1);
    EXPECT_FLOAT_EQ(loader->Progress(), 1.0f) << "progress never grows past 1";
}

TEST_F(Loader, ProcessesLeftWhenTheScreenHidesAreStillWorkedToTheEnd) {
    FakeTest t, late;
    loader->RegisterTesting(&t);
    env.Frames(1);
    loader->TestingEnded(&t);  // progress 1: the screen goes as soon as the bar passes 0.99
    // Queued after progress reached 1, so these two do not hold the bar back and the screen closes
    // over them.
    loader->RegisterTesting(&late);
    loader->LoadScene("Room2", LoadSceneMode::Additive);
    int frames = 0;
    while (loader->CurrentState() == State::Loading && frames++ < 100) env.Frames(1);
    ASSERT_EQ(loader->CurrentState(), State::Sleep);
    EXPECT_FALSE(CanvasOn());
    EXPECT_EQ(late.begun, 1);
    // The two are late, begun but not ended, and Room2, which waits behind it.
    EXPECT_EQ(loader->QueuedCount(), 2u) << "the bar outran the queue";
    LogCapture log;
    // Ending late lets Room2 load while the loader sleeps, and the canvas must stay off
    // throughout.
    loader->TestingEnded(&late);
    env.Frames(3);
    EXPECT_TRUE(log.Errors().empty()) << log.Errors()[0];
    EXPECT_EQ(loader->QueuedCount(), 0u);
    EXPECT_NE(env.World().FindScene("Room2"), nullptr);
    EXPECT_FALSE(CanvasOn());
}

// A testing process that is also a component, so it dies with its GameObject while the loader
// still has it queued.
struct TestOnAnObject : Component, ITestingProcess {
    void BeginTest() override {}
};

TEST_F(Loader, AProcessDestroyedBeforeItsTurnCountsAsEndedSoTheScreenStillCloses) {
    FakeTest first;
    loader->RegisterTesting(&first);
    GameObject* holder = env.World().CreateGameObject("Doomed");
    loader->RegisterTesting(holder->AddComponent<TestOnAnObject>());
    env.Frames(1);
    Destroy(holder);
    // Lets the destruction go through while first still holds the head, so the loader meets a dead
    // entry when its turn comes.
    env.Frames(1);
    LogCapture log;
    loader->TestingEnded(&first);
    std::vector<float> steps = RunToSleep();
    EXPECT_EQ(log.Count("TestingProcess was destroyed before it could run"), 1);
    EXPECT_FLOAT_EQ(loader->Progress(), 1.0f) << "the skipped process took its share";
    EXPECT_LT(steps.size(), 4u);
    EXPECT_EQ(loader->CurrentState(), State::Sleep) << "closed by the bar, long before the timeout";
    EXPECT_EQ(log.Count("Scene loading timeout!"), 0);
}

// Uses its own engine because the fixture's frames are far too short: at 1000 s a frame, 15 frames
// make 15000 s.
TEST(LoaderTimeout, ALoadingWhoseProcessesNeverEndGivesUpAfter15000Seconds) {
    TestEngine env(FixturePath("loader"), 1000.0);
    // Raises the cap on a frame's time so that the full 1000 s are counted.
    Time::SetMaximumDeltaTime(1000);
    ASSERT_NE(env.Load("Bare"), nullptr);
    SceneLoader* loader = SceneLoader::Instance();
    FakeTest never;
    LogCapture log;
    loader->RegisterTesting(&never);
    env.Frames(15);
    EXPECT_EQ(loader->CurrentState(), State::Loading) << "15000 s have not passed yet";
    EXPECT_EQ(log.Count("Scene loading timeout!"), 0);
    // Two more frames bring the total to 17000 s, past the limit.
    env.Frames(2);
    EXPECT_EQ(loader->CurrentState(), State::Sleep);
    EXPECT_EQ(log.Count("Scene loading timeout!"), 1);
}

}  // namespace
