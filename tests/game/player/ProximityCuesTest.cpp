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

TEST(HeartBeat, LoudnessGrowsAsGruthComesNearAndIsSilentFrom15Units) {
    struct Case {
        float volume, d, request;
    };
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
    void TearDown() override { Time::SetTimeScale(1); }
    AudioSource& HeartSource() { return *heart->Source; }
    AudioSource& RunSource() { return *run->Source; }

    TestEngine env{FixturePath("player")};
    TestEngine& services = testing_support::AddGameServices(env);
    HeartBeating* heart = nullptr;
    PersonRun* run = nullptr;
    Transform* gruth = nullptr;
};

TEST_F(Cues, BothPlayFromTheStartAndFollowDistanceAndVolumeEachFrame) {
    EXPECT_TRUE(HeartSource().IsPlaying());
    EXPECT_TRUE(RunSource().IsPlaying());
    EXPECT_FLOAT_EQ(HeartSource().Volume, 0) << "Gruth is 20 units away";
    gruth->SetPosition(heart->GetTransform().Position() + Vector3{0, 0, 14});
    SoundManager::Instance()->SetVolume(0.8f);
    env.Frames(1);
    EXPECT_NEAR(HeartSource().Volume, 0.8f, 0.01f) << "0.8 x (15 - 14)";
    EXPECT_FLOAT_EQ(RunSource().Volume, 0.8f);
}

TEST_F(Cues, ATimeScaleBelowATenthStopsThemAndAboveRestartsThemFromTheTop) {
    struct Step {
        float scale;
        bool playing;
    };
    // Exactly 0.1 neither pauses nor resumes.
    for (Step s : {Step{0.1f, true}, Step{0.05f, false}, Step{0.1f, false}, Step{0.0f, false}, Step{0.5f, true}}) {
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
