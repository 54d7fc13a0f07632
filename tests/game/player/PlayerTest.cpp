// The player: looking, crouching, walking, firing, and the two death timelines.
#include <cmath>
#include <limits>

#include "engine/core/Mathf.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/Arena.h"

using namespace engine;
using game_testing::Arena;

namespace {

// Plays the player through the input system or by direct calls, steps frames of 0.02 s, and reads
// back transforms, controller height, controls and sounds. The game must be started before a test
// acts, because that puts the camera on the player and brings the controls up. Looking, crouching
// and walking are checked against sizes per frame or per second. Death is checked as a timeline,
// by counting frames until a sound or panel appears. Durations in the tests are therefore frame
// counts: 50 frames make one second.
class PlayerTest : public Arena {
protected:
    void SetUp() override {
        Arena::SetUp();
        manager->StartGame();  // camera on the player, controls up, time running
        gruth->StopGame();     // Gruth stays out of these tests
    }
    // One frame's look drag and the stick's deflection, as the input step hands them over.
    static void Look(Vector2 drag) { Input::FeedAxis("Touchpad", drag); }
    // The deflection holds until it is fed again, so one call is enough for a walk of many frames
    // and {0, 0} is needed to stop.
    static void Move(Vector2 stick) { Input::FeedAxis("Joystick", stick); }
};

TEST_F(PlayerTest, LookingTurnsTheBodyAndPitchesTheCameraWithinSixtyDegrees) {
    // One unit of drag turns 12 degrees: 0.5 gives 6 and 2.0 gives 24.
    Look({0.5f, 2.0f});  // 6 degrees right, 24 up
    env.Frames(1);
    EXPECT_NEAR(player->GetTransform().EulerAngles().y, 6, 1e-3);
    EXPECT_FLOAT_EQ(player->Rotation(), 24);
    EXPECT_NEAR(Camera().LocalEulerAngles().x, 360 - 24, 1e-3) << "looking up is a negative pitch";
    for (int i = 0; i < 5; ++i) {
        Look({0, 2.0f});
        env.Frames(1);
    }
    EXPECT_FLOAT_EQ(player->Rotation(), 60) << "held at the limit";
    Look({0, -1.0f});
    env.Frames(1);
    // The limit applies to the stored angle. The drags add up to 144 degrees, but 60 is kept, so
    // 12 down gives 48 at once; an unlimited sum would still be beyond the limit.
    EXPECT_FLOAT_EQ(player->Rotation(), 48) << "the other way takes effect at once";
}

TEST_F(PlayerTest, NoLookStepMakesTheViewNonFinite) {
    auto finite = [](Quaternion q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); };
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    // 3e38 is still a finite float, but at 12 degrees a unit it overflows to infinity. The steps
    // go straight to PlayerRotation, and the checks follow each one, so a bad value cannot be
    // hidden by the next.
    for (Vector2 step : {Vector2{3e38f, 3e38f}, Vector2{inf, 0}, Vector2{0, -inf}, Vector2{nan, nan}}) {
        player->PlayerRotation(step.x, step.y);
        EXPECT_TRUE(finite(player->GetTransform().Rotation())) << step.x << " " << step.y;
        EXPECT_TRUE(std::isfinite(player->Rotation()));
        EXPECT_TRUE(finite(Camera().LocalRotation()));
    }
    // The largest drag a touchpad gives, many frames running, still turns the view.
    for (int i = 0; i < 5; ++i) {
        Look({3e38f, -3e38f});
        env.Frames(1);
    }
    EXPECT_TRUE(finite(player->GetTransform().Rotation()));
    EXPECT_FLOAT_EQ(player->Rotation(), -60);
    Look({0.5f, 0});
    float before = player->GetTransform().EulerAngles().y;
    env.Frames(1);
    // DeltaAngle takes the short way round, so a turn that crosses from 360 to 0 still measures 6.
    EXPECT_NEAR(Mathf::DeltaAngle(before, player->GetTransform().EulerAngles().y), 6, 1e-2) << "and it still answers";
}

