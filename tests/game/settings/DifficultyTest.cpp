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
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/enemy/EnemyRoster.h"
#include "game/enemy/Gruth.h"
#include "game/flow/RunOptions.h"
#include "game/flow/GameplayManager.h"
#include "game/items/Item.h"
#include "game/items/ItemManager.h"
#include "game/player/HeartBeating.h"
#include "game/player/Player.h"
#include "game/settings/Difficulty.h"
#include "game/world/Lock.h"
#include "game/world/LootChest.h"
#include "game/settings/SettingsManager.h"
#include "game/settings/Soundscape.h"
#include "tests/support/GameServices.h"
#include "tests/support/StoredPreferences.h"
#include "tests/support/TestSupport.h"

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

// During its grace Gruth is not in the house: not drawn, not solid, not heard, and the heartbeat
// is calm. When the grace is over it comes in at its start place and hunts; a restart puts it back
// in view for the menu. A peaceful run keeps it standing in view all along.
TEST_F(RealScenes, GruthComesIntoTheHouseWhenItsGraceEnds) {
    layout = 417;
    Launch();
    Gruth& g = *gm->Gruth;
    auto* heart = testing_support::FindObject(env.World(), "HeartBeat")->GetComponent<HeartBeating>();
    auto* scape = testing_support::FindObject(env.World(), "Soundscape")->GetComponent<Soundscape>();
    ASSERT_TRUE(heart && scape);
    auto drawn = [&] {
        std::vector<SkinnedMeshRenderer*> skins;
        g.Owner().GetComponentsInChildren(skins);
        bool any = false;
        for (SkinnedMeshRenderer* r : skins) any |= r->IsActiveAndEnabled();
        return any;
    };
    auto solid = [&] {
        std::vector<Collider*> colliders;
        g.Owner().GetComponentsInChildren(colliders);
        bool any = false;
        for (Collider* c : colliders) any |= c->IsActiveAndEnabled();
        // A ray down through where it stands (in the open yard).
        Vector3 at = g.GetTransform().Position();
        RaycastHit hit;
        bool hitIt = Physics::Raycast(at + Vector3{0, 4, 0}, {0, -1, 0}, hit, 5) && hit.gameObject == &g.Owner();
        EXPECT_EQ(any, hitIt) << "the colliders and the ray disagree";
        return hitIt;
    };
    auto heardBySoundscape = [&] {
        for (Enemy* e : scape->Heard())
            if (e == &g) return true;
        return false;
    };
    struct Case {
        Level level;
        bool peaceful;
    };
    for (Case c : {Case{Level::Easy, false}, Case{Level::Normal, false}, Case{Level::Hard, false}, Case{Level::Hard, true}}) {
        SCOPED_TRACE(std::string(Difficulty::LevelName(c.level)) + (c.peaceful ? " peaceful" : ""));
        testing_support::Options().peaceful = c.peaceful;
        settings->SetDifficulty(static_cast<int>(c.level));
        gm->StartGame();
        float start = Time::GameTime();
        Vector3 startPlace = g.GetTransform().Position();
        // The player stands beside its start place: were Gruth there, it would be heard, seen and felt.
        gm->Player->GetTransform().SetPosition(startPlace + Vector3{-2.5f, 0, 0});
        env.Frames(20);
        EXPECT_EQ(g.InLevel(), c.peaceful);
        EXPECT_EQ(drawn(), c.peaceful);
        EXPECT_EQ(solid(), c.peaceful);
        EXPECT_EQ(EnemyRoster::Nearest(gm->Player->GetTransform().Position()) == &g, c.peaceful);
        EXPECT_EQ(heardBySoundscape(), c.peaceful);
        EXPECT_EQ(heart->Closeness() > 0, c.peaceful);
        EXPECT_EQ(g.CurrentState(), Gruth::GruthState::Idle);
        if (c.peaceful) {
            testing_support::Options().peaceful = false;
            gm->Restart();
            continue;
        }
        int frames = static_cast<int>(g.GraceTime() / 0.05f) + 40;
        ASSERT_GE(env.FramesUntil([&] { return g.InLevel(); }, frames), 0) << "never came in";
        EXPECT_NEAR(Time::GameTime() - start, g.GraceTime(), 0.11f);
        EXPECT_LT(Vector3::Distance(g.GetTransform().Position(), startPlace), 0.3f) << "came in elsewhere";
        EXPECT_TRUE(drawn());
        EXPECT_TRUE(solid());
        EXPECT_TRUE(g.Hunting());
        EXPECT_EQ(EnemyRoster::Nearest(gm->Player->GetTransform().Position()), &g);
        EXPECT_TRUE(heardBySoundscape());
        gm->Player->GetTransform().SetPosition(startPlace + Vector3{-2.5f, 0, 0});
        env.Frames(2);
        EXPECT_GT(heart->Closeness(), 0);
        // It hunts: out of Idle into its search or the chase.
        EXPECT_NE(g.CurrentState(), Gruth::GruthState::Idle);
        gm->Restart();
        EXPECT_TRUE(g.InLevel());
        EXPECT_TRUE(drawn());
        EXPECT_LT(Vector3::Distance(g.GetTransform().Position(), g.StartPosition()), 0.01f);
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
