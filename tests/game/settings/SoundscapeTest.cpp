// What plays under the real game scene, headless: the menu's theme, the room beds by where the
// player stands, the chase's sting and calm bed, "he is near" and the laugh; the heartbeat's
// numbers as the scene sets them, and the heartbeat rising in a recorded mix as Gruth comes in.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "app/Services.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/WavFile.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "game/enemy/Gruth.h"
#include "game/flow/GameplayManager.h"
#include "game/items/Item.h"
#include "game/items/ItemManager.h"
#include "game/items/PickupNotice.h"
#include "game/player/HeartBeating.h"
#include "game/player/HeartVignette.h"
#include "game/player/Player.h"
#include "game/player/SprayMist.h"
#include "game/settings/SoundManager.h"
#include "game/settings/Soundscape.h"
#include "tests/support/GameServices.h"
#include "tests/support/TestSupport.h"

using namespace engine;
using testing_support::FindObject;
using testing_support::TempFolder;
using testing_support::TestEngine;

namespace {

bool Plays(const Handle<AudioSource>& s) { return s && s->IsPlaying() && s->EffectiveVolume() > 0; }

bool PlaysClip(const std::string& name) {
    for (AudioSource* s : AudioSource::All())
        if (s->IsPlaying() && s->Clip && s->Clip->Name().find(name) != std::string::npos) return true;
    return false;
}

class GameSound : public ::testing::Test {
protected:
    // `recording`: the mix goes to that WAV file instead of the null device.
    void Open(const std::string& recording = {}) {
        CommandLine headless;
        headless.headless = true;
        headless.recordAudio = recording;
        std::vector<std::string> errors;
        ASSERT_EQ(InstallServices(env.Get(), headless, errors, nullptr), 0);
        testing_support::Options().layout = 417;
        ASSERT_NE(env.Load("MainLocation"), nullptr);
        ASSERT_NE(env.Load("MainGameScene", LoadSceneMode::Additive), nullptr);
        env.Frames(1);
        gm = GameplayManager::Instance();
        ASSERT_TRUE(gm && gm->Gruth && gm->Player);
        scape = First<Soundscape>();
        heart = First<HeartBeating>();
        ASSERT_TRUE(scape && heart);
    }
    void TearDown() override { Time::SetTimeScale(1); }
    template <typename T>
    T* First() {
        for (Scene* s : env.World().OpenScenes())
            for (auto& o : s->Objects())
                if (T* c = o->GetComponentInChildren<T>(true)) return c;
        return nullptr;
    }
    void StartRun() {
        ASSERT_TRUE(Button::PressByName("StartButton"));
        env.Frames(1);
        ASSERT_TRUE(Button::PressByName("SkipButton"));
        ASSERT_TRUE(gm->GameRunning());
    }
    void PutPlayer(Vector3 at) { gm->Player->GetTransform().SetPosition(at); }