TEST_F(PlayerTest, CrouchingStepsTheHeightEachFrameAndReversesFromWhereItIs) {
    CharacterController* c = player->Controller();
    player->ChangePose();
    env.Frames(4);
    // Four steps of 0.08 take the height from 1.8 to 1.48.
    EXPECT_NEAR(c->Height, 1.8f - 4 * 0.08f, 1e-5);
    player->ChangePose();  // stand up again from 1.48
    env.Frames(2);
    // Two steps up from 1.48 give 1.64, so the reversal starts from the current height and not
    // from either end.
    EXPECT_NEAR(c->Height, 1.64f, 1e-5);
    player->ChangePose();
    // Only 8 steps are needed from 1.64; the spare frames show that the height stops at 1.0.
    env.Frames(30);
    EXPECT_FLOAT_EQ(c->Height, 1.0f);
    EXPECT_TRUE(player->IsCrouch());
    // The origin is the middle of the body: the shorter capsule settles back onto the floor.
    auto feet = [&] { return player->GetTransform().Position().y - c->Height / 2; };
    EXPECT_NEAR(feet(), 0, 0.03f) << "crouched, the feet stay on the floor";
    player->ChangePose();
    env.Frames(30);
    EXPECT_FLOAT_EQ(c->Height, 1.8f);
    EXPECT_NEAR(feet(), 0, 0.03f) << "standing again, on the floor, not in it";
}

TEST_F(PlayerTest, FullStickWalksFiveMetresASecondAndCrouchedTwoAndAHalf) {
    env.Frames(10);  // settle on the floor
    for (bool crouched : {false, true}) {
        if (crouched) {
            player->ChangePose();
            // The full crouch takes 10 frames of 0.08, so the walk is measured at the final
            // height.
            env.Frames(12);
        }
        Vector3 start = player->GetTransform().Position();
        Move({0, 1});
        env.Frames(50);  // one second
        Move({0, 0});
        Vector3 moved = player->GetTransform().Position() - start;
        EXPECT_NEAR(moved.z, crouched ? 2.5f : 5.0f, 0.15f) << (crouched ? "crouching" : "standing");
        EXPECT_NEAR(moved.y, 0, 0.02f) << "pressed onto the floor";
    }
}

TEST_F(PlayerTest, AHeldWKeyWalksAsTheStickDoesWhoeverFedIt) {
    // What an input script's "keydown W" feeds; the keyboard feeds the same.
    env.Frames(10);
    Vector3 start = player->GetTransform().Position();
    Input::FeedKey(Key::W, true);
    env.Frames(50);
    Input::FeedKey(Key::W, false);
    // The stick needs a frame after the release before it reads as centred.
    env.Frames(1);
    EXPECT_NEAR((player->GetTransform().Position() - start).z, 5.0f, 0.15f);
    EXPECT_EQ(Stick().Axes(), Vector2{}) << "let go: the stick is back in the centre";
}

TEST_F(PlayerTest, ShotsAreAtLeastTheCooldownApartAndVanishAfterTheirLifetime) {
    player->PlayerFiring();
    player->PlayerFiring();  // still cooling down
    std::vector<GameObject*> shots;
    // Looks through every open scene and leaves out objects already being destroyed, so a shot on
    // its way out is not counted.
    auto count = [&] {
        int n = 0;
        for (Scene* s : W().OpenScenes())
            for (auto& o : s->Objects()) n += o->Name() == "Projectile" && !o->IsDestroying();
        return n;
    };
    EXPECT_EQ(count(), 1);
    GameObject* shot = W().Find("Projectile");
    ASSERT_NE(shot, nullptr);
    EXPECT_FLOAT_EQ(shot->GetTransform().LocalScale().x, 0.2f);
    ASSERT_NE(shot->GetComponent<Rigidbody>(), nullptr);
    // The handle turns false once the object is gone, which the raw pointer could not tell.
    Handle<GameObject> h = shot;
    env.Frames(8);  // 0.16 s: ready again
    EXPECT_TRUE(player->WeaponReady());
    player->PlayerFiring();
    EXPECT_EQ(count(), 2);
    // With the 8 frames before, this makes 168 frames or 3.36 s. Ten more reach 3.56 s, so the
    // shot must vanish between the two.
    env.Frames(160);  // 3.36 s after the first
    EXPECT_TRUE(h);
    env.Frames(10);
    EXPECT_FALSE(h);
}

