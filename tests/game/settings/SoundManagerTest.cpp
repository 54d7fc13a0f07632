// Named sounds on the shared source and at points; the volume reaching every handler.
#include <gtest/gtest.h>

#include "game/settings/AudioSourceHandler.h"
#include "game/settings/SoundManager.h"
#include "tests/support/TestSupport.h"

using namespace engine;
using testing_support::FixturePath;
using testing_support::TestEngine;
using Sound = SoundManager::SoundType;

namespace {

// Checks the three ways a sound gets its volume from SoundManager. PlaySound swaps the clip on one
// shared source, so a new sound cuts the last; PlaySoundAtPoint makes a separate source that
// removes itself when done; and an AudioSourceHandler registers with the manager and is then
// updated by SetVolume. A handler loaded before a manager exists stays silent and registers once
// one appears.
class Sounds : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(env.Load("Sound"), nullptr);
        manager = SoundManager::Instance();
        ASSERT_NE(manager, nullptr);
        shared = manager->defaultSource.Get();
    }
    TestEngine env{FixturePath("settings")};
    SoundManager* manager = nullptr;
    AudioSource* shared = nullptr;
};

TEST_F(Sounds, TheFirstPresetOfATypePlaysOnTheSharedSourceAndCutsTheLastOne) {
    manager->PlaySound(Sound::MenuSelect);
    EXPECT_TRUE(shared->IsPlaying());
    EXPECT_EQ(shared->Clip->Path().path, "sounds/menu_select.wav");
    // Lets the first clip advance, so that a playback time near zero after the next call shows a
    // real restart.
    env.Frames(2);
    manager->PlaySound(Sound::Buy);
    EXPECT_EQ(shared->Clip->Path().path, "sounds/buy.wav");
    EXPECT_LT(shared->PlaybackTime(), 0.001f) << "started again from the beginning";
    // A type without a preset still acts on the shared source: it clears the clip and ends the Buy
    // sound that was playing.
    manager->PlaySound(Sound::Dead);  // no preset: no clip, nothing heard
    EXPECT_EQ(shared->Clip, nullptr);
    EXPECT_FALSE(shared->IsPlaying());
    EXPECT_FLOAT_EQ(shared->Volume, SoundManager::DefaultVolume) << "menu and death sounds follow the volume";
    manager->SetVolume(0.3f);
    EXPECT_FLOAT_EQ(shared->Volume, 0.3f);
    shared->Volume = 1;  // whatever else touched the source, the next sound plays at the setting
    manager->PlaySound(Sound::Buy);
    EXPECT_FLOAT_EQ(shared->Volume, 0.3f);
}

TEST_F(Sounds, OneShotsPlayAtTheSoundVolumeWhereTheyAreAskedForAndGoAway) {
    manager->SetVolume(0.2f);
    manager->PlaySoundAtPoint({3, 1, 2}, Sound::DoorOpen);
    manager->PlaySoundAtPoint({0, 0, 0}, Sound::HitMachete);  // no preset: nothing is made
    std::vector<AudioSource*> oneShots;
    // All() also lists the shared source and the radio's; with those left out, just the sources
    // made by PlaySoundAtPoint remain.
    for (AudioSource* s : AudioSource::All())
        if (s != shared && s->Owner().Name() != "Radio") oneShots.push_back(s);
    ASSERT_EQ(oneShots.size(), 1u);
    EXPECT_TRUE(oneShots[0]->IsPlaying());
    EXPECT_FLOAT_EQ(oneShots[0]->EffectiveVolume(), 0.2f);
    EXPECT_FLOAT_EQ(oneShots[0]->SpatialBlend, 1.0f);
    EXPECT_EQ(oneShots[0]->GetTransform().Position(), Vector3(3, 1, 2));
    // The handle turns empty once the source is destroyed, whereas the raw pointer in the vector
    // would dangle.
    Handle<AudioSource> h = oneShots[0];
    // 70 frames of 0.02 s are 1.4 s, past the clip's end.
    env.Frames(70);  // the creak lasts 1.1 s
    EXPECT_FALSE(h) << "a one-shot removes itself when it is done";
}

TEST_F(Sounds, TheVolumeReachesEachHandlerOnceAndGoneOnesAreSkipped) {
    auto* radio = env.World().Find("Radio")->GetComponent<AudioSourceHandler>();
    ASSERT_TRUE(radio->Registered());
    EXPECT_EQ(manager->HandlerCount(), 1u);
    EXPECT_TRUE(radio->source->IsPlaying()) << "plays once registered";
    EXPECT_FLOAT_EQ(radio->source->Volume, SoundManager::DefaultVolume)
        << "heard at the default volume before the settings push theirs, never silent";
    manager->SetVolume(0.5f);
    EXPECT_FLOAT_EQ(radio->source->Volume, 0.5f);
    // A marker value that differs from the setting: had the second subscription pushed the volume,
    // it would be back at 0.5.
    radio->source->Volume = 0.9f;
    manager->SubscribeHandler(radio);
    EXPECT_EQ(manager->HandlerCount(), 1u);
    EXPECT_FLOAT_EQ(radio->source->Volume, 0.9f) << "a second subscription pushes nothing";

    Destroy(&radio->Owner());
    // The destruction goes through during this frame, before the volume changes again.
    env.Frames(1);
    manager->SetVolume(0.3f);  // must not reach the destroyed handler
    EXPECT_EQ(manager->HandlerCount(), 0u);
    EXPECT_FLOAT_EQ(manager->GetVolume(), 0.3f);
}

TEST(SoundHandlers, AHandlerLoadedBeforeAnyManagerWaitsSilentlyThenRegisters) {
    TestEngine env(FixturePath("settings"));
    ASSERT_NE(env.Load("Early"), nullptr);
    env.Frames(3);
    auto* early = env.World().Find("Early")->GetComponent<AudioSourceHandler>();
    EXPECT_FALSE(early->Registered());
    EXPECT_FALSE(early->source->IsPlaying());
    // Additive, so the waiting handler's scene stays loaded beside the one that brings the
    // manager.
    env.Load("Sound", LoadSceneMode::Additive);
    // Set before the next frame, so the late handler must end up at the current volume and not at
    // the default.
    SoundManager::Instance()->SetVolume(0.7f);
    env.Frames(1);
    EXPECT_TRUE(early->Registered());
    EXPECT_TRUE(early->source->IsPlaying());
    EXPECT_FLOAT_EQ(early->source->Volume, 0.7f);
}

}  // namespace
