// The two user settings: defaults and stored values at launch, the sensitivity reaching the
// touchpad (and the mouse going through it), saves once a change settles; the debug console.
#include <gtest/gtest.h>

#include "engine/core/Preferences.h"
#include "engine/input/Input.h"
#include "engine/input/TouchControls.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/settings/SettingsManager.h"
#include "game/settings/SimpleConsole.h"
#include "game/settings/SoundManager.h"
#include "tests/support/StoredPreferences.h"
#include "tests/support/GameServices.h"
#include "tests/support/TestSupport.h"

using namespace engine;
using testing_support::FindObject;
using testing_support::FixturePath;
using testing_support::TestEngine;

namespace {

// Follows the volume and the look sensitivity from the stored preferences through SettingsManager
// to the sound sources and the touchpad, and from the sliders back to the disk. Preferences have
// to be written before the scene loads, which is why Launch stores its values first and looks up
// the objects afterwards. The volume is applied at load, while the sensitivity waits until the
// settings screen is first shown. The last test covers the console, whose log is static and
// outlives a scene.
class Settings : public ::testing::Test {
protected:
    // An argument left out writes nothing under its key, so the launch falls back to the default
    // for that setting.
    void Launch(std::optional<float> sound = std::nullopt, std::optional<float> sense = std::nullopt) {
        if (sound) Preferences::Current()->SetFloat(SettingsManager::SoundKey, *sound);
        if (sense) Preferences::Current()->SetFloat(SettingsManager::SenseKey, *sense);
        Preferences::Current()->Save();
        ASSERT_NE(env.Load("Settings"), nullptr);
        manager = SettingsManager::Instance();
        pad = FindObject(env.World(), "Look")->GetComponent<Touchpad>();
        radio = FindObject(env.World(), "Radio")->GetComponent<AudioSource>();
        screen = FindObject(env.World(), "SettingsScreen");
        ASSERT_TRUE(manager && pad && radio && screen);
    }
    Slider& SliderOf(const char* name) { return *FindObject(env.World(), name)->GetComponent<Slider>(); }

