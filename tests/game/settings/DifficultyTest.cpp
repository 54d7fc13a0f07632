// The difficulty on the real scenes: read from the preferences (Normal on a first launch, a bad
// stored value falls back to Normal with one line), stored once the player picks one, applied
// to the run when it starts (Gruth's numbers and start place, the traps and sprays), and what
// it means for a player who stands still at the start.
#include <gtest/gtest.h>

#include <functional>
#include <iostream>

#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Time.h"
#include "game/enemy/Gruth.h"
#include "game/flow/GameplayManager.h"
#include "game/items/Item.h"
#include "game/items/ItemManager.h"
#include "game/player/Player.h"
#include "game/settings/Difficulty.h"
#include "game/world/Lock.h"
#include "game/world/LootChest.h"
#include "game/settings/SettingsManager.h"
#include "tests/support/GameServices.h"
#include "tests/support/StoredPreferences.h"

using namespace engine;
using Level = Difficulty::Level;
using Kind = ItemManager::ItemType;

namespace {

class RealScenes : public ::testing::Test {
protected:
    // Loads the house and the game scene with `stored` under the difficulty's key (nothing: none).
    void Launch(std::function<void(Preferences&)> stored = nullptr) {
        testing_support::AddGameServices(env);
        testing_support::Options().layout = layout;
        if (stored) stored(*Preferences::Current());
        Preferences::Current()->Save();
        ASSERT_NE(env.Load("MainLocation"), nullptr);
        ASSERT_NE(env.Load("MainGameScene", LoadSceneMode::Additive), nullptr);
        env.Frames(1);
        gm = GameplayManager::Instance();
        settings = SettingsManager::Instance();
        difficulty = Difficulty::Instance();
        ASSERT_TRUE(gm && settings && difficulty && gm->Gruth && gm->Player);
    }
    void TearDown() override {
        Difficulty::SetOverride(std::nullopt);
    }
    int Shown(Kind kind) {
        int n = 0;
        ItemManager* items = ItemManager::Instance();
        for (auto* list : {&items->itemsForHide, &items->itemsForLockedHide, &items->itemsForChests, &items->itemsForLockedChests})
            for (const Handle<Item>& h : *list) {
                Item* item = h.Get();
                if (!item || item->Type() != kind) continue;
                bool inChest = false;
                for (const Handle<LootChest>& c : items->Chests()) inChest |= c && c->Loot() == item;
                n += !item->IsHide() || inChest;
            }
        return n;
    }

