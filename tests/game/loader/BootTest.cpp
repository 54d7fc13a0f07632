// The boot from the first scene, on a first launch (with the benchmark) and later ones.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Time.h"
#include "engine/render/QualitySettings.h"
#include "game/loader/LoadingGearRotator.h"
#include "game/loader/LoadingRingRotator.h"
#include "game/loader/SceneLoader.h"
#include "game/settings/QualityManager.h"
#include "tests/game/loader/ProgressSteps.h"
#include "tests/support/TestSupport.h"

using namespace engine;
using Studio::Loader::SceneLoader;
using testing_support::FixturePath;
using testing_support::TestEngine;

namespace {

// Frames as long as the applied quality level makes them: 64 fps at every level.
class SteadyClock final : public IClock {
public:
    // Time moves with each reading, not with real time. A step of 1/64 s is exact in binary, so
    // sums of steps carry no rounding error and the timing line in the log can be compared as
    // text.
    double Now() override { return t += 1.0 / 64; }
    double t = 0;
};

// Returns the progress values in the order they were seen, without repeats. The loader exists only
// once the first frame has run the scene, so it is fetched after that frame. Progress is sampled
// once a frame, so two changes within one frame would show as a single step.
std::vector<float> BootProgress(TestEngine& env, int frames) {
    auto op = env.Get().Scenes().LoadSceneAsync("FirstScene");
    env.Frames(1);
    SceneLoader* loader = SceneLoader::Instance();
    std::vector<float> seen{loader->Progress()};
    for (int i = 0; i < frames; ++i) {
        env.Frames(1);
        if (loader->Progress() != seen.back()) seen.push_back(loader->Progress());
    }
    return seen;
}

TEST(Boot, TheFirstLaunchRunsTheBenchmarkBehindAPauseAndThenLoadsTheGame) {
    TestEngine env(FixturePath("loader"), std::make_unique<SteadyClock>());
    LogCapture log;
    // The first step covers 0.3, a third of the 0.9 left after 0.1. The remaining 0.6 is then
    // covered in three steps of 0.2.
    ExpectSteps(BootProgress(env, 400), {0.1f, 0.4f, 0.6f, 0.8f, 1.0f});
    World& w = env.World();
    EXPECT_NE(w.FindScene("MainLocation"), nullptr);
    EXPECT_NE(w.FindScene("MainGameScene"), nullptr) << "the game scene is loaded even after the screen hid";
    EXPECT_EQ(w.FindScene("TestGraphicScene"), nullptr) << "the benchmark unloads its own scene";
    EXPECT_EQ(w.FindScene("FirstScene"), nullptr);
    EXPECT_NE(w.Find("Loader"), nullptr) << "the loader outlives its first scene";
    EXPECT_EQ(SceneLoader::Instance()->CurrentState(), SceneLoader::LoaderState::Sleep);
    EXPECT_EQ(SceneLoader::Instance()->QueuedCount(), 0u);
    // The fallback of -1 makes a missing key fail the check instead of passing as a real level.
    EXPECT_EQ(env.Get().Prefs().GetInt("LastQualityPresetKey", -1), 4) << "every preset reached 64 fps";
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 4);
    // The benchmark starts when the one-second pause from the loading's start has ended;
    // the first preset's timing after its five untimed frames.
    EXPECT_EQ(log.Count("16/ (1.359375 - 1.109375) = 64"), 1) << "the first preset's timing line";
    EXPECT_TRUE(log.Errors().empty()) << log.Errors()[0];
}

TEST(Boot, TheFirstLaunchsLoadingScreenDrawsAtTheCheapestLevelUntilTheBenchmarkAppliesItsFirstPreset) {
    TestEngine env(FixturePath("loader"), std::make_unique<SteadyClock>());
    // Starting from level 3 makes the later 0 meaningful, as it shows that the loading lowered the
    // level. The log capture begins after this call, so the count below covers the boot alone.
    QualitySettings::SetQualityLevel(3, true);
    LogCapture log;
    env.Load("FirstScene");
    env.Frames(2);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    EXPECT_EQ(log.Count("SetQualityLevel"), 0) << "no preset is applied before the benchmark's";
}

