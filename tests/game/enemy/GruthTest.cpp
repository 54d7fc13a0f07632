// Gruth's state machine: strict distances, the sight half-space, hearing, getting stuck,
// the stun, the attack, and the random search points.
#include "engine/core/Random.h"
#include "engine/nav/NavMeshAgent.h"
#include "tests/support/Arena.h"

using namespace engine;
using game_testing::Arena;
using State = Gruth::GruthState;

namespace {

// Plays one Gruth a frame at a time and checks which state each decision leads to. SetUp starts
// the run, then Step places both bodies, runs one frame and reads the state, so Gruth judges the
// staged distance and not what an earlier frame left. From Walk the tests probe sight, hearing,
// reach and getting stuck; Stun(0) and one more step lead back to Idle. The timed tests count on a
// frame of 0.02 s.
class GruthTest : public Arena {
protected:
    void SetUp() override {
        Arena::SetUp();
        manager->StartGame();
        player->dead = true;  // holds the player where a test puts it
        ground = gruth->GetTransform().Position().y;
    }
    // Before the next step: Gruth at the origin facing +Z, the player at `offset` from it.
    void Stage(Vector3 offset) {
        gruth->GetTransform().SetPosition({0, ground, 0});
        // Unrotated, Gruth looks along +Z, so a positive offset.z puts the player ahead and a
        // negative one behind.
        gruth->GetTransform().SetRotation(Quaternion::Identity());
        player->GetTransform().SetPosition({offset.x, ground + offset.y, offset.z});
    }
    State Step(Vector3 offset) {
        Stage(offset);
        env.Frames(1);
        return gruth->CurrentState();
    }
    NavMeshAgent& Agent() { return *gruth->GetComponent<NavMeshAgent>(); }
    // Needs Gruth in Idle. With the player 8 behind, out of sight and beyond the earshot of 5, the
    // second step finds no reason to leave Walk.
    void ForceWalk() {
        Step({0, 0, -8});  // Idle: a search point near the player
        ASSERT_EQ(Step({0, 0, -8}), State::Walk);
    }
    float ground = 0;
};

TEST_F(GruthTest, IdleAttacksOnlyStrictlyWithinReachElseWalks) {
    EXPECT_EQ(gruth->CurrentState(), State::Idle);
    EXPECT_EQ(Step({0, 0, 1.5f}), State::Walk) << "exactly 1.5 is not within reach";
    EXPECT_FALSE(Agent().IsStopped());
    EXPECT_FLOAT_EQ(Agent().Speed, gruth->WalkSpeed);
    // A stun of no length resets the machine, but ending it takes up the next step: at 1.49 that
    // step gives Idle, and only the one after it attacks.
    gruth->Stun(0);
    EXPECT_EQ(Step({0, 0, 1.49f}), State::Idle) << "the stun ends";
    EXPECT_EQ(Step({0, 0, 1.49f}), State::Attack);
}

TEST_F(GruthTest, WalkingItSeesOnlyAheadAndNotACrouchingPlayerAtEightMetres) {
    ForceWalk();
    player->ChangePose();
    // 8 is beyond both hearing ranges (5 standing, 3 crouching), so sight alone decides here.
    EXPECT_EQ(Step({0, 0, 8}), State::Walk) << "crouching at 8: unseen";
    player->ChangePose();
    EXPECT_EQ(Step({0, 0, 8}), State::Run) << "standing up at the same spot";
    EXPECT_FLOAT_EQ(Agent().Speed, gruth->RunSpeed);
}

TEST_F(GruthTest, APlayerBehindIsNeverSeenButOneNearbyIsHeard) {
    ForceWalk();
    EXPECT_EQ(Step({0, 0, -11}), State::Walk) << "behind, beyond earshot";
    // 6 to the side is out of earshot, which leaves the distance ahead, 0.3 against 0.31, to
    // decide.
    EXPECT_EQ(Step({6, 0, 0.3f}), State::Walk) << "0.3 ahead is not more than 0.3";
    EXPECT_EQ(Step({6, 0, 0.31f}), State::Run) << "the whole half-space ahead is in sight";
    gruth->Stun(0);
    Step({0, 0, -8});
    ForceWalk();
    EXPECT_EQ(Step({0, 0, -4.9f}), State::Run) << "behind but within 5: heard";
}

TEST_F(GruthTest, ACrouchingPlayerIsHeardOnlyWithinThreeAndReachMeansAttack) {
    ForceWalk();
    player->ChangePose();
    EXPECT_EQ(Step({0, 0, -3}), State::Walk) << "exactly 3: not heard";
    EXPECT_EQ(Step({0, 0, -2.9f}), State::Run);
    gruth->Stun(0);
    Step({0, 0, -8});
    ForceWalk();
    // 1.4 is also within the crouching earshot of 3, so this shows that reach wins over hearing.
    EXPECT_EQ(Step({0, 0, -1.4f}), State::Attack) << "within reach while walking";
}

TEST_F(GruthTest, TheChaseHoldsAtFifteenAndDropsBeyond) {
    ForceWalk();
    EXPECT_EQ(Step({0, 0, 10}), State::Run);
    EXPECT_EQ(Step({0, 0, 15}), State::Run) << "exactly 15 keeps the chase";
    EXPECT_EQ(Step({0, 0, 15.01f}), State::Walk);
}

TEST_F(GruthTest, TheAttackSnapsInFrontKillsAndStops) {
    player->dead = false;
    Stage({0, 0, 1});
    player->GetTransform().SetPosition({3, ground, 4});
    gruth->GetTransform().SetPosition({3, ground, 3});
    env.Frames(1);  // Idle -> Attack
    ASSERT_EQ(gruth->CurrentState(), State::Attack);
    player->dead = true;  // keep the player put for the measurement
    player->GetTransform().SetPosition({3, ground, 4});
    // The frame before only chose Attack; the snap comes in the next one. From 0.5 away Gruth is
    // moved back to 1.3, so z goes from 3.5 to 2.7.
    gruth->GetTransform().SetPosition({3, ground, 3.5f});
    env.Frames(1);  // the attack step
    Vector3 g = gruth->GetTransform().Position();
    EXPECT_NEAR(Vector3::Distance(g, {3, ground, 4}), 1.3f, 1e-4);
    EXPECT_NEAR(g.z, 4 - 1.3f, 1e-4) << "on the side it came from";
    EXPECT_FALSE(gruth->GameRunning());
    EXPECT_EQ(gruth->CurrentState(), State::Attack);
    EXPECT_TRUE(gruth->GetComponent<Rigidbody>()->IsKinematic);
    EXPECT_NEAR(gruth->GetTransform().Forward().z, 1, 1e-4) << "faces the player";
}

TEST_F(GruthTest, TheAttackKillsThePlayer) {
    player->dead = false;
    gruth->GetTransform().SetPosition({0, ground, 0});
    player->GetTransform().SetPosition({0, ground, 1});
    env.Frames(2);
    EXPECT_TRUE(player->dead);
    EXPECT_FALSE(gruth->GameRunning());
}

TEST_F(GruthTest, StunStopsTheAgentAtOnceAndEndsInIdle) {
    ForceWalk();
    gruth->Stun(0.5f);
    EXPECT_TRUE(Agent().IsStopped());
    EXPECT_EQ(gruth->CurrentState(), State::Stun);
    int frames = FramesUntil([&] {
        // The condition also puts both bodies back whenever it is asked, so Gruth stays put and
        // the player unnoticed while the stun runs down.
        Stage({0, 0, -8});
        return gruth->CurrentState() != State::Stun;
    });
    // 0.5 s at 0.02 s a frame.
    EXPECT_EQ(frames, 25);
    EXPECT_EQ(gruth->CurrentState(), State::Idle);
}

TEST_F(GruthTest, StandingStillForFiveSecondsCountsAsStuck) {
    ForceWalk();
    Vector3 target = gruth->CurrentTargetPos();
    int frames = FramesUntil([&] {
        Stage({0, 0, -8});  // pinned in place, the player out of sight and earshot
        return gruth->CurrentTargetPos() != target;
    }, 400);
    // 5 s are 250 frames; a changed target is the only outward sign, since the state stays Walk.
    EXPECT_NEAR(frames, 250, 2) << "a random point after 5 s";
    EXPECT_EQ(gruth->CurrentState(), State::Walk);
    Vector3 t = gruth->CurrentTargetPos();
    bool nearAPoint = false;
    // The target is the mesh point nearest to A, B or C, not the point itself, hence the half
    // metre of slack.
    for (const char* n : {"A", "B", "C"}) nearAPoint = nearAPoint || Vector3::Distance(t, Find(n).GetTransform().Position()) < 0.5f;
    EXPECT_TRUE(nearAPoint) << "the mesh point at a random search point";
}

TEST_F(GruthTest, SearchPointsFarFromTheMeshStillGiveAFiniteDestination) {
    player->GetTransform().SetPosition({500, 0, 500});  // no mesh within 3 m
    env.Frames(1);  // Idle: a search point near the player
    EXPECT_EQ(gruth->CurrentState(), State::Walk);
    EXPECT_EQ(gruth->CurrentTargetPos(), Vector3(500, 0, 500)) << "it heads for the spot itself";
}

TEST_F(GruthTest, AfterStopGameItStillRetargetsEveryTwentySecondsOfPhysicsTime) {
    ForceWalk();
    gruth->StopGame();
    // Moved so that the next retarget shows: the new target has to lie by this spot.
    player->GetTransform().SetPosition({5, ground, 5});
    Vector3 before = gruth->CurrentTargetPos();
    env.Frames(995);  // 19.9 s
    EXPECT_EQ(gruth->CurrentTargetPos(), before);
    int frames = FramesUntil([&] { return gruth->CurrentTargetPos() != before; }, 100);
    EXPECT_GT(frames, 0);
    EXPECT_LT(Vector3::Distance(gruth->CurrentTargetPos(), {5, 0, 5}), 0.5f);
    EXPECT_EQ(gruth->CurrentState(), State::Walk) << "but takes no decisions";
}

TEST(RandomPoints, NeverTheSamePointTwiceInARow) {
    testing_support::TestEngine env(testing_support::FixturePath("game"));
    env.Load("Arena");
    auto* rp = env.World().Find("gruth")->GetComponent<RandomPoints>();
    // Seeded after the load, so the draws below repeat from run to run whatever loading drew.
    Random::InitState(3);
    Vector3 last = rp->GetRandomPoint();
    int counts[3] = {0, 0, 0};
    for (int i = 0; i < 600; ++i) {
        Vector3 p = rp->GetRandomPoint();
        EXPECT_NE(p, last);
        last = p;
        ++counts[rp->LastPointIndex()];
    }
    // 600 draws over three points average 200 each; 100 leaves room for chance but catches a point
    // that is hardly picked.
    for (int c : counts) EXPECT_GT(c, 100);
}

}  // namespace
