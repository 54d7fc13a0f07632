/*
 * Drives two animators, a chest lid and a humanoid with a moving arm, through their parameters and
 * checks the resulting states and poses. SetUp loads the Chest scene with an AnimatorSystem, and
 * the tests then set hashed parameters, run frames and read the pose back from the transforms. A
 * frame lasts 0.02 s, so frame counts stand for exact clip and fade times. The last test needs no
 * scene: it points an animator at a missing controller file and advances it by hand.
 */
#include <algorithm>
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "tests/support/TestSupport.h"

using namespace engine;

class AnimatorTest : public ::testing::Test {
protected:
    // Declared before the engine, so it is built first and destroyed last and also hears what is
    // logged while the scene loads.
    LogCapture logs;
    testing_support::TestEngine eng{testing_support::FixturePath("anim")};
    Animator* chest = nullptr;
    Animator* gruth = nullptr;
    const int opened = Animator::StringToHash("Opened");
    const int reset = Animator::StringToHash("Reset");
    const int state = Animator::StringToHash("CurrentState");
    const int attack = Animator::StringToHash("attack_fast");

    void SetUp() override {
        Assets::SetRoot(testing_support::FixturePath("anim"));
        eng.Get().AddSystem<AnimatorSystem>();
        ASSERT_NE(eng.Load("Chest"), nullptr);
        chest = eng.World().Find("Chest")->GetComponent<Animator>();
        gruth = eng.World().Find("Gruth")->GetComponent<Animator>();
    }
    // How far the lid has swung open, in degrees (beyond 90 Euler angles fold over).
    float LidAngle() const {
        // The angle between the lid's rotation and no rotation is a single unsigned number,
        // whichever axis the lid turns on.
        return Quaternion::Angle(chest->GetTransform().Find("Lid")->LocalRotation(), Quaternion::Identity());
    }
    float ArmPitch() const {
        // Euler angles above 180 are brought back to negative ones, so a pitch of 274.5 reads as
        // -85.5 and can be compared with plain limits.
        float x = gruth->GetTransform().Find("Body/Arm")->LocalEulerAngles().x;
        return x > 180 ? x - 360 : x;
    }
};

TEST_F(AnimatorTest, ParametersAreAddressedByHashedNames) {
    EXPECT_EQ(Animator::StringToHash("Opened"), opened);
    EXPECT_NE(opened, reset);
    EXPECT_FALSE(chest->GetBool(opened));
    chest->SetBool(opened, true);
    EXPECT_TRUE(chest->GetBool(opened));
    gruth->SetInteger(state, 2);
    EXPECT_EQ(gruth->GetInteger(state), 2);
    EXPECT_FLOAT_EQ(gruth->GetFloat(Animator::StringToHash("Speed")), 0.5f) << "default from the file";
    gruth->SetTrigger(attack);
    EXPECT_TRUE(gruth->HasParameter(attack));

    // Unknown names and wrong kinds are logged once each and change nothing.
    int missing = Animator::StringToHash("Missing");
    chest->SetBool(missing, true);
    // The repeat must add no second log line: one complaint for the missing name and one for the
    // SetInteger on a bool below make the two counted at the end.
    chest->SetBool(missing, true);
    EXPECT_FALSE(chest->GetBool(missing));
    chest->SetInteger(opened, 5);
    EXPECT_TRUE(chest->GetBool(opened));
    // This counts over the whole capture, so a warning during SetUp would break the total as well.
    long complaints = std::count_if(logs.Lines().begin(), logs.Lines().end(),
                                    [](const LogLine& l) { return l.level != LogLevel::Info; });
    EXPECT_EQ(complaints, 2);
}

