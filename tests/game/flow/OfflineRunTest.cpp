// The run and the connectivity check on the real scenes: going offline holds
// the game's time at 0 behind the "No connection" window whatever the run
// does meanwhile, and coming back online applies the time scale of the state
// the game is in by then, not the one it was in when the connection went.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "game/ads/InternetManager.h"
#include "game/enemy/Gruth.h"
#include "game/flow/GameplayManager.h"
#include "game/player/HeartBeating.h"
#include "game/player/Player.h"
#include "tests/game/ads/ProbeServer.h"
#include "tests/support/GameServices.h"

using namespace engine;

namespace {

class OfflineRun : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::AddGameServices(env);
        testing_support::Options().layout = 417;
        testing_support::Options().probeAddress = server.Url();
        ASSERT_NE(env.Load("MainLocation"), nullptr);
        ASSERT_NE(env.Load("MainGameScene", LoadSceneMode::Additive), nullptr);
        env.Frames(1);
        gm = GameplayManager::Instance();
        check = First<InternetManager>();
        ASSERT_TRUE(gm && check && check->CheckOn() && check->window);
        ASSERT_TRUE(Until([&] { return check->ProbesAnswered() > 0; })) << "the first probe answers";
        ASSERT_TRUE(check->IsConnected());
    }
    template <typename T>
    T* First() {
        for (Scene* s : env.World().OpenScenes())
            for (auto& o : s->Objects())
                if (T* c = o->GetComponentInChildren<T>(true)) return c;
        return nullptr;
    }
    // Frames (a real millisecond apart, for the probe's worker) until `done`, for 15 s at most.
    template <typename F>
    bool Until(F done) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!done() && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            env.Frames(1);
        }
        return done();
    }
    void GoOffline() {
        server.Down();
        ASSERT_TRUE(Until([&] { return !check->IsConnected(); }));
        ASSERT_TRUE(check->window->ActiveSelf()) << "the \"No connection\" window is up";
        ASSERT_FLOAT_EQ(Time::TimeScale(), 0);
    }
    void ComeBackOnline() {
        server.Up();
        ASSERT_TRUE(Until([&] { return check->IsConnected(); }));
        ASSERT_FALSE(check->window->ActiveSelf());
    }
    void StartRun() {
        ASSERT_TRUE(Button::PressByName("StartButton"));
        env.Frames(1);
        ASSERT_TRUE(Button::PressByName("SkipButton"));
        ASSERT_TRUE(gm->GameRunning());
        gm->Gruth->StopGame();  // the seconds of waiting for the probe must not end the run
    }

    ProbeServer server;
    testing_support::TestEngine env{std::string(GRUTH_ASSETS_DIR) + "/scenes", 0.02};
    GameplayManager* gm = nullptr;
    InternetManager* check = nullptr;
};

TEST_F(OfflineRun, TheIntroEndingOfflineStartsARunThatWaitsBehindTheWindowAndRunsOnceBackOnline) {
    ASSERT_TRUE(Button::PressByName("StartButton"));  // the intro plays
    GoOffline();
    ASSERT_TRUE(Button::PressByName("SkipButton"));  // its end starts the run
    ASSERT_TRUE(gm->GameRunning());
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0) << "the run waits behind the window";
    Vector3 gruthAt = gm->Gruth->GetTransform().Position();
    env.Frames(300);
    EXPECT_LT(Vector3::Distance(gm->Gruth->GetTransform().Position(), gruthAt), 1e-3f) << "Gruth does not move";
    EXPECT_FALSE(gm->Player->dead);

    ComeBackOnline();
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1) << "the run that started meanwhile runs";
    EXPECT_EQ(gm->State(), GameplayManager::RunState::Running);
}

TEST_F(OfflineRun, ARunEndedOfflineLeavesTheMenuStoppedAndSilentOnceBackOnline) {
    StartRun();
    GoOffline();
    gm->Restart();  // the dead window's button, or the pause menu's exit
    ComeBackOnline();
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0) << "the main menu keeps the game stopped";
    env.Frames(5);
    HeartBeating* heart = First<HeartBeating>();
    ASSERT_TRUE(heart && heart->Source);
    EXPECT_FALSE(heart->Source->IsPlaying()) << "no heartbeat behind the main menu";
}

TEST_F(OfflineRun, EscPressedThroughTheWindowPausesAndThePauseMenuStaysStoppedOnceBackOnline) {
    StartRun();
    GoOffline();
    ASSERT_TRUE(Button::PressByName("PauseButton"));  // Esc presses it through the window
    ComeBackOnline();
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0) << "the pause menu keeps the run stopped";
    EXPECT_TRUE(gm->Paused());
    gm->UnpauseGame();  // the pause menu's resume
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1);
}

}  // namespace
