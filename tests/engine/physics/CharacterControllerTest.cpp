/*
 * Walks a character controller into walls, corners, steps, slopes and stairs, and checks where it
 * ends up. The fixture supplies the floor, boxes, a walker and a helper that repeats one move;
 * tests that loop over several cases build a separate engine for each, so that no geometry carries
 * over. Moves have a fixed size, so expected positions follow from step count times step length,
 * with small tolerances for contact.
 */
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;

// Walking: presses down like the player does (1 unit per step), moves 0.1 per step.
constexpr float Press = -1.0f;

TEST_F(PhysicsTest, ControllerStopsAtAWallAndSlidesAlongIt) {
    Floor();
    Box("Wall", {0, 1.5f, 3.0f}, {20, 3, 1});  // face at z = 2.5
    CharacterController* cc = Walker({0, 0.05f, 0});
    // 60 steps of 0.1 would cover 6 units, far more than the 2.5 to the wall, so the walker is
    // pressed against it for many steps.
    Walk(cc, {0, Press, 0.1f}, 60);
    Vector3 p = cc->GetTransform().Position();
    // The front of the capsule is its centre plus its radius; it may pass the face by a millimetre
    // at most.
    EXPECT_LE(p.z + cc->Radius, 2.5f + 1e-3f) << "went into the wall";
    EXPECT_GT(p.z + cc->Radius, 2.4f) << "stopped short of the wall";
    EXPECT_TRUE(cc->LastCollisionFlags() & CollisionSides);

    // Pushing diagonally into it slides sideways at the wall-parallel speed.
    float x0 = p.x;
    Walk(cc, {0.1f, Press, 0.1f}, 20);
    p = cc->GetTransform().Position();
    // 20 steps of 0.1 along x make 2.0, so the wall may take away only the part of the move that
    // points into it.
    EXPECT_NEAR(p.x - x0, 2.0f, 0.1f);
    EXPECT_LE(p.z + cc->Radius, 2.5f + 1e-3f);
    EXPECT_NEAR(p.y, 0, 0.05f);
}

TEST_F(PhysicsTest, ControllerInACornerStaysStillOutsideBothWalls) {
    Floor();
    Box("WallZ", {0, 1.5f, 3.0f}, {20, 3, 1});  // face z = 2.5
    Box("WallX", {3.0f, 1.5f, 0}, {1, 3, 20});  // face x = 2.5
    CharacterController* cc = Walker({0, 0.05f, 0});
    Walk(cc, {0.1f, Press, 0.1f}, 80);
    Vector3 settled = cc->GetTransform().Position();
    // Keeps pushing after the walker has settled; any shaking between the two walls would show as
    // a change of position.
    Walk(cc, {0.1f, Press, 0.1f}, 20);
    Vector3 p = cc->GetTransform().Position();
    EXPECT_LE(p.z + cc->Radius, 2.5f + 1e-3f);
    EXPECT_LE(p.x + cc->Radius, 2.5f + 1e-3f);
    EXPECT_GT(p.x + cc->Radius, 2.4f);
    EXPECT_GT(p.z + cc->Radius, 2.4f);
    EXPECT_LT(Vector3::Distance(p, settled), 1e-3f) << "jitters in the corner";
}