TEST(Boot, LaterLaunchesGoStraightToTheGameWithTheStoredPreset) {
    TestEngine env(FixturePath("loader"));
    // Stored before the scene loads, because the boot chooses between benchmark and game from this
    // value.
    env.Get().Prefs().SetInt("LastQualityPresetKey", 1);
    LogCapture log;
    // Two steps of 0.45 share the 0.9 left after 0.1, against four steps when the benchmark runs.
    ExpectSteps(BootProgress(env, 200), {0.1f, 0.55f, 1.0f});
    EXPECT_TRUE(log.Contains("SetQualityLevel 1"));
    EXPECT_EQ(Application::TargetFrameRate(), 60);
    EXPECT_EQ(log.Count("16/"), 0) << "no benchmark";
    EXPECT_NE(env.World().FindScene("MainGameScene"), nullptr);
    EXPECT_TRUE(log.Errors().empty()) << log.Errors()[0];
}

TEST(Boot, AStoredPresetThatCannotBeUsedCountsAsAbsentAndTheBenchmarkRuns) {
    // One integer that is no level and two values of the wrong type. The float must not be cut
    // down to 2, or the benchmark would be skipped.
    const std::vector<std::function<void(Preferences&)>> unusable = {
        [](Preferences& p) { p.SetInt("LastQualityPresetKey", -1); },
        [](Preferences& p) { p.SetString("LastQualityPresetKey", "high"); },
        [](Preferences& p) { p.SetFloat("LastQualityPresetKey", 2.7f); },
    };
    for (size_t i = 0; i < unusable.size(); ++i) {
        // Each case gets its own engine, so the preset stored by one benchmark run does not decide
        // the next case.
        TestEngine env(FixturePath("loader"), std::make_unique<SteadyClock>());
        unusable[i](env.Get().Prefs());
        ExpectSteps(BootProgress(env, 400), {0.1f, 0.4f, 0.6f, 0.8f, 1.0f});
        EXPECT_EQ(env.Get().Prefs().GetInt("LastQualityPresetKey", -1), 4) << "case " << i << ": a usable one is stored";
        EXPECT_NE(env.World().FindScene("MainGameScene"), nullptr) << "case " << i;
    }
}

TEST(LoadingWidgets, TheGearStepsOneToothAtATimeAndTheRingTurnsSmoothlyOnUnscaledTime) {
    TestEngine env(FixturePath("loader"), 0.25);
    env.Load("FirstScene");
    // With scaled time stopped, the widgets can only turn if they read unscaled time.
    Time::SetTimeScale(0);
    GameObject* gear = env.World().Find("Gear");
    auto* g = gear->GetComponent<Studio::UI::LoadingGearRotator>();
    EXPECT_FLOAT_EQ(g->Angle(), 45);
    Quaternion before = gear->GetTransform().LocalRotation();
    env.Frames(4);  // one second
    EXPECT_NEAR(Quaternion::Angle(before, gear->GetTransform().LocalRotation()), 45, 1e-3);

    GameObject* ringObj = env.World().CreateGameObject("Ring");
    ringObj->AddComponent<RectTransform>();
    ringObj->AddComponent<Studio::UI::LoadingRingRotator>();
    env.Frames(1);  // started; the next frame turns it
    before = ringObj->GetTransform().LocalRotation();
    env.Frames(1);
    // A frame is 0.25 s, so 75 degrees a frame means 300 degrees a second.
    EXPECT_NEAR(Quaternion::Angle(before, ringObj->GetTransform().LocalRotation()), 75, 1e-3);

    // A frame longer than the step time still turns the gear one tooth; inverse turns the other way.
    g->rotateTime = 0.1f;
    g->inverse = true;
    // Called by hand so that the step angle is worked out again from the changed fields; it turns
    // from 45 to -45.
    g->Awake();
    EXPECT_FLOAT_EQ(g->Angle(), -45);
    Quaternion start = gear->GetTransform().LocalRotation();
    // The 0.25 s frame would hold two steps of 0.1 s, yet only one may be taken.
    env.Frames(1);
    EXPECT_NEAR(Quaternion::Angle(start, gear->GetTransform().LocalRotation()), 45, 1e-3);
    // Quaternion::Angle has no sign, so the check above would pass for either direction. This one
    // settles it: a second +45 step would have left z at 90.
    EXPECT_NEAR(gear->GetTransform().LocalEulerAngles().z, 0, 1e-3) << "back where it was before the +45 step";
}

}  // namespace