TEST_F(PlayerTest, WithoutTheSprayTheMacheteFallsAtHalfASecondAndTheDeadWindowAfterTheFade) {
    Transform& look = gruth->LookPoint->GetTransform();
    player->Die(&look);
    EXPECT_TRUE(player->dead);
    EXPECT_FALSE(Find("UI").GetTransform().Find("GameplayUI")->Owner().ActiveSelf());
    EXPECT_FALSE(Stick().Enabled());
    // No frame has run since Die, so the camera must have been turned inside that call.
    Vector3 toLook = (look.Position() - Camera().Position()).Normalized();
    EXPECT_NEAR(Vector3::Dot(Camera().Forward(), toLook), 1, 1e-4) << "the camera turns to the look point";

    int machete = FramesUntil([&] { return SharedSound() == "sounds/hit_machete.wav"; });
    EXPECT_NEAR(machete, 25, 1) << "0.5 s";
    int deathSound = FramesUntil([&] { return SharedSound() == "sounds/dead.wav"; });
    // The second count begins where the first one ended, so the two are added to get the time
    // since the blow.
    EXPECT_NEAR(machete + deathSound, 50, 1) << "1.0 s";
    EXPECT_TRUE(player->IsRealDead());
    EXPECT_FALSE(TouchControls::IsControlShown("Joystick"));
    GameObject& deadPanel = *manager->deadPanel;
    int fade = FramesUntil([&] { return deadPanel.ActiveSelf(); });
    // Twenty steps of 0.05 s; in frames of 0.02 s each step waits three frames.
    EXPECT_NEAR(fade, 60, 1);
    EXPECT_TRUE(Stick().Enabled()) << "enabled again, though still hidden";
    EXPECT_FALSE(TouchControls::IsControlShown("Joystick"));
}

TEST_F(PlayerTest, WithTheSprayARescueInTimeSilencesWhatIsLeft) {
    GiveSpray();
    struct Case {
        // The frame after which the rescue comes, and whether the machete is heard by then. With
        // the spray the blow falls between 3.0 s and 3.8 s, instead of at 0.5 s.
        int rescueFrame;
        bool machete;
    } cases[] = {{150, false}, {190, true}};  // 3.0 s and 3.8 s after the blow
    for (const Case& c : cases) {
        player->Die(&gruth->LookPoint->GetTransform());
        bool heardMachete = false, heardDeath = false;
        // Runs to 5.2 s, well past both rescues, so a sound that was only delayed would still be
        // caught.
        for (int f = 1; f <= 260; ++f) {
            env.Frames(1);
            if (f == c.rescueFrame) player->Reanimation();
            // Remembers a hit from any frame, since a later sound may replace it.
            heardMachete = heardMachete || SharedSound() == "sounds/hit_machete.wav";
            heardDeath = heardDeath || SharedSound() == "sounds/dead.wav";
        }
        EXPECT_EQ(heardMachete, c.machete) << c.rescueFrame;
        EXPECT_FALSE(heardDeath) << c.rescueFrame;
        EXPECT_FALSE(player->dead);
        EXPECT_FALSE(player->IsRealDead());
        EXPECT_TRUE(Stick().Enabled());
    }
}

TEST_F(PlayerTest, WhileDeadTheControlsDoNothing) {
    player->Die(&gruth->LookPoint->GetTransform());
    Vector3 pos = player->GetTransform().Position();
    float yaw = player->GetTransform().EulerAngles().y;
    // If this were taken, the view would turn by 36 degrees on both axes.
    Look({3, 3});
    Move({1, 1});  // ignored: the stick is switched off
    // Ten frames are 0.2 s, so the check falls before the machete and tests the time right after
    // the blow.
    env.Frames(10);
    EXPECT_EQ(player->GetTransform().Position(), pos);
    EXPECT_FLOAT_EQ(player->GetTransform().EulerAngles().y, yaw);
    EXPECT_FLOAT_EQ(player->Rotation(), 0);
}

}  // namespace
