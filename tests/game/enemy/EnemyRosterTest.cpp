// Two Gruths in one arena: the run flow, the doors, the traps and the sounds
// reach every enemy through the roster, not the one the gameplay manager names.
#include <gtest/gtest.h>

#include "game/enemy/EnemyRoster.h"
#include "game/items/Item.h"
#include "game/player/HeartBeating.h"
#include "game/settings/Soundscape.h"
#include "game/world/Door.h"
#include "tests/support/Arena.h"

using namespace engine;
using State = Gruth::GruthState;

namespace {

class TwoGruths : public game_testing::Arena {
protected:
    const char* SceneName() const override { return "TwoGruths"; }
    void SetUp() override {
        Arena::SetUp();
        EnemyRoster::ForEach([&](Enemy& e) {
            if (&e != gruth) second = dynamic_cast<Gruth*>(&e);
        });
        ASSERT_NE(second, nullptr);
        ASSERT_EQ(EnemyRoster::Count(), 2);
        // The player stays out of it, far away.
        player->GetTransform().SetPosition({25, 0.91f, 25});
        player->dead = true;
    }
    Gruth* second = nullptr;
};

TEST_F(TwoGruths, BothHuntAreHeldByALockedDoorAreStunnedByTheirTrapsAndStopAtTheRestart) {
    manager->StartGame();
    env.Frames(2);
    for (Gruth* g : {gruth, second}) {
        EXPECT_TRUE(g->GameRunning());
        EXPECT_EQ(g->CurrentState(), State::Walk) << "out of its idle frame, walking";
    }

    // The locked door's panel stands across z = -4: each Gruth in the doorway goes back to its side.
    Door& door = *Find("LockedDoor").GetComponent<Door>();
    ASSERT_TRUE(door.Locked());
    gruth->GetTransform().SetPosition({0, 0.95f, -3.8f});
    second->GetTransform().SetPosition({0, 0.95f, -4.2f});
    env.Frames(1);
    EXPECT_NEAR(gruth->GetTransform().Position().z, -4 + Door::GruthHold, 0.1f);
    EXPECT_NEAR(second->GetTransform().Position().z, -4 - Door::GruthHold, 0.1f);

    // Each steps on a trap of its own.
    Item& trapA = *Find("TrapA").GetComponent<Item>();
    Item& trapB = *Find("TrapB").GetComponent<Item>();
    gruth->GetTransform().SetPosition({10, 0.95f, 0});
    second->GetTransform().SetPosition({-10, 0.95f, 0});
    env.Frames(2);
    for (Gruth* g : {gruth, second}) {
        EXPECT_EQ(g->CurrentState(), State::Stun);
        EXPECT_NEAR(g->StunTime(), 4.0f, 0.05f) << "four seconds, counting down";
    }
    EXPECT_TRUE(trapA.IsHide());
    EXPECT_TRUE(trapB.IsHide());

    manager->Restart();
    for (Gruth* g : {gruth, second}) {
        EXPECT_FALSE(g->GameRunning());
        EXPECT_LT(Vector3::Distance(g->GetTransform().Position(), g->StartPosition()), 1e-4f) << "back at its start";
    }
    EXPECT_NEAR(second->StartPosition().z, -20, 1e-4f);
}

// The scene's sounds name the first Gruth; the second, hunting the player alone, is the one heard.
TEST_F(TwoGruths, TheSecondGruthsChaseStingsItIsNearAndTheHeartbeatFollowsIt) {
    Soundscape& scape = *Find("Soundscape").GetComponent<Soundscape>();
    HeartBeating& heart = *Find("Heart").GetComponent<HeartBeating>();
    manager->StartGame();
    env.Frames(2);
    EXPECT_FALSE(scape.chaseSting->IsPlaying());
    EXPECT_FLOAT_EQ(heart.Closeness(), 0) << "both far beyond the heart's range";

    player->dead = false;
    player->GetTransform().SetPosition(second->GetTransform().Position() + Vector3{0, 0, 3.5f});
    ASSERT_GE(FramesUntil([&] { return second->CurrentState() == State::Run; }, 10), 0);
    env.Frames(1);
    EXPECT_NE(gruth->CurrentState(), State::Run) << "the first, 36 m off, hears nothing";
    EXPECT_TRUE(scape.chaseSting->IsPlaying());
    EXPECT_TRUE(scape.NearSaid());
    EXPECT_GT(heart.Closeness(), 0.5f);
}

}  // namespace