TEST_F(PhysicsTest, ControllerClimbsStepsUpToItsStepOffsetOnly) {
    struct Case {
        float height;
        bool climbs;
    };
    // With a step offset of 0.3, the heights 0.28 and 0.4 lie on either side of the limit.
    for (Case c : {Case{0.15f, true}, Case{0.28f, true}, Case{0.4f, false}, Case{0.6f, false}}) {
        SCOPED_TRACE(c.height);
        testing_support::TestEngine local;
        local.Get().AddSystem<PhysicsSystem>();
        auto box = [&](Vector3 pos, Vector3 size) {
            GameObject* go = local.World().CreateGameObject("Box");
            go->GetTransform().SetPosition(pos);
            go->AddComponent<BoxCollider>()->Size = size;
        };
        box({0, -0.5f, 0}, {40, 1, 40});
        // Centred at half its height, so the box stands on the floor and its top is exactly at
        // c.height.
        box({0, c.height / 2, 4}, {20, c.height, 4});  // a step from z = 2 to 6
        GameObject* go = local.World().CreateGameObject("Player");
        go->GetTransform().SetPosition({0, 0.05f, 0});
        auto* cc = go->AddComponent<CharacterController>();
        cc->Radius = 0.4f;
        cc->Height = 1.8f;
        // Half the height of 1.8, which puts the feet at the object's origin, so position y can be
        // compared with the ground directly.
        cc->Center = {0, 0.9f, 0};
        cc->StepOffset = 0.3f;
        // 50 steps of 0.1 reach about z = 5 when nothing blocks, which is still on the step that
        // ends at 6.
        for (int i = 0; i < 50; ++i) {
            cc->Move({0, Press, 0.1f});
            local.Frames(1);
        }
        Vector3 p = go->GetTransform().Position();
        if (c.climbs) {
            EXPECT_NEAR(p.y, c.height, 0.05f);
            EXPECT_GT(p.z, 3.0f);
            EXPECT_TRUE(cc->IsGrounded());
        } else {
            EXPECT_NEAR(p.y, 0, 0.05f);
            EXPECT_LE(p.z + cc->Radius, 2.0f + 1e-3f);
        }
    }
}

TEST_F(PhysicsTest, ControllerIsGroundedOnTheFloorAndNotInTheAir) {
    Floor();
    CharacterController* cc = Walker({0, 3, 0});
    // A single small move from a height of 3 touches nothing, so it must arrive in full at 2.9.
    cc->Move({0, -0.1f, 0});
    EXPECT_FALSE(cc->IsGrounded());
    EXPECT_NEAR(cc->GetTransform().Position().y, 2.9f, 1e-4f);
    // 40 moves of 0.1 could fall 4 units, more than the 2.9 left, so the floor has to stop the
    // walker.
    Walk(cc, {0, -0.1f, 0}, 40);
    EXPECT_TRUE(cc->IsGrounded());
    EXPECT_NEAR(cc->GetTransform().Position().y, 0, 0.03f);
    EXPECT_TRUE(cc->LastCollisionFlags() & CollisionBelow);
    // A move that does not go down leaves it ungrounded, as the flag belongs to the last move.
    cc->Move({0.05f, 0, 0});
    EXPECT_FALSE(cc->IsGrounded());
}

TEST_F(PhysicsTest, ControllerHeightChangesEveryFrameWithoutSinking) {
    Floor();
    CharacterController* cc = Walker({0, 0.05f, 0});
    // Puts the capsule's middle at the origin, so resting height is half the capsule's height: 0.9
    // at 1.8 and 0.5 at 1.0. The start at 0.95 leaves a gap of 0.05.
    cc->Center = {0, 0, 0};
    cc->GetTransform().SetPosition({0, 0.95f, 0});
    Walk(cc, {0, Press, 0}, 5);
    for (int i = 0; i < 10; ++i) {  // crouch: 1.8 -> 1.0 in steps of 0.08
        // Each change of 0.08 moves the feet by 0.04 relative to the origin, so the walker has to
        // settle again in every step.
        cc->SetHeight(cc->Height - 0.08f);
        Walk(cc, {0, Press, 0}, 1);
    }
    EXPECT_NEAR(cc->GetTransform().Position().y, 0.5f, 0.05f) << "feet stay on the floor";
    for (int i = 0; i < 10; ++i) {
        cc->SetHeight(cc->Height + 0.08f);
        Walk(cc, {0, Press, 0}, 1);
    }
    EXPECT_NEAR(cc->GetTransform().Position().y, 0.9f, 0.05f);
    EXPECT_TRUE(cc->IsGrounded());
}

TEST_F(PhysicsTest, ControllerDoesNotWalkUpSlopesSteeperThanItsLimit) {
    Floor();
    // A 60 degree ramp rising along +z from z = 2.
    GameObject* ramp = Box("Ramp", {0, 0, 4}, {20, 0.2f, 8});
    // Turned about its centre, the 8 long plank spans 4 * cos 60 = 2 on either side of z = 4. Its
    // lower half lies under the floor, so the walker meets it near z = 4.
    ramp->GetTransform().SetRotation(Quaternion::Euler(-60, 0, 0));
    CharacterController* cc = Walker({0, 0.05f, 0});
    Walk(cc, {0, Press, 0.1f}, 60);
    // Leaves room for a small lift where the capsule touches the ramp, but not for a climb.
    EXPECT_LT(cc->GetTransform().Position().y, 0.35f);
}