    TestEngine env{std::string(GRUTH_ASSETS_DIR) + "/scenes"};
    GameplayManager* gm = nullptr;
    Soundscape* scape = nullptr;
    HeartBeating* heart = nullptr;
};

TEST_F(GameSound, TheHeartbeatIsSilentFarOffAndGrowsToTheGamesVolumeAsGruthComesIn) {
    Open();
    // The scene's numbers at the default volume: distance (m) and the volume asked of the source.
    struct Row {
        float d, request;
    };
    for (Row r : {Row{20, 0}, Row{10, 0}, Row{9, 0.0588f}, Row{7, 0.1765f}, Row{5, 0.2941f}, Row{3, 0.4118f},
                  Row{1.5f, 0.5f}, Row{0, 0.5882f}})
        EXPECT_NEAR(HeartBeating::VolumeAt(0.5f, r.d, heart->Range, heart->Gain), r.request, 1e-3f) << r.d << " m";
    // The same through the component, on the player, with Gruth standing still at those distances.
    StartRun();
    gm->Gruth->StopGame();
    Vector3 ear = heart->GetTransform().Position();
    float last = -1;
    for (float d : {12.0f, 9.0f, 6.0f, 3.0f, 1.5f}) {
        gm->Gruth->GetTransform().SetPosition(ear + Vector3{d, 0, 0});
        env.Frames(1);
        EXPECT_GT(heart->Source->Volume, last) << d << " m";
        last = heart->Source->Volume;
    }
    EXPECT_NEAR(last, SoundManager::Instance()->GetVolume(), 0.03f);
}

TEST(HeartRim, DarkensWithClosenessAndSwellsOnEachBeat) {
    struct Case {
        float closeness, beat, alpha;
    };
    for (Case c : {Case{0, 0, 0}, Case{1, 0.8f, 0.45f}, Case{1, 0, 0.6f}, Case{0.5f, 0.8f, 0.225f}, Case{3, 0.8f, 0.45f},
                   Case{-1, 0, 0}})
        EXPECT_NEAR(HeartVignette::AlphaAt(0.6f, c.closeness, c.beat), c.alpha, 0.01f) << c.closeness << " " << c.beat;
    EXPECT_GT(HeartVignette::AlphaAt(0.6f, 1, HeartVignette::DubAt), 0.57f) << "the second beat swells too";
}

TEST_F(GameSound, TheRimIsClearInTheMenuAndThePauseAndDarkWithGruthAtHand) {
    Open();
    HeartVignette* rim = First<HeartVignette>();
    ASSERT_TRUE(rim && rim->image);
    gm->Gruth->GetTransform().SetPosition(heart->GetTransform().Position() + Vector3{1.5f, 0, 0});
    env.Frames(2);
    EXPECT_FLOAT_EQ(rim->image->Color.a, 0) << "main menu";
    StartRun();
    gm->Gruth->StopGame();
    gm->Gruth->GetTransform().SetPosition(heart->GetTransform().Position() + Vector3{1.5f, 0, 0});
    env.Frames(2);
    EXPECT_GT(rim->image->Color.a, 0.4f);
    gm->Gruth->GetTransform().SetPosition(heart->GetTransform().Position() + Vector3{12, 0, 0});
    env.Frames(2);
    EXPECT_FLOAT_EQ(rim->image->Color.a, 0) << "Gruth beyond the heart's range";
    gm->Gruth->GetTransform().SetPosition(heart->GetTransform().Position() + Vector3{1.5f, 0, 0});
    Time::SetTimeScale(0);
    env.Frames(2);
    EXPECT_FLOAT_EQ(rim->image->Color.a, 0) << "paused";
}

TEST_F(GameSound, TakingAnItemFlashesAndShowsItsNameForAMoment) {
    Open();
    StartRun();
    gm->Gruth->StopGame();
    PickupNotice* notice = PickupNotice::Instance();
    ASSERT_TRUE(notice && notice->flash && notice->label);
    EXPECT_FLOAT_EQ(notice->flash->Color.a, 0);
    EXPECT_FLOAT_EQ(notice->label->Color.a, 0);
    Item* key = nullptr;
    for (Scene* sc : env.World().OpenScenes())
        for (auto& o : sc->Objects()) {
            std::vector<Item*> items;
            o->GetComponentsInChildren(items, true);
            for (Item* i : items)
                if (!key && i->Type() == ItemManager::ItemType::KeyBlue && !i->IsHide()) key = i;
        }
    ASSERT_NE(key, nullptr);
    key->Interact();
    ASSERT_TRUE(key->IsHide()) << "taken";
    EXPECT_EQ(notice->label->GetText(), "Blue key");
    EXPECT_GT(notice->flash->Color.a, 0.3f);
    env.Frames(25);  // half a second
    EXPECT_FLOAT_EQ(notice->flash->Color.a, 0) << "the flash is short";
    EXPECT_FLOAT_EQ(notice->label->Color.a, 1);
    env.Frames(100);
    EXPECT_FLOAT_EQ(notice->label->Color.a, 0) << "the name is gone after 2.3 s";
}

TEST_F(GameSound, SprayingGruthHissesAndCloudsTheViewForAMoment) {
    Open();
    StartRun();
    SprayMist* mist = First<SprayMist>();
    ASSERT_TRUE(mist && mist->image && mist->hiss);
    env.Frames(2);
    EXPECT_FLOAT_EQ(mist->image->Color.a, 0);
    gm->Gruth->Stun(3);
    env.Frames(1);
    EXPECT_GT(mist->image->Color.a, 0.6f);
    EXPECT_TRUE(mist->hiss->IsPlaying());
    env.Frames(40);  // 0.8 s
    EXPECT_GT(mist->image->Color.a, 0.1f);
    EXPECT_LT(mist->image->Color.a, 0.3f) << "thinning";
    env.Frames(50);
    EXPECT_FLOAT_EQ(mist->image->Color.a, 0) << "gone before Gruth comes to";
    EXPECT_EQ(gm->Gruth->CurrentState(), Gruth::GruthState::Stun);
}

TEST_F(GameSound, TheMenuPlaysItsThemeAndTheRunItsRoomBeds) {
    Open();
    env.Frames(100);  // the theme fades in
    EXPECT_TRUE(Plays(scape->menuMusic));
    EXPECT_NEAR(scape->menuMusic->Volume, scape->MenuLevel * SoundManager::Instance()->GetVolume(), 1e-3f);
    StartRun();
    gm->Gruth->StopGame();
    // Where the player stands, and which bed is heard there (the outside bed out of every room).
    struct Place {
        Vector3 at;
        const char* bed;
    };
    Handle<AudioSource> garage = scape->rooms[0], house = scape->rooms[1];
    for (Place p : {Place{{9.3f, 0.9f, 1.6f}, "house"}, Place{{23, 0.9f, 4}, "garage"},
                    Place{{10, 0.9f, -6}, "outside"}, Place{{10, 4.1f, 10}, "house"}}) {
        PutPlayer(p.at);
        env.Frames(150);  // the old bed fades out, the new one in
        std::string bed = p.bed;
        EXPECT_EQ(Plays(house), bed == "house") << bed;
        EXPECT_EQ(Plays(garage), bed == "garage") << bed;
        EXPECT_EQ(Plays(scape->outsideBed), bed == "outside") << bed;
        EXPECT_FALSE(Plays(scape->menuMusic));
    }
    // Pausing silences every bed; going on brings the room's back.
    Time::SetTimeScale(0);
    env.Frames(20);
    EXPECT_FALSE(Plays(house));
    Time::SetTimeScale(1);
    env.Frames(100);
    EXPECT_TRUE(Plays(house));
    // The volume setting moves the beds with it.
    SoundManager::Instance()->SetVolume(1);
    env.Frames(1);
    EXPECT_NEAR(house->Volume, scape->BedLevel, 1e-3f);
}

TEST_F(GameSound, AChaseStingsHeIsNearIsSaidOnceAndGruthLaughsWhenItLosesThePlayer) {
    Open();
    StartRun();
    ::Gruth* g = gm->Gruth.Get();
    g->EndGrace();  // Gruth hunts from the start
    PutPlayer({2, 4.1f, 13});
    g->GetTransform().SetPosition({18, 0.95f, 1.5f});
    env.Frames(5);
    ASSERT_NE(g->CurrentState(), Gruth::GruthState::Run) << "20 m apart, out of sight and earshot";
    EXPECT_FALSE(Plays(scape->chaseSting));
    EXPECT_FALSE(scape->NearSaid());
    // Gruth hears the player within earshot: the chase's sting, and he is near.
    PutPlayer(g->GetTransform().Position() + Vector3{0, 0, 3.5f});
    ASSERT_GE(env.FramesUntil([&] { return g->CurrentState() == Gruth::GruthState::Run; }, 10), 0);
    env.Frames(1);
    EXPECT_TRUE(Plays(scape->chaseSting));
    EXPECT_TRUE(scape->NearSaid());
    EXPECT_TRUE(PlaysClip("he_is_near"));
    // The player gets away (out in the yard, beyond the losing distance): a laugh and the calm bed.
    PutPlayer({2, 0.9f, -11.5f});
    ASSERT_GE(env.FramesUntil([&] { return g->CurrentState() != Gruth::GruthState::Run; }, 10), 0);
    env.Frames(1);
    EXPECT_TRUE(PlaysClip("laugh"));
    EXPECT_TRUE(Plays(scape->calmBed));
}

// The peak level in dBFS of each of the last `seconds` whole seconds of a recording, oldest first
// (every second holds a whole beat).
std::vector<double> LastSecondsPeaks(const std::string& file, size_t seconds) {
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    PcmData pcm;
    EXPECT_EQ(WavFile::Decode(bytes, pcm), "");
    std::vector<double> levels;
    size_t window = static_cast<size_t>(pcm.sampleRate) * pcm.channels;
    if (pcm.samples.size() < seconds * window) return levels;
    for (size_t at = pcm.samples.size() - seconds * window; at + window <= pcm.samples.size(); at += window) {
        int peak = 0;
        for (size_t i = at; i < at + window; ++i) peak = std::max(peak, std::abs(int(pcm.samples[i])));
        levels.push_back(20 * std::log10(std::max(1e-5, peak / 32768.0)));
    }
    return levels;
}

TEST_F(GameSound, InARecordedMixTheHeartbeatRisesAsGruthWalksUpToThePlayer) {
    TempFolder tmp;
    std::string file = tmp.File("approach.wav");
    Open(file);
    StartRun();
    gm->Gruth->StopGame();
    scape->BedLevel = scape->MenuLevel = 0;  // the heart alone (and no "he is near")
    env.Frames(100);                         // the beds faded out, the start button's sound over
    scape->SetEnabled(false);
    // Gruth comes from 13 m to 1.5 m along the hall in 8 s (50 frames a second); a second each
    // for the first and the last point.
    Vector3 ear = heart->GetTransform().Position();
    gm->Gruth->GetTransform().SetPosition(ear + Vector3{0, 0, 13});
    env.Frames(50);
    int steps = 8 * 50;
    for (int i = 0; i <= steps + 50; ++i) {
        float d = 13 - 11.5f * std::min(1.0f, float(i) / float(steps));
        gm->Gruth->GetTransform().SetPosition(ear + Vector3{0, 0, d});
        env.Frames(1);
    }
    std::string error;
    ASSERT_TRUE(AudioSystem::Current()->Finish(error)) << error;
    // The last ten seconds: 0 at 13 m, 1 from 13 to 11.6 m, 2 from 11.6 to 10.1 m are silent; from
    // 10 m in every second is louder than the one before, and the last (held at 1.5 m) is full.
    std::vector<double> level = LastSecondsPeaks(file, 10);
    ASSERT_EQ(level.size(), 10u);
    for (size_t i : {0, 1, 2}) EXPECT_LT(level[i], -70) << "second " << i;
    for (size_t i = 3; i < 8; ++i) EXPECT_GT(level[i + 1], level[i] + 0.3) << "second " << i;
    EXPECT_GT(level[9], level[8] - 1);
    EXPECT_GT(level[9], -16) << "within striking distance";
}

}  // namespace
