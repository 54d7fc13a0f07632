// The screens and zones of the real game scene, on the real house, headless.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/enemy/Gruth.h"
#include "game/flow/GameTexts.h"
#include "game/flow/GameplayManager.h"
#include "game/flow/MainMenu.h"
#include "game/flow/VideoManager.h"
#include "game/player/Player.h"
#include "tests/support/GameServices.h"

using namespace engine;
using testing_support::FindObject;

namespace {

class GameScene : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::AddGameServices(env);
        ASSERT_NE(env.Load("MainLocation"), nullptr);
        ASSERT_NE(env.Load("MainGameScene", LoadSceneMode::Additive), nullptr);
        env.Frames(1);
        gm = GameplayManager::Instance();
        menu = MainMenu::Instance();
        ASSERT_TRUE(gm && menu && VideoManager::Instance());
    }
    void StartRun() {
        ASSERT_TRUE(Button::PressByName("StartButton"));
        env.Frames(1);
        ASSERT_TRUE(Button::PressByName("SkipButton"));
        ASSERT_TRUE(gm->GameRunning());
        gm->Gruth->StopGame();  // these tests are about the screens
    }
    template <typename F>
    int FramesUntil(F done, int limit = 500) {
        for (int i = 1; i <= limit; ++i) {
            env.Frames(1);
            if (done()) return i;
        }
        return -1;
    }

    testing_support::TestEngine env{std::string(GRUTH_ASSETS_DIR) + "/scenes"};
    GameplayManager* gm = nullptr;
    MainMenu* menu = nullptr;
};

TEST_F(GameScene, TryAgainTakesTheDeadWindowDownAndBringsTheMenuBack) {
    StartRun();
    gm->Player->dead = true;
    gm->ShowDamagePanel();
    ASSERT_GT(FramesUntil([&] { return gm->deadPanel->ActiveSelf(); }), 0);
    ASSERT_TRUE(Button::PressByName("RestartButton"));
    EXPECT_FALSE(gm->deadPanel->ActiveSelf()) << "the next run is not played behind it";
    EXPECT_TRUE(menu->thisUiPanel->Owner().ActiveSelf());
    EXPECT_FALSE(gm->GameRunning());
    StartRun();
    EXPECT_FALSE(gm->deadPanel->ActiveSelf());
}

TEST_F(GameScene, ThePlayerWalkingIntoAStoryZoneShowsItsLine) {
    StartRun();
    auto* zone = FindObject(env.World(), "StoryZones")->GetTransform().GetChild(0)->Owner().GetComponent<GameTexts>();
    ASSERT_NE(zone, nullptr);
    Text& text = *zone->text;
    EXPECT_FALSE(text.Enabled());
    Player& player = *gm->Player;
    int bodyLayer = player.Owner().Layer();
    player.GetTransform().SetPosition(zone->GetTransform().Position() - Vector3{0, 0.5f, 0});
    ASSERT_GT(FramesUntil([&] { return text.Enabled(); }, 5), 0);
    EXPECT_EQ(text.GetText(), zone->Owner().Name());
    EXPECT_EQ(player.Owner().Layer(), bodyLayer) << "what the interaction sensor sees stays as it was";
}

}  // namespace