TEST_F(AnimatorTest, ChestLidOpensOnOpenedAndSnapsShutOnReset) {
    EXPECT_TRUE(chest->IsInState("Closed"));
    eng.Frames(5);
    EXPECT_NEAR(LidAngle(), 0, 0.05f);
    chest->SetBool(opened, true);
    eng.Frames(1);
    EXPECT_TRUE(chest->IsInState("Open"));
    eng.Frames(25);  // half a second of the one-second clip
    // The clip ends at 100 degrees, so half of it is 50. The margin leaves room for the frame in
    // which the state changed.
    EXPECT_NEAR(LidAngle(), 50, 3);
    eng.Frames(50);
    EXPECT_NEAR(LidAngle(), 100, 0.1f) << "holds the last key";

    // What a chest reset does: Opened off and the Reset trigger, which the transition uses up.
    chest->SetBool(opened, false);
    // Opened is already off at this point; left on, it would ask for the Open state again as soon
    // as the lid had shut.
    chest->SetTrigger(reset);
    eng.Frames(1);
    EXPECT_TRUE(chest->IsInState("Closed"));
    EXPECT_NEAR(LidAngle(), 0, 0.05f);
    eng.Frames(3);
    EXPECT_TRUE(chest->IsInState("Closed")) << "the trigger fired once";
    chest->SetBool(opened, true);
    eng.Frames(1);
    EXPECT_TRUE(chest->IsInState("Open"));
}

TEST_F(AnimatorTest, HumanoidFollowsCurrentStateAndTheAttackTrigger) {
    EXPECT_TRUE(gruth->IsInState("Idle"));
    gruth->SetInteger(state, 2);
    eng.Frames(3);
    EXPECT_TRUE(gruth->IsInState("Idle")) << "no Idle -> Run transition: it goes through Walk";
    gruth->SetInteger(state, 1);
    eng.Frames(1);
    EXPECT_TRUE(gruth->IsInTransition());
    // With the frame before it this makes 11 frames, 0.22 s, just past the end of the fade.
    eng.Frames(10);  // 0.2 s fade done
    EXPECT_TRUE(gruth->IsInState("Walk"));
    EXPECT_FALSE(gruth->IsInTransition());
    gruth->SetInteger(state, 2);
    eng.Frames(12);
    EXPECT_TRUE(gruth->IsInState("Run"));

    gruth->SetTrigger(attack);
    eng.Frames(6);
    EXPECT_TRUE(gruth->IsInState("Attack"));
    // The six frames above count too: 19 frames of 0.02 s make the 0.38 s.
    eng.Frames(13);  // 0.38 s into the 0.4 s clip (its time runs from the fade's start)
    EXPECT_NEAR(ArmPitch(), -85.5f, 1) << "the attack clip plays";
    // After the clip, CurrentState 2 is not 3: back to Idle (then Walk as 2 is not 0).
    eng.Frames(12);
    EXPECT_FALSE(gruth->IsInState("Attack"));
    gruth->SetInteger(state, 3);
    eng.Frames(10);
    EXPECT_TRUE(gruth->IsInState("Attack"));
}

TEST_F(AnimatorTest, CrossFadeBlendsThePosesAndStopsWithTime) {
    gruth->SetInteger(state, 1);
    eng.Frames(1);  // the fade from Idle (0) toward Walk (30 at its start) begins
    // Halfway between 0 and 30 is about 15, and the wide limits accept different fade curves while
    // still ruling out either pure pose.
    eng.Frames(4);  // 0.1 of 0.2 s
    EXPECT_GT(ArmPitch(), 5);
    EXPECT_LT(ArmPitch(), 25);
    Time::SetTimeScale(0);
    float held = ArmPitch();
    eng.Frames(10);
    EXPECT_FLOAT_EQ(ArmPitch(), held);
    // The scale is set through a static call rather than on this engine, so it is put back before
    // the test ends.
    Time::SetTimeScale(1);
}

TEST(AnimatorFile, BadControllerFileIsReportedAndLeavesNoStates) {
    LogCapture logs;
    testing_support::TestEngine eng;
    Assets::SetRoot(testing_support::FixturePath("anim"));
    GameObject* go = eng.World().CreateGameObject("Thing");
    auto* a = go->AddComponent<Animator>();
    a->ControllerAsset.path = "controllers/missing.json";
    // The component was added before its path was set, so the controller has to be built again to
    // pick the path up.
    a->Rebuild();
    EXPECT_EQ(a->CurrentStateName(), "");
    ASSERT_FALSE(logs.Errors().empty());
    EXPECT_NE(logs.Errors().front().find("cannot open"), std::string::npos);
    a->Advance(0.1f);  // nothing to play, nothing breaks
}
