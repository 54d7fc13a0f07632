// The walking Gruth's close range in the real house: a player it hears (near, with nothing
// solid between their heads) sends it running; a floor, a wall or a shut door between keeps it
// walking; only within reach does it strike. The player stands behind Gruth, so sight plays
// no part unless a case says so.
#include <gtest/gtest.h>

#include "engine/core/Quaternion.h"
#include "game/enemy/Gruth.h"
#include "game/flow/GameplayManager.h"
#include "game/player/Player.h"
#include "tests/support/GameServices.h"

using namespace engine;
using State = Gruth::GruthState;

namespace {

constexpr float GruthOrigin = 0.95f;   // above its feet: the middle of its 1.9 m body
constexpr float PlayerOrigin = 0.92f;  // the middle of the player's 1.8 m body, as the scene stands it

class GruthInTheHouse : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::AddGameServices(env);
        ASSERT_NE(env.Load("MainLocation"), nullptr);
        ASSERT_NE(env.Load("MainGameScene", LoadSceneMode::Additive), nullptr);
        env.Frames(1);
        GameplayManager* gm = GameplayManager::Instance();
        ASSERT_TRUE(gm && gm->Gruth && gm->Player);
        gruth = gm->Gruth.Get();
        player = gm->Player.Get();
        gruth->SetGraceTime(0);
        gruth->StartGame();
        player->dead = true;  // holds the player where a case puts it
    }
    void Place(Vector3 gruthFeet, float yaw, Vector3 playerFeet) {
        gruth->GetTransform().SetPosition(gruthFeet + Vector3{0, GruthOrigin, 0});
        gruth->GetTransform().SetRotation(Quaternion::Euler(0, yaw, 0));
        player->GetTransform().SetPosition(playerFeet + Vector3{0, PlayerOrigin, 0});
    }
    // Gruth walking at `gruthFeet`, then one step with the player at `playerFeet`.
    State WalkingStep(Vector3 gruthFeet, float yaw, Vector3 playerFeet) {
        gruth->Stun(0);
        for (int i = 0; i < 3 && gruth->CurrentState() != State::Walk; ++i) {
            Place(gruthFeet, yaw, {29, 0, -11});  // far off in the yard: nothing to hear or see
            env.Frames(1);
        }
        EXPECT_EQ(gruth->CurrentState(), State::Walk);
        Place(gruthFeet, yaw, playerFeet);
        env.Frames(1);
        return gruth->CurrentState();
    }

    testing_support::TestEngine env{std::string(GRUTH_ASSETS_DIR) + "/scenes", 0.05};
    Gruth* gruth = nullptr;
    Player* player = nullptr;
};

TEST_F(GruthInTheHouse, ItHearsOnlyWithNothingSolidBetweenAndStrikesOnlyWithinReach) {
    struct Case {
        const char* what;
        Vector3 gruth;
        float yaw;  // 90: facing east (+x), so a player to the west is behind it
        Vector3 player;
        bool crouching;
        State expected;
    };
    const Case cases[] = {
        {"in the hall behind it, 2.7 m, standing", {11.5f, 0, 12}, 90, {9.0f, 0, 13}, false, State::Run},
        {"in the hall behind it, 2.7 m, crouching", {11.5f, 0, 12}, 90, {9.0f, 0, 13}, true, State::Run},
        {"in the hall behind it, 3.35 m, crouching", {11.5f, 0, 12}, 90, {8.5f, 0, 10.5f}, true, State::Walk},
        {"in the hall behind it, 4.9 m, standing", {11.5f, 0, 12}, 90, {8.7f, 0, 8.0f}, false, State::Run},
        {"upstairs, right above it", {9.0f, 0, 12}, 90, {9.0f, 3.2f, 12}, false, State::Walk},
        {"upstairs, above and 2 m behind", {11.0f, 0, 12}, 90, {9.0f, 3.2f, 12.5f}, false, State::Walk},
        {"behind the kitchen wall, 3 m", {9.0f, 0, 5.5f}, 90, {6.0f, 0, 5.5f}, false, State::Walk},
        {"behind the shut kitchen door, 3 m", {9.0f, 0, 3.5f}, 90, {6.0f, 0, 3.5f}, false, State::Walk},
        {"in front of it, 2.5 m, crouching", {11.5f, 0, 12}, -90, {9.0f, 0, 12}, true, State::Run},
        {"beside it, 4 m, standing", {9.0f, 0, 12}, 90, {9.0f, 0, 8.0f}, false, State::Run},
        {"within reach, behind it", {11.5f, 0, 12}, 90, {10.1f, 0, 12}, false, State::Attack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (player->IsCrouch() != c.crouching) player->ChangePose();
        EXPECT_EQ(WalkingStep(c.gruth, c.yaw, c.player), c.expected);
        if (gruth->CurrentState() == State::Attack) break;  // the attack ends the machine; it is the last case
    }
}

}  // namespace