    testing_support::TestEngine env{std::string(GRUTH_ASSETS_DIR) + "/scenes", 0.05};
    GameplayManager* gm = nullptr;
    SettingsManager* settings = nullptr;
    Difficulty* difficulty = nullptr;
    std::optional<int> layout;
};

TEST_F(RealScenes, TheStoredDifficultyIsReadAndABadOneFallsBackToNormalWithOneLine) {
    struct Case {
        const char* what;
        std::function<void(Preferences&)> stored;
        Level level;
        int lines;
    };
    for (const Case& c : {Case{"first launch", nullptr, Level::Normal, 0},
                          Case{"easy", [](Preferences& p) { p.SetInt(SettingsManager::DifficultyKey, 0); }, Level::Easy, 0},
                          Case{"hard", [](Preferences& p) { p.SetInt(SettingsManager::DifficultyKey, 2); }, Level::Hard, 0},
                          Case{"out of range", [](Preferences& p) { p.SetInt(SettingsManager::DifficultyKey, 7); }, Level::Normal, 1},
                          Case{"a text", [](Preferences& p) { p.SetString(SettingsManager::DifficultyKey, "hard"); }, Level::Normal, 1},
                          Case{"a float", [](Preferences& p) { p.SetFloat(SettingsManager::DifficultyKey, 2.0f); }, Level::Normal, 1}}) {
        SCOPED_TRACE(c.what);
        testing_support::TestEngine e{std::string(GRUTH_ASSETS_DIR) + "/scenes", 0.05};
        testing_support::AddGameServices(e);
        if (c.stored) c.stored(*Preferences::Current());
        LogCapture log;
        ASSERT_NE(e.Load("MainGameScene"), nullptr);
        ASSERT_TRUE(SettingsManager::Instance());
        EXPECT_EQ(SettingsManager::Instance()->GetDifficulty(), c.level);
        EXPECT_EQ(Difficulty::Current(), c.level);
        int warned = 0;
        for (const LogLine& l : log.Lines()) warned += l.text.find("Stored difficulty") != std::string::npos;
        EXPECT_EQ(warned, c.lines);
    }
}

TEST_F(RealScenes, APickedDifficultyIsStoredAndTheMenuButtonStepsThroughTheThree) {
    Launch();
    settings->SetDifficulty(2);
    settings->Save();
    EXPECT_EQ(StoredPreferences()[SettingsManager::DifficultyKey], 2);
    settings->NextDifficulty();
    EXPECT_EQ(settings->GetDifficulty(), Level::Easy);
    settings->NextDifficulty();
    EXPECT_EQ(settings->GetDifficulty(), Level::Normal);
    settings->SetDifficulty(5);  // not a level: ignored
    EXPECT_EQ(settings->GetDifficulty(), Level::Normal);
}

TEST_F(RealScenes, DifficultyOnTheCommandLinePlaysThisLaunchAndLeavesTheStoredChoice) {
    Difficulty::SetOverride(Level::Hard);
    Launch([](Preferences& p) { p.SetInt(SettingsManager::DifficultyKey, 0); });
    EXPECT_EQ(Difficulty::Current(), Level::Hard);
    settings->SetSoundSettings(0.3f);
    settings->Save();
    EXPECT_EQ(StoredPreferences()[SettingsManager::DifficultyKey], 0);
}

// Each level's scene numbers reach the run when it starts, whatever the level before was.
TEST_F(RealScenes, TheRunTakesTheChosenLevelsNumbers) {
    layout = 417;
    Launch();
    for (Level level : {Level::Hard, Level::Easy, Level::Normal}) {
        SCOPED_TRACE(Difficulty::LevelName(level));
        settings->SetDifficulty(static_cast<int>(level));
        gm->StartGame();
        const Difficulty::Numbers* n = difficulty->NumbersOf(level);
        ASSERT_TRUE(n && n->GruthStart);
        Gruth& g = *gm->Gruth;
        EXPECT_FLOAT_EQ(g.WalkSpeed, n->WalkSpeed);
        EXPECT_FLOAT_EQ(g.RunSpeed, n->RunSpeed);
        EXPECT_FLOAT_EQ(g.GraceTime(), n->GraceTime);
        EXPECT_LT(Vector3::Distance(g.GetTransform().Position(), n->GruthStart->Position()), 0.01f);
        EXPECT_EQ(Shown(Kind::Trap), n->Traps);
        EXPECT_EQ(Shown(Kind::Spray), n->Sprays);
        gm->Restart();
    }
}

// A player who stands still at the start: Gruth waits out its grace, comes from its start place
// and strikes no sooner than each level promises.
TEST_F(RealScenes, APlayerWhoStandsStillIsAttackedNoSoonerThanTheLevelPromises) {
    layout = 417;
    Launch();
    for (auto [level, atLeast] : {std::pair{Level::Easy, 60.0f}, {Level::Normal, 30.0f}, {Level::Hard, 15.0f}}) {
        SCOPED_TRACE(Difficulty::LevelName(level));
        settings->SetDifficulty(static_cast<int>(level));
        gm->StartGame();
        float start = Time::GameTime();
        Player& p = *gm->Player;
        ASSERT_GE(env.FramesUntil([&] { return p.dead; }, 4000), 0) << "never attacked";
        float after = Time::GameTime() - start;
        RecordProperty(std::string("attacked_after_") + Difficulty::LevelName(level), std::to_string(after));
        std::cout << Difficulty::LevelName(level) << ": attacked after " << after << " s\n";
        EXPECT_GE(after, atLeast);
        gm->Restart();
    }
}

}  // namespace
