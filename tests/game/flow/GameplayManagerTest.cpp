// The run controller: setup, camera poses, pause and resume, restart, and the death screen's fade.
#include <functional>

#include "engine/input/Input.h"
#include "tests/support/Arena.h"

using namespace engine;
using game_testing::Arena;

namespace {

using GameplayManagerTest = Arena;

// Nothing is called before these checks, so they describe what the scene's setup alone leaves
// behind: stopped time, the menu's camera mount and no run.
TEST_F(GameplayManagerTest, TheSceneIsSetUpForTheMainMenu) {
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0);
    EXPECT_EQ(manager->CurrentCameraPose(), 3);
    EXPECT_EQ(Camera().Parent(), manager->CameraPoses[3].Get());
    EXPECT_FALSE(manager->GameRunning());
}

TEST_F(GameplayManagerTest, CameraPosesAreClampedAndTheCameraSitsExactlyOnThem) {
    struct Case {
        // `pose` is the index expected after clamping, where -1 means the mount on the player and
        // not an entry of CameraPoses. Asking for -5 gives -1, and asking for 4 or 99 gives 3.
        int asked, pose;
    } cases[] = {{-5, -1}, {-1, -1}, {0, 0}, {2, 2}, {3, 3}, {4, 3}, {99, 3}};
    for (const Case& c : cases) {
        manager->SetToCameraPose(c.asked);
        EXPECT_EQ(manager->CurrentCameraPose(), c.pose) << c.asked;
        // The negative pose has to be sorted out before the lookup, because -1 is no valid index
        // into CameraPoses.
        Transform* mount = c.pose < 0 ? manager->playerCameraPos.Get() : manager->CameraPoses[c.pose].Get();
        EXPECT_EQ(Camera().Parent(), mount) << c.asked;
        EXPECT_EQ(Camera().LocalPosition(), Vector3::Zero());
        EXPECT_NEAR(Quaternion::Angle(Camera().Rotation(), mount->Rotation()), 0, 1e-3) << c.asked;
    }
}

TEST_F(GameplayManagerTest, OnlyStartAndRestartChangeWhetherTheGameRuns) {
    manager->StartGame();
    EXPECT_TRUE(manager->GameRunning());
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1);
    EXPECT_EQ(manager->CurrentCameraPose(), -1);
    EXPECT_TRUE(manager->gameplayUI->ActiveSelf()) << "shown through Gruth's start and the player's";
    EXPECT_EQ(gruth->CurrentState(), Gruth::GruthState::Idle);
    // Pausing stops time and moves the camera to pose 1 but leaves GameRunning true, so code that
    // must stand still during a pause cannot go by GameRunning alone.
    manager->PauseGame();
    EXPECT_TRUE(manager->GameRunning());
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0);
    EXPECT_EQ(manager->CurrentCameraPose(), 1);
    manager->UnpauseGame();
    EXPECT_TRUE(manager->GameRunning());
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1);
    EXPECT_EQ(manager->CurrentCameraPose(), -1);
}

TEST_F(GameplayManagerTest, RestartPutsEverythingBackWhateverHappenedInTheRun) {
    // Where the scene put them when it was set up.
    const Vector3 playerStart{0, 0.91f, 0};
    const Quaternion playerRot = Quaternion::Identity();
    const Vector3 gruthStart{0, 0.95f, 20};
    manager->StartGame();
    gruth->StopGame();
    player->GetTransform().SetPosition({5, 0, 5});
    player->GetTransform().Rotate({0, 70, 0});
    gruth->GetTransform().SetPosition({-3, 0, 2});
    player->dead = true;
    // The fade is started and left unfinished: it changes alpha at most once a frame and needs
    // twenty changes, so after five frames Restart has to take both panels down in the middle of
    // it.
    manager->ShowDamagePanel();
    env.Frames(5);
    manager->Restart();
    EXPECT_EQ(player->GetTransform().Position(), playerStart);
    EXPECT_NEAR(Quaternion::Angle(player->GetTransform().Rotation(), playerRot), 0, 1e-3);
    EXPECT_EQ(gruth->GetTransform().Position(), gruthStart);
    EXPECT_FALSE(player->dead);
    EXPECT_FALSE(manager->GameRunning());
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0);
    EXPECT_EQ(manager->CurrentCameraPose(), 3);
    EXPECT_FALSE(manager->darkPanel->Owner().ActiveSelf());
    EXPECT_FALSE(manager->damagePanel->Owner().ActiveSelf());
}

