// The whole slice headless: a first launch boots through the benchmark into the game,
// Gruth finds a player who stands still, the death screen ends in the dead window,
// and Restart puts everything back for the menu.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "game/enemy/Gruth.h"
#include "game/flow/GameplayManager.h"
#include "game/flow/MainMenu.h"
#include "game/player/Player.h"
#include "tests/support/GameServices.h"

using namespace engine;

namespace {

TEST(FirstLaunch, BootsThroughTheBenchmarkIntoARunThatEndsInTheDeadWindow) {
    testing_support::TestEngine env(std::string(GRUTH_ASSETS_DIR) + "/scenes", 0.02);
    testing_support::AddGameServices(env);
    testing_support::Options().autoStart = true;
    LogCapture log;
    env.Get().Scenes().LoadSceneAsync("FirstScene");

    int frame = 0;
    auto runUntil = [&](auto done, int limit) {
        for (int i = 0; i < limit && !done(); ++i, ++frame) env.Frames(1);
        return done();
    };
    ASSERT_TRUE(runUntil([&] { return GameplayManager::Instance() && GameplayManager::Instance()->GameRunning(); }, 800))
        << "the game scene loaded and the run started";
    EXPECT_EQ(env.Get().Prefs().GetInt("LastQualityPresetKey", -1), 4) << "the benchmark stored its choice";
    EXPECT_EQ(log.Count("Scene MainGameScene loaded"), 1);
    EXPECT_EQ(env.World().FindScene("TestGraphicScene"), nullptr);

    GameplayManager& gm = *GameplayManager::Instance();
    Player& player = *gm.Player;
    Gruth& gruth = *gm.Gruth;
    EXPECT_TRUE(gm.gameplayUI->ActiveSelf()) << "the run's start reached the player: the interface is up";
    EXPECT_TRUE(player.Joystick->Enabled());
    // Where the game scene puts them: the middle of each body, half its height above the floor.
    const Vector3 playerStart{9.3f, 0.92f, 1.6f};
    const Vector3 gruthStart{29, 0.95f, -11};  // Normal's start, the far corner of the yard
    ASSERT_TRUE(runUntil([&] { return player.dead; }, 3000)) << "Gruth finds a player who stands still";
    EXPECT_EQ(gruth.CurrentState(), Gruth::GruthState::Attack);
    EXPECT_NEAR(Vector3::Distance(gruth.GetTransform().Position(), player.GetTransform().Position()), 1.3f, 1e-3);
    ASSERT_TRUE(runUntil([&] { return gm.deadPanel->ActiveSelf(); }, 200)) << "the fade ends in the dead window";
    EXPECT_TRUE(player.IsRealDead());

    testing_support::Options().autoStart = false;  // stay in the menu after this restart
    gm.Restart();
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0);
    EXPECT_EQ(gm.CurrentCameraPose(), 3);
    EXPECT_FALSE(gm.GameRunning());
    EXPECT_FALSE(player.dead);
    EXPECT_LT(Vector3::Distance(player.GetTransform().Position(), playerStart), 0.05f);
    EXPECT_LT(Vector3::Distance(gruth.GetTransform().Position(), gruthStart), 0.05f);
    env.Frames(30);
    EXPECT_LT(Vector3::Distance(gruth.GetTransform().Position(), gruthStart), 0.05f) << "time stands still";
    EXPECT_TRUE(log.Errors().empty()) << log.Errors()[0];
}

}  // namespace
