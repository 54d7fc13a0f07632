// The heartbeat's loudness over Gruth's distance, and both cues falling silent while paused (and
// the running sound while the player is dead), restarting from the top of their clip.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "game/player/HeartBeating.h"
#include "game/player/PersonRun.h"
#include "game/player/Player.h"
#include "game/settings/SoundManager.h"
#include "tests/support/GameServices.h"
#include "tests/support/TestSupport.h"

using namespace engine;
using testing_support::FindObject;
using testing_support::FixturePath;
using testing_support::TestEngine;

namespace {

// Checks two player-bound sounds, the heartbeat and the footsteps, first as pure functions and
// then in a loaded scene. The static tests pin the formulas: loudness over distance, and step
// volume and pace over speed. The Cues fixture then runs frames and watches both AudioSources
// follow Gruth's distance, the sound setting, the player's movement, the time scale and the dead
// flag. The components react during a frame, so a test changes the world first, runs at least one
// frame and only then reads the sources.
TEST(HeartBeat, LoudnessGrowsAsGruthComesNearAndIsSilentFrom15Units) {
    struct Case {
        float volume, d, request;
    };
    // The request is volume x (15 - d), with d held to 0..15: 0.5 x (15 - 13) = 1. A distance of
    // -3 counts as 0 and gives 15, not 18, and 40 gives 0 rather than a negative value. The result
    // may exceed 1.
    for (Case c : {Case{0.5f, 0, 7.5f}, Case{0.5f, 13, 1.0f}, Case{0.5f, 14, 0.5f}, Case{0.5f, 15, 0},
                   Case{0.5f, 40, 0}, Case{1.0f, -3, 15}, Case{0.0f, 2, 0}})
        EXPECT_FLOAT_EQ(HeartBeating::VolumeAt(c.volume, c.d), c.request) << c.volume << " at " << c.d;
}

class Cues : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(env.Load("Cues"), nullptr);
        Time::SetTimeScale(1);
        heart = FindObject(env.World(), "HeartBeat")->GetComponent<HeartBeating>();
        run = FindObject(env.World(), "RunSound")->GetComponent<PersonRun>();
        gruth = &FindObject(env.World(), "gruth")->GetTransform();
        env.Frames(2);
    }
    // The time scale is static state and the pause test ends at 0.5, so it is put back for the
    // tests that follow.
    void TearDown() override { Time::SetTimeScale(1); }
    AudioSource& HeartSource() { return *heart->Source; }
    // `frames` frames with the player moving along x at `speed` metres a second.
    void RunFor(int frames, float speed) {
        Transform& body = FindObject(env.World(), "Player")->GetTransform();
        for (int i = 0; i < frames; ++i) {
            // Turns a speed into one frame's step, taking a frame as 0.02 s: 2.5 becomes 0.05
            // units. The move comes before the frame so that the frame sees it.
            body.SetPosition(body.Position() + Vector3{speed * 0.02f, 0, 0});
            env.Frames(1);
        }
    }
    AudioSource& RunSource() { return *run->Source; }

    TestEngine env{FixturePath("player")};
    // Must stay below env, which it is built from. Being a member, it is set up before SetUp loads
    // the scene.
    TestEngine& services = testing_support::AddGameServices(env);
    HeartBeating* heart = nullptr;
    PersonRun* run = nullptr;
    Transform* gruth = nullptr;
};

TEST_F(Cues, BothPlayFromTheStartAndFollowDistanceAndVolumeEachFrame) {
    EXPECT_TRUE(HeartSource().IsPlaying());
    EXPECT_TRUE(RunSource().IsPlaying());
    EXPECT_FLOAT_EQ(HeartSource().Volume, 0) << "Gruth is 20 units away";
    RunFor(20, PersonRun::RunSpeed);
    // Placed after the twenty frames, from where the heart is by then. The offset is along z while
    // RunFor moves along x, so even a 0.1 shift in the last frame changes the distance by less
    // than 0.001.
    gruth->SetPosition(heart->GetTransform().Position() + Vector3{0, 0, 14});
    SoundManager::Instance()->SetVolume(0.8f);
    RunFor(1, PersonRun::RunSpeed);
    EXPECT_NEAR(HeartSource().Volume, 0.8f, 0.01f) << "0.8 x (15 - 14)";
    EXPECT_FLOAT_EQ(RunSource().Volume, 0.8f) << "running";
}