    TestEngine env{FixturePath("settings")};
    TestEngine& services = testing_support::AddGameServices(env);
    SettingsManager* manager = nullptr;
    Touchpad* pad = nullptr;
    AudioSource* radio = nullptr;
    GameObject* screen = nullptr;
};

TEST(SettingsLaunch, TheVolumeOfTheLastLaunchOrTheDefaultIsPushedBeforeTheFirstFrame) {
    // Values outside the sliders' ranges (a hand-edited file) are read as the nearest end.
    struct Case {
        std::optional<float> stored;
        float volume;
        std::optional<float> storedSense;
        float sense;
    };
    // Volume ends up in 0..1 and sense in -0.5..1.5: a stored 7 becomes 1, and -4 becomes -0.5.
    // With nothing stored they are 0.5 and 0.
    for (Case c : {Case{std::nullopt, 0.5f, std::nullopt, 0.0f}, Case{0.2f, 0.2f, 0.25f, 0.25f},
                   Case{7.0f, 1.0f, 9.0f, 1.5f}, Case{-3.0f, 0.0f, -4.0f, -0.5f}}) {
        SCOPED_TRACE(c.volume);
        // Each case gets its own engine, as a launch can only be observed once. No frame is run
        // before the checks, so the values must already be in place when Load returns.
        TestEngine env{FixturePath("settings")};
        testing_support::AddGameServices(env);
        if (c.stored) Preferences::Current()->SetFloat(SettingsManager::SoundKey, *c.stored);
        if (c.storedSense) Preferences::Current()->SetFloat(SettingsManager::SenseKey, *c.storedSense);
        ASSERT_NE(env.Load("Settings"), nullptr);
        SettingsManager* manager = SettingsManager::Instance();
        SoundManager* sound = SoundManager::Instance();
        EXPECT_FLOAT_EQ(manager->GetSoundSettings(), c.volume);
        EXPECT_FLOAT_EQ(manager->GetSenseSettings(), c.sense);
        EXPECT_FLOAT_EQ(sound->GetVolume(), c.volume);
        EXPECT_FLOAT_EQ(FindObject(env.World(), "Radio")->GetComponent<AudioSource>()->Volume, c.volume)
            << "a volume-following source";
        EXPECT_FLOAT_EQ(sound->defaultSource->Volume, c.volume) << "the shared source";
        EXPECT_FLOAT_EQ(FindObject(env.World(), "Look")->GetComponent<Touchpad>()->Sensitivity, 0.8f)
            << "the scene's multiplier until the screen shows";
    }
}

TEST_F(Settings, AStoredSenseReachesTheTouchpadWhenTheScreenFirstShowsAndTheMouseGoesThroughIt) {
    Launch(0.7f, 0.25f);
    // The screen is still hidden, so these frames must leave the scene's 0.8 alone.
    env.Frames(3);
    EXPECT_FLOAT_EQ(pad->Sensitivity, 0.8f);
    screen->SetActive(true);
    env.Frames(1);
    // The multiplier is 1 + sense, 1 + 0.25 here, and replaces the scene's 0.8 instead of scaling
    // it.
    EXPECT_FLOAT_EQ(pad->Sensitivity, 1.25f);
    EXPECT_FLOAT_EQ(SliderOf("Volume").Value(), 0.7f);
    EXPECT_FLOAT_EQ(SliderOf("Sense").Value(), 0.25f);

    SliderOf("Sense").SetValue(1.0f);
    // 1 + 1, with no frame run in between: the slider's change reaches the touchpad directly.
    EXPECT_FLOAT_EQ(pad->Sensitivity, 2.0f);
    // A mouse (or controller) look is a drag on the touchpad: it is multiplied too.
    Input::FeedDragPixels("Touchpad", Touchpad::PixelsPerUnit, 0);
    env.Frames(1);
    // A drag of PixelsPerUnit pixels is one unit, times the sensitivity of 2.
    EXPECT_FLOAT_EQ(TouchControls::GetAxis("Touchpad").x, 2.0f);
}

TEST_F(Settings, AChangeIsOnTheDiskOnceTheSliderSettlesWithoutTheManagerGoing) {
    Launch();
    screen->SetActive(true);
    env.Frames(1);
    // Float steps of 0.1 add up inexactly, so the last value depends on rounding; the checks below
    // read the slider instead of assuming 0.9.
    for (float v = 0.5f; v <= 0.9f; v += 0.1f) {  // a drag: one step a frame
        SliderOf("Volume").SetValue(v);
        env.Frames(1);
    }
    SliderOf("Sense").SetValue(-0.25f);
    EXPECT_FLOAT_EQ(radio->Volume, SliderOf("Volume").Value()) << "takes effect at once";
    EXPECT_TRUE(manager->SavePending());
    // The delay counted in 0.02 s frames, plus two because the cast drops any fraction: a delay of
    // 0.5 s would give 25 + 2.
    env.Frames(static_cast<int>(SettingsManager::SaveDelay / 0.02f) + 2);
    EXPECT_FALSE(manager->SavePending());
    nlohmann::json stored = StoredPreferences();
    // The fallback of -1 lies outside both sliders' ranges, so a missing key cannot pass for a
    // stored value.
    EXPECT_FLOAT_EQ(stored.value(SettingsManager::SoundKey, -1.0f), SliderOf("Volume").Value());
    EXPECT_FLOAT_EQ(stored.value(SettingsManager::SenseKey, -1.0f), -0.25f);
}

TEST_F(Settings, TheConsoleShowsEveryLineLoggedEvenBeforeItExistedAndF9TogglesIt) {
    // The log is static: lines left by an earlier test would show up in the exact text compared
    // below.
    SimpleConsole::ClearForTests();
    SimpleConsole::Log("a");
    Launch();
    GameObject* console = FindObject(env.World(), "Console");
    Text* text = FindObject(env.World(), "ConsoleText")->GetComponent<Text>();
    EXPECT_FALSE(console->ActiveSelf()) << "the shipped console starts hidden";
    EXPECT_EQ(text->GetText(), "\na") << "a line logged before the console was made";
    Input::FeedKey(Key::F9, true);
    env.Frames(1);
    // The release gets its own frame so that the next F9 counts as a new press.
    Input::FeedKey(Key::F9, false);
    env.Frames(1);
    ASSERT_TRUE(console->ActiveSelf());
    SimpleConsole::Log("b");
    SimpleConsole::Log("");
    // Each line is written with its newline in front, so the empty one still adds a trailing
    // newline.
    EXPECT_EQ(text->GetText(), "\na\nb\n");
    Input::FeedKey(Key::F9, true);
    env.Frames(1);
    EXPECT_FALSE(console->ActiveSelf());
    SimpleConsole::ClearForTests();
}

}  // namespace