TEST_F(PhysicsTest, LayerMatrixDecidesWhatBlocksWhat) {
    struct Case {
        bool ignore;
        bool blocked;
    };
    for (Case c : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(c.ignore);
        // The layer matrix is shared by all engines in the process, so it is reset before each
        // case and once more after the loop.
        Physics::ResetLayerCollisions();
        // Layer 8 holds the player and the crate, layer 9 the wall. The floor stays on layer 0 and
        // carries both in either case.
        if (c.ignore) Physics::IgnoreLayerCollision(8, 9);
        testing_support::TestEngine local;
        local.Get().AddSystem<PhysicsSystem>();
        auto box = [&](const char* name, Vector3 pos, Vector3 size, int layer) {
            GameObject* go = local.World().CreateGameObject(name);
            go->GetTransform().SetPosition(pos);
            go->SetLayer(layer);
            go->AddComponent<BoxCollider>()->Size = size;
            return go;
        };
        box("Floor", {0, -0.5f, 0}, {40, 1, 40}, 0);
        box("Wall", {0, 1.5f, 3}, {20, 3, 1}, 9);
        GameObject* crate = box("Crate", {5, 3, 3}, {0.5f, 0.5f, 0.5f}, 8);  // off the walker's line
        crate->AddComponent<Rigidbody>();
        GameObject* p = local.World().CreateGameObject("Player");
        p->SetLayer(8);
        auto* cc = p->AddComponent<CharacterController>();
        cc->Center = {0, 1, 0};
        // 6 units of forward movement would end well beyond the wall's centre at z = 3, unless the
        // wall blocks it.
        for (int i = 0; i < 60; ++i) {
            cc->Move({0, -1, 0.1f});
            local.Frames(1);
        }
        EXPECT_EQ(p->GetTransform().Position().z < 3, c.blocked);
        // The wall's top is at y = 3, so a crate half a unit high rests with its centre near 3.25.
        // If the pair is ignored, it drops towards the floor.
        EXPECT_EQ(crate->GetTransform().Position().y > 2.9f, c.blocked) << "the crate rests on the wall or falls into it";
    }
    Physics::ResetLayerCollisions();
}

TEST_F(PhysicsTest, ControllerWalksUpStairsAndAlongAWallOfPieces) {
    Floor();
    for (int i = 0; i < 6; ++i) {  // six 0.2 m steps, 0.5 m deep, from z = 2.5
        float top = 0.2f * static_cast<float>(i + 1);
        // Each box is 5 deep and starts 0.5 further on than the last: the first runs from z = 2.5
        // to 7.5, the sixth from 5 to 10 with its top at 1.2.
        Box("Step", {0, top / 2, 5.0f + 0.5f * static_cast<float>(i)}, {4, top, 5});
    }
    for (int i = 0; i < 10; ++i) Box("Piece", {-6.0f + static_cast<float>(i), 1.5f, -3.0f}, {1, 3, 1});
    CharacterController* cc = Walker({0, 0.05f, 0});
    Walk(cc, {0, Press, 0.1f}, 80);
    Vector3 p = cc->GetTransform().Position();
    EXPECT_NEAR(p.y, 1.2f, 0.03f) << "on the top step";
    // 80 steps of 0.1 make 8.0, so even one step lost on a stair edge would exceed the tolerance.
    EXPECT_NEAR(p.z, 8.0f, 0.05f) << "never held up on the way";
    EXPECT_TRUE(cc->IsGrounded());

    // Seams between wall pieces do not snag a slide along them (face at z = -2.5).
    cc->GetTransform().SetPosition({-5.5f, 0.05f, -2.0f});
    // Lets one frame pass between the teleport and the next move.
    eng.Frames(1);
    Walk(cc, {0.1f, Press, -0.1f}, 60);
    p = cc->GetTransform().Position();
    // 60 steps of 0.1 from x = -5.5 end at 0.5, past the seams at -4.5 to -0.5; a snag at any of
    // them would leave the walker short.
    EXPECT_NEAR(p.x, 0.5f, 0.05f);
    EXPECT_NEAR(p.z, -2.5f + cc->Radius, 0.02f);
}