TEST(Steps, HeardOnlyWhileMovingAndPacedByTheSpeed) {
    struct Case {
        float speed, volume, pace;
    };
    // The pace is speed / 5 held to 0.6..1.2: 3.5 gives 0.7, 2.5 would give 0.5 and is raised to
    // 0.6, 9 would give 1.8 and is cut to 1.2. The volume is not scaled by speed; it switches on
    // between 0.3 and 0.4.
    for (Case c : {Case{0, 0, 0.6f}, Case{0.3f, 0, 0.6f}, Case{0.4f, 0.5f, 0.6f}, Case{2.5f, 0.5f, 0.6f},
                   Case{3.5f, 0.5f, 0.7f}, Case{5, 0.5f, 1}, Case{9, 0.5f, 1.2f}}) {
        EXPECT_FLOAT_EQ(PersonRun::StepVolume(0.5f, c.speed), c.volume) << c.speed;
        EXPECT_FLOAT_EQ(PersonRun::StepPace(c.speed), c.pace) << c.speed;
    }
}

TEST_F(Cues, StepsFadeInWhileThePlayerMovesFadeOutWhenItStopsAndIgnoreBeingPutBack) {
    EXPECT_FLOAT_EQ(RunSource().Volume, 0) << "standing";
    RunFor(20, 2.5f);  // a crouch
    EXPECT_FLOAT_EQ(RunSource().Volume, 0.5f);
    EXPECT_FLOAT_EQ(RunSource().Pitch, PersonRun::MinPace);
    RunFor(20, 6);  // a run
    EXPECT_GT(RunSource().Pitch, 1.1f);
    RunFor(20, 0);
    EXPECT_FLOAT_EQ(RunSource().Volume, 0) << "stopped";
    Transform& body = FindObject(env.World(), "Player")->GetTransform();
    // 30 units within one 0.02 s frame would read as 1500 units a second; the measured speed must
    // still stay below MovingSpeed.
    body.SetPosition(body.Position() + Vector3{30, 0, 0});  // a restart puts the player back
    env.Frames(1);
    EXPECT_LT(run->Speed(), PersonRun::MovingSpeed);
    EXPECT_TRUE(RunSource().IsPlaying()) << "the source itself keeps playing, unheard";
}

TEST_F(Cues, ATimeScaleBelowATenthStopsThemAndAboveRestartsThemFromTheTop) {
    struct Step {
        float scale;
        bool playing;
    };
    // Exactly 0.1 neither pauses nor resumes.
    for (Step s : {Step{0.1f, true}, Step{0.05f, false}, Step{0.1f, false}, Step{0.0f, false}, Step{0.5f, true}}) {
        // The order of the steps matters, because the state carries over: 0.1 expects playing
        // after the normal scale but silence after 0.05.
        Time::SetTimeScale(s.scale);
        env.Frames(1);
        EXPECT_EQ(HeartSource().IsPlaying(), s.playing) << s.scale;
        EXPECT_EQ(RunSource().IsPlaying(), s.playing) << s.scale;
        EXPECT_EQ(heart->Paused(), !s.playing);
    }
    EXPECT_LT(HeartSource().PlaybackTime(), 0.05f) << "from the beginning of the clip";
}

TEST_F(Cues, TheRunningSoundIsSilentWhileThePlayerIsDeadAndStartsAgainOnRevival) {
    Player* player = FindObject(env.World(), "Player")->GetComponent<Player>();
    // Only the flag is set, with no attack played out, so the running sound has to react to the
    // flag itself.
    player->dead = true;
    env.Frames(3);
    EXPECT_FALSE(RunSource().IsPlaying());
    EXPECT_TRUE(HeartSource().IsPlaying()) << "the heart beats on";
    player->dead = false;
    env.Frames(1);
    EXPECT_TRUE(RunSource().IsPlaying());
    EXPECT_LT(RunSource().PlaybackTime(), 0.05f);
}

}  // namespace