TEST_F(GameplayManagerTest, TheFadeTakesTwentyStepsOnGameTimeAndOpensTheDeadWindow) {
    manager->StartGame();
    gruth->StopGame();
    manager->ShowDamagePanel();
    Image& dark = *manager->darkPanel;
    EXPECT_TRUE(dark.Owner().ActiveSelf());
    EXPECT_TRUE(manager->damagePanel->Owner().ActiveSelf());
    EXPECT_FLOAT_EQ(dark.Color.a, 0);
    // The starting 0 is in the list and only changes are added, so the number of frames a step
    // lasts does not matter. Twenty steps make 21 entries.
    std::vector<float> alphas{0};
    // The limit of 80 frames ends the loop if the dead window never opens; the checks below then
    // fail instead of the test hanging.
    for (int i = 0; i < 80 && !manager->deadPanel->ActiveSelf(); ++i) {
        env.Frames(1);
        if (dark.Color.a != alphas.back()) alphas.push_back(dark.Color.a);
        if (i == 10) {
            Time::SetTimeScale(0);  // the fade stands still with game time
            float held = dark.Color.a;
            env.Frames(20);
            EXPECT_FLOAT_EQ(dark.Color.a, held);
            Time::SetTimeScale(1);
        }
    }
    ASSERT_EQ(alphas.size(), 21u) << "no alpha and twenty steps";
    EXPECT_FLOAT_EQ(alphas[1], 0.05f);
    // Twenty times 0.05 is 1 on paper, but the float sum ends slightly above it. The comparison is
    // strict, so a fade that clamped alpha to 1 would fail here.
    EXPECT_GT(alphas.back(), 1.0f) << "single precision: the last step overshoots 1";
    EXPECT_TRUE(manager->deadPanel->ActiveSelf());
    EXPECT_TRUE(manager->damagePanel->Owner().ActiveSelf()) << "the overlay stays up";
}

TEST_F(GameplayManagerTest, ACameraOnAPoseFacesExactlyTheWayThePoseFacesAfterTheRunLookedDown) {
    manager->StartGame();
    gruth->StopGame();
    for (int i = 0; i < 5; ++i) {
        Input::FeedAxis("Touchpad", {0, -1});  // looking down
        env.Frames(1);
    }
    // Without a real tilt the checks below would pass even if the poses never straightened the
    // camera.
    ASSERT_GT(Quaternion::Angle(Camera().LocalRotation(), Quaternion::Identity()), 30.0f) << "the run tilted the camera";
    // The cases share one run and follow each other, so the menu comes last: Restart ends the run
    // the other two need.
    struct Case {
        const char* name;
        std::function<void()> to;
        int pose;
    } cases[] = {{"pause", [&] { manager->PauseGame(); }, 1},
                 {"settings", [&] { manager->SetToCameraPose(2); }, 2},
                 {"menu", [&] { manager->Restart(); }, 3}};
    for (const Case& c : cases) {
        c.to();
        // Looking down goes on after the switch, so a camera that still obeyed the touchpad on a
        // pose would drift off within the three frames.
        Input::FeedAxis("Touchpad", {0, -1});
        env.Frames(3);
        EXPECT_NEAR(Quaternion::Angle(Camera().Rotation(), manager->CameraPoses[c.pose]->Rotation()), 0, 1e-3) << c.name;
    }
}

TEST_F(GameplayManagerTest, AfterAnExitFromAChaseGruthNeitherMovesNorHurtsWhileTheMenuIsUp) {
    manager->StartGame();
    PlacePlayerAhead(4);  // within earshot: the chase is on
    ASSERT_GT(FramesUntil([&] { return gruth->CurrentState() == Gruth::GruthState::Run; }, 20), 0);
    manager->Restart();
    Time::SetTimeScale(1);  // even with time running (an advert, the intro's frames), nothing acts
    // Taken after Restart, so the distance below measures only what Gruth does while the menu is
    // up, not his return to the start.
    Vector3 where = gruth->GetTransform().Position();
    // In a run this distance gets the player killed within ten frames, as the spray button's test
    // shows; here a hundred frames must pass without harm.
    PlacePlayerAhead(1);
    env.Frames(100);
    EXPECT_FALSE(player->dead);
    EXPECT_EQ(gruth->CurrentState(), Gruth::GruthState::Run) << "the machine stands where the run left it";
    EXPECT_LT(Vector3::Distance(gruth->GetTransform().Position(), where), 0.01f);
}

}  // namespace
